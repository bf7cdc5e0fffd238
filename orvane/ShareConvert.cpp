#include "ShareConvert.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MarkerMapFile.h"
#include "OutputFile.h"
#include "ShownText.h"
#include "TextFile.h"

namespace {

struct ShareLine {
  long line = 0;
  int chromosome = 0;
  std::string_view first_snp;
  std::string_view last_snp;
  // The rest of the line after the last SNP: the labels, separated by
  // whitespace. Kept as text, so that a line of millions of labels takes no
  // more memory than the file itself.
  std::string_view labels;
};

// Calls on_word(word) for every whitespace-separated word of text; returns
// how many there were.
template <class OnWord>
std::size_t for_each_word(std::string_view text, OnWord on_word) {
  std::size_t count = 0, i = 0;
  const std::size_t n = text.size();
  while (true) {
    while (i < n && is_space(text[i])) ++i;
    if (i >= n) return count;
    const std::size_t start = i;
    while (i < n && !is_space(text[i])) ++i;
    on_word(text.substr(start, i - start));
    ++count;
  }
}

struct MarkerPlace {
  int chromosome = 0;  // 0: not in the map
  int index = 0;
};

// Reports at most this many faulty lines; the rest are counted.
const int kShownErrors = 20;

class ErrorList {
 public:
  explicit ErrorList(const std::string& share_path) : share_path_(share_path) {}
  void add(long line, const std::string& what) {
    if (count_++ < kShownErrors)
      std::fprintf(stderr, "orvane: share list %s, line %ld: %s\n", share_path_.c_str(), line,
                   what.c_str());
  }
  bool any() const { return count_ > 0; }
  void finish() const {
    if (count_ > kShownErrors)
      std::fprintf(stderr, "orvane: ... and %d more faulty lines in share list %s.\n",
                   count_ - kShownErrors, share_path_.c_str());
  }

 private:
  std::string share_path_;
  int count_ = 0;
};

std::string quoted(std::string_view word) { return "\"" + shown_word(word) + "\""; }

bool read_share_lines(TextFile& file, std::vector<ShareLine>& lines, ErrorList& errors) {
  std::string_view text;
  long labels_line = 0;
  size_t label_count = 0;
  while (file.next_line(text)) {
    std::string_view words[3];
    size_t rest = 0;
    const int leading = split_words(text, words, 3, &rest);
    if (leading == 0) continue;
    const long line = file.line();
    // The labels are counted, and the first that is not an integer kept,
    // in one pass over the text.
    std::string_view bad_label;
    bool all_integers = true;
    const size_t labels = for_each_word(text.substr(rest), [&](std::string_view label) {
      int value;
      if (all_integers && !parse_int(label, value)) {
        all_integers = false;
        bad_label = label;
      }
    });
    const size_t fields = static_cast<size_t>(leading) + labels;
    if (fields < 5) {
      errors.add(line, "a line needs the chromosome, the first and the last SNP and at least one "
                       "label pair; this one has " + std::to_string(fields) + " fields");
      continue;
    }
    ShareLine share;
    share.line = line;
    share.chromosome = chromosome_number(words[0]);
    share.first_snp = words[1];
    share.last_snp = words[2];
    share.labels = text.substr(rest);
    if (share.chromosome == 0) {
      errors.add(line, "chromosome " + quoted(words[0]) + " is not one of the chromosomes 1 to 22");
      continue;
    }
    if (labels_line == 0) {
      labels_line = line;
      label_count = labels;
      if (label_count % 2 != 0)
        errors.add(line, std::to_string(label_count) + " labels do not make pairs (one pair per member)");
    } else if (labels != label_count) {
      errors.add(line, std::to_string(labels) + " labels, but line " +
                           std::to_string(labels_line) + " has " + std::to_string(label_count) +
                           "; every line needs one label pair per member");
      continue;
    }
    if (!all_integers) {
      errors.add(line, "label " + quoted(bad_label) + " is not an integer");
      continue;
    }
    lines.push_back(share);
  }
  return !errors.any();
}

}  // namespace

int convert_share_list(const std::string& map_path, const std::string& share_path,
                       const std::string& out_path) {
  // Writing the output must never destroy an input.
  RunInput input;
  if (output_names_input(out_path, {{"share list", share_path}, {"MAP file", map_path}}, input)) {
    std::fprintf(stderr, "orvane: output %s is the %s %s; it would be overwritten. Choose another -out.\n",
                 out_path.c_str(), input.what.c_str(), input.path.c_str());
    return 1;
  }
  TextFile share_file;
  if (!share_file.open(share_path)) {
    std::fprintf(stderr, "orvane: share list %s could not be opened\n", share_path.c_str());
    return 1;
  }
  ErrorList errors(share_path);
  std::vector<ShareLine> lines;
  if (!read_share_lines(share_file, lines, errors)) {
    errors.finish();
    return 1;
  }
  if (lines.empty()) {
    std::fprintf(stderr, "orvane: share list %s holds no share line; there is nothing to convert\n",
                 share_path.c_str());
    return 1;
  }

  // Only the SNPs that the share list names are looked for in the map.
  std::unordered_map<std::string_view, MarkerPlace> places;
  places.reserve(2 * lines.size());
  for (const ShareLine& s : lines) {
    places.emplace(s.first_snp, MarkerPlace());
    places.emplace(s.last_snp, MarkerPlace());
  }

  MarkerMapFile map;
  if (!map.open(map_path)) {
    std::fprintf(stderr, "orvane: MAP file %s could not be opened\n", map_path.c_str());
    return 1;
  }
  int counts[23] = {0};
  MarkerMapRecord record;
  while (map.next(record)) {
    const int index = counts[record.chromosome]++;
    auto found = places.find(record.name);
    // A name given twice in the map takes its last record, as in trelvo.
    if (found != places.end()) found->second = {record.chromosome, index};
  }

  std::string out;
  out.reserve(lines.size() * 64);
  for (const ShareLine& s : lines) {
    if (counts[s.chromosome] == 0) {
      errors.add(s.line, "chromosome " + std::to_string(s.chromosome) + " has no markers in marker map " + map_path);
      continue;
    }
    const MarkerPlace first = places[s.first_snp];
    const MarkerPlace last = places[s.last_snp];
    bool ok = true;
    for (const auto& [name, place] : {std::make_pair(s.first_snp, first), std::make_pair(s.last_snp, last)}) {
      if (place.chromosome == 0) {
        errors.add(s.line, "SNP " + shown_word(name) + " is not in marker map " + map_path);
        ok = false;
      } else if (place.chromosome != s.chromosome) {
        errors.add(s.line, "SNP " + shown_word(name) + " lies on chromosome " +
                               std::to_string(place.chromosome) + " in marker map " + map_path +
                               ", not on chromosome " + std::to_string(s.chromosome));
        ok = false;
      }
    }
    if (ok && first.index > last.index) {
      errors.add(s.line, "first SNP " + shown_word(s.first_snp) + " (marker " +
                             std::to_string(first.index + 1) + ") comes after last SNP " +
                             shown_word(s.last_snp) + " (marker " + std::to_string(last.index + 1) +
                             ") in marker map " + map_path);
      ok = false;
    }
    if (!ok || errors.any()) continue;
    out += std::to_string(s.chromosome);
    out += ' ';
    out += std::to_string(first.index + 1);
    out += ' ';
    out += std::to_string(last.index + 1);
    for_each_word(s.labels, [&](std::string_view label) {
      out += ' ';
      out.append(label.data(), label.size());
    });
    out += '\n';
  }
  if (errors.any()) {
    errors.finish();
    return 1;
  }

  std::string problem;
  if (!write_output_file(out_path, out, problem)) {
    std::fprintf(stderr, "orvane: share index file %s could not be written: %s\n", out_path.c_str(),
                 problem.c_str());
    return 1;
  }
  return 0;
}
