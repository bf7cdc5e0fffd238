// The platform marker map (a PFB file): which markers exist, on which
// chromosome, at which position, with which population B-allele frequency,
// and in which order.
//
// trelvo (MarkerMapView::readMAPFile) and the share-conversion tool orvane both
// number the markers of a chromosome through this one reader, so the two
// programs agree on every marker index.
//
// A record is one line: name, chromosome, position, population B-allele
// frequency, separated by whitespace (further words are not looked at). The
// first line may be a title line (its chromosome field is no chromosome and
// its frequency field no number); it is passed over. A record is kept when
//   - its chromosome is one of 1 to 22, written plain or with a "chr" prefix
//     (X, Y, XY, MT and every other name are counted and left out), or with
//     the with-X option also X (ChromosomeX.h: X, chrX, 23, XY, 25), kept as
//     chromosome 23;
//   - its name begins with "rs" or "cn" (case-sensitive), or any name at all
//     with the all-names option (other names are counted and left out);
//   - its position is a whole number from 0 to 2147483647 and its frequency
//     a finite number (other records are counted and left out).
// Lines of fewer than four words are counted and left out; blank lines are
// not counted. The last line counts without a final line break; a trailing
// '\r' is whitespace.
//
// A map compressed with gzip or bgzip is unpacked as it is read; one that
// cannot be unpacked whole is not read (the reason goes to stderr).
//
// The hidden Markov model treats consecutive markers as neighbours, so each
// chromosome's kept markers are sorted by position; the sort is stable, so
// markers at one position keep their file order, and a sorted map keeps the
// file order exactly. A name given in more than one kept record takes a
// marker index for each; lookups by name take its last record in file order.
#ifndef FORMATS_MARKERMAP_H
#define FORMATS_MARKERMAP_H

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ChromosomeX.h"
#include "TextFile.h"

struct MarkerMapOptions {
  bool all_names = false;  // keep markers of every name, not only rs... and cn...
  bool with_x = false;     // keep chromosome X's markers too, as chromosome 23
};

struct MapMarker {
  std::string_view name;  // points into the map's text
  int position = 0;
  double pfb = 0;
  long line = 0;          // 1-based line in the file
};

// A kept marker by chromosome (1..22, 23 for X) and marker index.
struct MapPlace {
  int chromosome = 0;
  int index = 0;
};

// What the reader left out or changed, for the notes.
struct MarkerMapCounts {
  long other_chromosomes = 0;
  std::vector<std::string> other_chromosome_names;  // the first few distinct ones
  long other_names = 0;
  long bad_positions = 0;
  long first_bad_position_line = 0;
  std::string first_bad_position;
  long bad_frequencies = 0;
  long first_bad_frequency_line = 0;
  long short_lines = 0;
  long first_short_line = 0;
  int reordered_chromosomes = 0;
};

class MarkerMap {
 public:
  // Reads the whole file; false when it cannot be opened (nothing is kept).
  bool read(const std::string& path, const MarkerMapOptions& options = MarkerMapOptions());

  // Kept markers of chromosome c (1..22, and 23 for X), sorted by position.
  const std::vector<MapMarker>& markers(int c) const { return markers_[c]; }
  int count(int c) const { return static_cast<int>(markers_[c].size()); }
  // Every kept marker once, in file order.
  const std::vector<MapPlace>& file_order() const { return file_order_; }
  const MarkerMapCounts& counts() const { return counts_; }
  const std::string& path() const { return file_.path(); }

  // Writes one line to out for each kind of record that was left out or
  // reordered (nothing for a map read as it stands).
  void write_notes(std::FILE* out) const;

 private:
  TextFile file_;
  std::vector<MapMarker> markers_[24];
  bool with_x_ = false;
  std::vector<MapPlace> file_order_;
  MarkerMapCounts counts_;
};


// True for the probe names used without the all-names option: copy-number-only
// probes ("cn...") and SNP probes ("rs..."), compared case-sensitively on two
// characters.
inline bool is_used_probe_name(std::string_view name) {
  return name.size() >= 2 && ((name[0] == 'c' && name[1] == 'n') || (name[0] == 'r' && name[1] == 's'));
}
inline bool is_copy_number_probe_name(std::string_view name) {
  return name.size() >= 2 && name[0] == 'c' && name[1] == 'n';
}
// Copy-number-only probes: named "cn..."; with the all-names option also every
// marker whose population frequency is 1.5 or more (PFB files mark them 2).
inline bool is_copy_number_probe(std::string_view name, double pfb, bool all_names) {
  return is_copy_number_probe_name(name) || (all_names && pfb >= 1.5);
}

#endif
