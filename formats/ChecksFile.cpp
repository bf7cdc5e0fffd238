/*
 * Turns a tab-separated checks file into CheckedCall records. The first non-empty line settles
 * which field holds which column, and the lines after it are cut at their tabs and converted
 * through those positions. Reading stops at the first fault, and out then keeps the records
 * accepted before it.
 */
#include "ChecksFile.h"

#include <charconv>
#include <string_view>

#include "LineReader.h"

std::string checks_file_path(const std::string& calls_path) { return calls_path + ".checks.tsv"; }

namespace {

std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    // Empty fields are kept, so two tabs in a row do not shift the columns after them.
    out.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return out;
}

bool whole(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  // The whole field must be used up: "12x" converts to 12 but leaves the x, so it is refused, as
  // an empty field is.
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

bool read_checks_file(const std::string& path, std::vector<CheckedCall>& out, std::string& error) {
  out.clear();
  LineReader in;
  if (!in.open(path, true)) {
    error = "checks file " + path + " cannot be opened";
    return false;
  }
  std::string_view line;
  int col[5] = {-1, -1, -1, -1, -1};  // chr, first, last, flag, sample
  static const char* const kTitles[5] = {"chr", "first", "last", "flag", "sample"};
  bool titled = false;
  size_t need = 0;
  while (in.next(line)) {
    if (line.empty()) continue;
    const std::vector<std::string_view> f = split_tabs(line);
    const std::string where = "checks file " + path + ", line " + std::to_string(in.line());
    if (!titled) {
      // A title that occurs twice keeps its first column.
      for (size_t i = 0; i < f.size(); ++i)
        for (int k = 0; k < 5; ++k)
          if (f[i] == kTitles[k] && col[k] < 0) col[k] = static_cast<int>(i);
      for (int k = 0; k < 4; ++k) {
        if (col[k] < 0) {
          error = where + ": the title line has no column " + kTitles[k];
          return false;
        }
        // With chr, first, last and flag in columns 0, 1, 2 and 6, a line needs 7 fields; sample
        // is optional and not counted.
        need = std::max(need, static_cast<size_t>(col[k]) + 1);
      }
      titled = true;
      continue;
    }
    CheckedCall c;
    c.line = in.line();
    // The field count is tested first, which keeps the indexing after it in range.
    if (f.size() < need || !whole(f[col[0]], c.chr) || !whole(f[col[1]], c.first) ||
        !whole(f[col[2]], c.last)) {
      error = where + ": needs whole numbers in chr, first and last";
      return false;
    }
    c.flag = std::string(f[col[3]]);
    if (col[4] >= 0 && static_cast<size_t>(col[4]) < f.size()) c.sample = std::string(f[col[4]]);
    out.push_back(std::move(c));
  }
  if (in.failed()) {
    error = "checks file " + path + ": " + in.failure();
    return false;
  }
  return true;
}
