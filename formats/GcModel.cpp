/*
 * Streams the records of a GC model to a callback and, on top of that, builds a table from marker
 * name to GC fraction. The unit is known only once the highest value of the whole file has been
 * seen. The callback therefore gets the values as written, and read_gc_model scales its table
 * afterwards.
 */
#include "GcModel.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "LineReader.h"
#include "TextFile.h"

namespace {

bool whole(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  // Positions may be 0 but not negative, and the number must fill the whole word.
  return r.ec == std::errc() && r.ptr == end && value >= 0;
}

bool no_value(std::string_view text) {
  return text == "NA" || text == "NaN" || text == "nan" || text == "." || text == "-";
}

// A finite number filling the whole word.
bool real(std::string_view text, double& value) { return parse_real(text, value) && std::isfinite(value); }

}  // namespace

bool read_gc_model_records(const std::string& path,
                           const std::function<void(std::string_view name, double value)>& each,
                           GcModelCounts& counts, std::string& error) {
  counts = GcModelCounts();
  LineReader in;
  if (!in.open(path, true)) {
    error = path + ": cannot be opened";
    return false;
  }
  std::string_view line;
  bool first = true;
  double highest = 0;
  while (in.next(line)) {
    std::string_view f[4];
    const int n = split_words(line, f, 4);
    if (n == 0) continue;
    double gc = 0;
    const bool is_first = first;
    first = false;
    // A first line with a usable position and GC field is a record. A number out of range, such as
    // 120, does not make it a title, so it is refused below.
    if (is_first && (n < 4 || !whole(f[2]) || !(no_value(f[3]) || real(f[3], gc)))) continue;
    const auto where = [&] { return path + " line " + std::to_string(in.line()) + ": "; };
    if (n < 4) {
      error = where() + "a GC model record needs name, chromosome, position and GC content";
      return false;
    }
    if (!whole(f[2])) {
      error = where() + "the position \"" + std::string(f[2]) + "\" is no whole number";
      return false;
    }
    ++counts.records;
    if (no_value(f[3])) {
      ++counts.without_value;
      each(f[0], std::nan(""));
      continue;
    }
    if (!real(f[3], gc) || gc < 0 || gc > 100) {
      error = where() + "the GC content \"" + std::string(f[3]) +
              "\" is no number from 0 to 100 (a percentage) or 0 to 1 (a fraction)";
      return false;
    }
    if (gc > highest) highest = gc;
    each(f[0], gc);
  }
  if (in.failed()) {
    error = path + ": " + in.failure();
    return false;
  }
  // A highest value of 41.2 means percentages; a file whose highest value is exactly 1 is taken as
  // fractions.
  counts.percentages = highest > 1;
  return true;
}

bool read_gc_model(const std::string& path, GcModel& model, std::string& error) {
  model = GcModel();
  const auto keep = [&model](std::string_view name, double value) {
    // A missing value removes an earlier one, so that the last record of a name decides here too.
    if (std::isnan(value)) model.gc.erase(std::string(name));
    else model.gc[std::string(name)] = value;
  };
  // The model itself serves as the counts through its base class.
  if (!read_gc_model_records(path, keep, model, error)) return false;
  if (model.percentages)
    for (auto& entry : model.gc) entry.second /= 100;
  return true;
}
