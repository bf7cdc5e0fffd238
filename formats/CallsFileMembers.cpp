/*
 * Reads a table of members into MemberUse records, one per data row. The first non-blank line
 * settles the column positions, from its titles if it is a title row and from fixed defaults if
 * not, and all data rows are read through those positions. Fields are views into the current line
 * until they are copied into a record.
 */
#include "CallsFileMembers.h"

#include <algorithm>
#include <string_view>

#include "TextFile.h"

namespace {

// Changes ASCII letters only, whatever the locale; other bytes pass through.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Tab-separated fields, each trimmed; a row without tabs is split at any
// whitespace, so a hand-edited file with blanks reads the same.
void split_fields(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  if (line.find('\t') == std::string_view::npos) {
    split_words(line, fields);
    return;
  }
  // Two tabs in a row give an empty field, so the columns after it keep their places.
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    fields.push_back(trim(line.substr(start, tab == std::string_view::npos ? tab : tab - start)));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
}

// The leftmost title containing any of the keys wins, whatever the order of the keys; "LRR_SD"
// matches "sd". Returns -1 when none does.
int find_title(const std::vector<std::string_view>& titles, std::initializer_list<const char*> keys) {
  for (size_t k = 0; k < titles.size(); ++k) {
    const std::string t = lower(titles[k]);
    for (const char* key : keys)
      if (t.find(key) != std::string::npos) return static_cast<int>(k);
  }
  return -1;
}

bool is_used(std::string_view field) {
  const std::string v = lower(field);
  return v == "used" || v == "yes" || v == "true" || v == "1";
}

}  // namespace

std::string members_file_path(const std::string& calls_path) {
  return calls_path + ".members.tsv";
}

bool read_members_file(const std::string& path, std::vector<MemberUse>& out, std::string& error) {
  out.clear();
  TextFile file;
  if (!file.open(path)) {
    error = "members file " + path + " could not be opened";
    return false;
  }
  int sample_at = 0, use_at = 1, spread_at = 2, why_at = -1;
  bool first = true;
  std::string_view text;
  std::vector<std::string_view> fields;
  while (file.next_line(text)) {
    std::string_view line = trim(text);
    if (line.empty()) continue;
    const bool comment = line[0] == '#';
    if (comment) line.remove_prefix(1);
    split_fields(line, fields);
    if (first) {
      // Cleared for a data row too, which then falls through and is read with the default
      // positions.
      first = false;
      bool titled = comment;
      for (std::string_view f : fields) {
        const std::string t = lower(f);
        titled = titled || t == "sample" || t == "sample_id" || t == "sampleid" || t == "id";
      }
      if (titled) {
        const int sample = find_title(fields, {"sample", "id"});
        const int use = find_title(fields, {"used", "status"});
        sample_at = sample >= 0 ? sample : 0;
        use_at = use >= 0 ? use : 1;
        spread_at = find_title(fields, {"spread", "sd"});
        why_at = find_title(fields, {"reason", "why"});
        // A title such as "status_reason" matches both searches; dropping the reason column then
        // lets the use field supply the reason.
        if (why_at == use_at) why_at = -1;
        continue;
      }
    }
    // Tested only after the title check, since a title row may itself start with '#'.
    if (comment) continue;
    // The row must reach the further of the two required columns: with sample at 0 and use at 3 it
    // needs 4 fields.
    const int need = std::max(sample_at, use_at) + 1;
    if (static_cast<int>(fields.size()) < need || fields[sample_at].empty()) {
      error = path + " line " + std::to_string(file.line()) + ": " +
              std::to_string(fields.size()) + " fields, but a member row needs the sample (field " +
              std::to_string(sample_at + 1) + ") and whether it was used (field " +
              std::to_string(use_at + 1) + ")";
      return false;
    }
    MemberUse m;
    m.line = file.line();
    m.sample = std::string(fields[sample_at]);
    m.used = is_used(fields[use_at]);
    if (!m.used) {
      // A row may be shorter than the title row, so the optional columns are checked against its
      // own field count before they are read.
      const bool has_why = why_at >= 0 && why_at < static_cast<int>(fields.size()) &&
                           !fields[why_at].empty();
      m.why_not = std::string(has_why ? fields[why_at] : fields[use_at]);
    }
    if (spread_at >= 0 && spread_at < static_cast<int>(fields.size()))
      m.spread = std::string(fields[spread_at]);
    out.push_back(std::move(m));
  }
  // A file with no data rows succeeds and leaves out empty.
  return true;
}
