#include "ShareConvert.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MarkerMap.h"
#include "OutputFile.h"
#include "ShareList.h"
#include "ShareRows.h"
#include "ShownText.h"
#include "TextFile.h"

namespace {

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

}  // namespace

int convert_share_list(const std::string& map_path, const std::string& share_path,
                       const std::string& out_path, const MarkerMapOptions& map_options) {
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
  std::vector<ShareListLine> lines;
  if (!read_share_list(share_file, lines, [&](long line, const std::string& what) { errors.add(line, what); })) {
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
  for (const ShareListLine& s : lines) {
    places.emplace(s.first_snp, MarkerPlace());
    places.emplace(s.last_snp, MarkerPlace());
  }

  MarkerMap map;
  if (!map.read(map_path, map_options)) {
    std::fprintf(stderr, "orvane: MAP file %s could not be opened\n", map_path.c_str());
    return 1;
  }
  int counts[23] = {0};
  for (int c = 1; c <= 22; ++c) counts[c] = map.count(c);
  // A name given twice in the map takes its last record, as in trelvo.
  for (const MapPlace& place : map.file_order()) {
    auto found = places.find(map.markers(place.chromosome)[place.index].name);
    if (found != places.end()) found->second = {place.chromosome, place.index};
  }

  std::string out;
  out.reserve(lines.size() * 64);
  std::vector<ShareSpan> spans;
  for (const ShareListLine& s : lines) {
    if (counts[s.chromosome] == 0) {
      errors.add(s.line, "chromosome " + std::to_string(s.chromosome) + " has no markers in marker map " + map_path);
      continue;
    }
    const MarkerPlace first = places[s.first_snp];
    const MarkerPlace last = places[s.last_snp];
    bool ok = true;
    for (const auto& [name, place] : {std::make_pair(s.first_snp, first), std::make_pair(s.last_snp, last)}) {
      if (place.chromosome == 0) {
        errors.add(s.line, "SNP " + shown_word(name) + " is not in marker map " + map_path +
                               (!map_options.all_names && !is_used_probe_name(name)
                                    ? " (markers named other than rs... and cn... are used with -allnames)"
                                    : ""));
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
    spans.push_back({s.chromosome, first.index + 1L, last.index + 1L, s.line});
    out += std::to_string(s.chromosome);
    out += ' ';
    out += std::to_string(first.index + 1);
    out += ' ';
    out += std::to_string(last.index + 1);
    for (std::string_view label : s.labels) {
      out += ' ';
      out.append(label.data(), label.size());
    }
    out += '\n';
  }
  if (errors.any()) {
    errors.finish();
    return 1;
  }
  // Overlapping rows would have every CNV inside them called twice.
  const std::vector<std::string> overlaps = overlapping_share_rows(spans);
  for (const std::string& overlap : overlaps)
    std::fprintf(stderr, "orvane: share list %s: %s; every stretch of a chromosome must be given once.\n",
                 share_path.c_str(), overlap.c_str());
  if (!overlaps.empty()) return 1;

  std::string problem;
  if (!write_output_file(out_path, out, problem)) {
    std::fprintf(stderr, "orvane: share index file %s could not be written: %s\n", out_path.c_str(),
                 problem.c_str());
    return 1;
  }
  return 0;
}
