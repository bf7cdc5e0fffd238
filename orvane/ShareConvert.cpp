#include "ShareConvert.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ChromosomeX.h"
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

using MarkerPlaces = std::unordered_map<std::string_view, MarkerPlace>;

// Reads the share list whole; false after its messages when it cannot be
// opened, holds a faulty line or holds no share line at all. The lines view
// the text of file, which must outlive them.
bool read_share_lines(const std::string& share_path, bool with_x, TextFile& file, ErrorList& errors,
                      std::vector<ShareListLine>& lines) {
  if (!file.open(share_path)) {
    std::fprintf(stderr, "orvane: share list %s could not be opened\n", share_path.c_str());
    return false;
  }
  if (!read_share_list(
          file, lines, [&](long line, const std::string& what) { errors.add(line, what); }, with_x)) {
    errors.finish();
    return false;
  }
  if (lines.empty()) {
    std::fprintf(stderr, "orvane: share list %s holds no share line; there is nothing to convert\n",
                 share_path.c_str());
    return false;
  }
  return true;
}

// The map place of every SNP the share list names (only those are looked
// for); a name the map lacks keeps chromosome 0. A name given twice in the
// map takes its last record, as in trelvo.
MarkerPlaces find_marker_places(const MarkerMap& map, const std::vector<ShareListLine>& lines) {
  MarkerPlaces places;
  places.reserve(2 * lines.size());
  for (const ShareListLine& s : lines) {
    places.emplace(s.first_snp, MarkerPlace());
    places.emplace(s.last_snp, MarkerPlace());
  }
  for (const MapPlace& place : map.file_order()) {
    auto found = places.find(map.markers(place.chromosome)[place.index].name);
    if (found != places.end()) found->second = {place.chromosome, place.index};
  }
  return places;
}

// True when both SNPs of line s lie, in order, on its chromosome of the map;
// else each fault is added to errors.
bool line_placed(const ShareListLine& s, const MarkerPlace& first, const MarkerPlace& last,
                 const std::string& map_path, const MarkerMapOptions& map_options, ErrorList& errors) {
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
                             chromosome_label(place.chromosome) + " in marker map " + map_path +
                             ", not on chromosome " + chromosome_label(s.chromosome));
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
  return ok;
}

// One line of the share index file: chromosome, first and last marker
// (one-based) and the label pairs as they stand.
void append_index_line(std::string& out, const ShareListLine& s, const MarkerPlace& first,
                       const MarkerPlace& last) {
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

// The share index text of lines, their spans in spans; false after the
// messages when some line cannot be placed in the map.
bool index_lines(const std::vector<ShareListLine>& lines, const MarkerMap& map,
                 const std::string& map_path, const MarkerMapOptions& map_options, ErrorList& errors,
                 std::string& out, std::vector<ShareSpan>& spans) {
  MarkerPlaces places = find_marker_places(map, lines);
  int counts[24] = {0};
  for (int c = 1; c <= kChromosomeX; ++c) counts[c] = map.count(c);
  out.reserve(lines.size() * 64);
  for (const ShareListLine& s : lines) {
    if (counts[s.chromosome] == 0) {
      errors.add(s.line, "chromosome " + chromosome_label(s.chromosome) + " has no markers in marker map " + map_path);
      continue;
    }
    const MarkerPlace first = places[s.first_snp];
    const MarkerPlace last = places[s.last_snp];
    if (!line_placed(s, first, last, map_path, map_options, errors) || errors.any()) continue;
    spans.push_back({s.chromosome, first.index + 1L, last.index + 1L, s.line});
    append_index_line(out, s, first, last);
  }
  if (!errors.any()) return true;
  errors.finish();
  return false;
}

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
  ErrorList errors(share_path);
  std::vector<ShareListLine> lines;
  if (!read_share_lines(share_path, map_options.with_x, share_file, errors, lines)) return 1;

  MarkerMap map;
  if (!map.read(map_path, map_options)) {
    std::fprintf(stderr, "orvane: MAP file %s could not be opened\n", map_path.c_str());
    return 1;
  }
  std::string out;
  std::vector<ShareSpan> spans;
  if (!index_lines(lines, map, map_path, map_options, errors, out, spans)) return 1;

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
