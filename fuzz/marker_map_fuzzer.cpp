// The platform marker map: formats' MarkerMap (with and without the
// all-names and with-X options) and trelvo's readMAPFile on top of it.
//
// Checks: every kept marker lies on a chromosome 1..22 (23 for X with the
// with-X option), has a position of
// 0 or more and a finite frequency, and (without all-names) a name starting
// "rs" or "cn"; each chromosome's markers are sorted by position, markers at
// one position in file order; the file order lists every kept marker exactly
// once, by rising line. readMAPFile keeps exactly the map's markers per
// chromosome in that order; ChrStart adds up the counts; every name of the
// name tables points at a kept marker of that very name, and NameHeld marks
// exactly those markers.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "MarkerMapView.h"
#include "MarkerMap.h"

namespace {

void check_trelvo_map(const std::string& path, const MarkerMap& map) {
  // The map object keeps room for 100 000 markers per chromosome, which makes
  // readMAPFile slow under the sanitizers; the caller checks it on one input
  // in eight. One object serves every input, as readMAPFile starts afresh.
  static MarkerMapView in;
  in.InitialIntensity();
  FUZZ_CHECK(in.readMAPFile(path) == 0);
  int total = 0;
  for (int c = 1; c <= 23; ++c) {
    FUZZ_CHECK(in.ChrMarkerNum[c] == map.count(c));
    FUZZ_CHECK(in.ChrStart[c] == total);
    for (int i = 0; i < in.ChrMarkerNum[c]; ++i) {
      FUZZ_CHECK(in.MarkerName[c][i] == map.markers(c)[i].name);
      FUZZ_CHECK(in.MarkerPos[c][i] == map.markers(c)[i].position);
      FUZZ_CHECK(std::isfinite(in.MarkerPfb[c][i]));
    }
    total += in.ChrMarkerNum[c];
  }
  FUZZ_CHECK(in.ChrStart[23] == total - in.ChrMarkerNum[23]);
  FUZZ_CHECK(in.ChrStart[24] == total);
  FUZZ_CHECK(in.NameHeld.size() == total);
  for (int c = 1; c <= 23; ++c)
    for (int i = 0; i < in.ChrMarkerNum[c]; ++i) {
      const std::string_view name = in.MarkerName[c][i];
      int index = -1;
      const int found = in.FindMarker(name.data(), name.size(), index);
      FUZZ_CHECK(found >= 1 && found <= 23);
      FUZZ_CHECK(index >= 0 && index < in.ChrMarkerNum[found]);
      FUZZ_CHECK(in.MarkerName[found][index] == name);
      FUZZ_CHECK(in.NameHeld[in.ChrStart[found] + index] == 1);
      if (in.NameHeld[in.ChrStart[c] + i]) FUZZ_CHECK(found == c && index == i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("map");
  const std::string& path = input.set(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int variant = 0; variant < 4; ++variant) {
    const bool all_names = variant % 2 == 1, with_x = variant >= 2;
    const int last_chromosome = with_x ? 23 : 22;
    MarkerMap map;
    MarkerMapOptions options;
    options.all_names = all_names;
    options.with_x = with_x;
    FUZZ_CHECK(map.read(path, options));
    std::size_t total = 0;
    std::vector<std::vector<int>> seen(24);
    for (int c = 1; c <= last_chromosome; ++c) {
      const std::vector<MapMarker>& markers = map.markers(c);
      FUZZ_CHECK(map.count(c) == static_cast<int>(markers.size()));
      seen[c].assign(markers.size(), 0);
      total += markers.size();
      for (std::size_t i = 0; i < markers.size(); ++i) {
        const MapMarker& m = markers[i];
        FUZZ_CHECK(m.position >= 0 && std::isfinite(m.pfb) && m.line >= 1);
        if (!all_names) {
          FUZZ_CHECK(m.name.size() >= 2 && ((m.name[0] == 'r' && m.name[1] == 's') ||
                                            (m.name[0] == 'c' && m.name[1] == 'n')));
        }
        if (i > 0) {
          const MapMarker& before = markers[i - 1];
          FUZZ_CHECK(before.position < m.position ||
                     (before.position == m.position && before.line < m.line));
        }
      }
    }
    FUZZ_CHECK(map.file_order().size() == total);
    long last_line = 0;
    for (const MapPlace& p : map.file_order()) {
      FUZZ_CHECK(p.chromosome >= 1 && p.chromosome <= last_chromosome);
      FUZZ_CHECK(p.index >= 0 && p.index < map.count(p.chromosome));
      FUZZ_CHECK(++seen[p.chromosome][p.index] == 1);
      const long line = map.markers(p.chromosome)[p.index].line;
      FUZZ_CHECK(line > last_line);
      last_line = line;
    }
    std::size_t mix = size;
    for (std::size_t i = 0; i < size; ++i) mix = mix * 31 + data[i];
    // trelvo reads the map with X.
    if (!all_names && with_x && mix % 8 == 0) check_trelvo_map(path, map);
  }
  return 0;
}
