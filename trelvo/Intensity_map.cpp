// The marker map of the array platform: which markers exist, on which
// chromosome, in which order, and the name table the sample reader uses.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Intensity.h"
#include "MarkerMap.h"
#include "ShownText.h"

namespace {

// Every chromosome keeps room for this many markers, as the platform maps
// were laid out; a chromosome with more markers gets exactly as many.
const int kMarkerRoom = 100000;

// Frequencies outside 0..1 are named one by one up to this many, then counted.
const int kShownOddFrequencies = 5;

}  // namespace

int Intensity::InitialIntensity() {
  ChrName.resize(23, std::string());
  ChrNameToID.clear();
  for (int c = 1; c <= 22; ++c) {
    ChrName[c] = std::to_string(c);
    ChrNameToID[ChrName[c]] = c;
  }
  return 0;
}

void Intensity::SetChrStart() {
  ChrStart.resize(24, 0);
  for (int c = 2; c <= 23; ++c) ChrStart[c] = ChrStart[c - 1] + ChrMarkerNum[c - 1];
}

int Intensity::FindMarker(const char* name, std::size_t length, int& marker_index) const {
  const std::string_view key(name, length);
  int chromosome;
  if (!MarkerChr.find(key, chromosome)) return 0;
  MarkerIndex.find(key, marker_index);
  return chromosome;
}

int Intensity::readMAPFile(const std::string& path) {
  MarkerMap map;
  MarkerMapOptions options;
  options.all_names = AllNames;
  if (!map.read(path, options)) {
    std::fprintf(stderr, "MAP file %s could not be opened\n", path.c_str());
    return 1;
  }

  int odd_frequencies = 0;
  for (const MapPlace& place : map.file_order()) {
    const MapMarker& m = map.markers(place.chromosome)[place.index];
    // Kept as read; the emission model gives such a marker's BAF no weight.
    if (!(m.pfb >= 0 && m.pfb <= 1) && m.pfb < 1.5 && ++odd_frequencies <= kShownOddFrequencies)
      std::fprintf(stderr,
                   "MAP file %s, line %ld: population B allele frequency %g of %s lies outside "
                   "0..1 (1.5 or more marks a copy-number-only marker); its BAF values are not "
                   "used.\n",
                   path.c_str(), m.line, m.pfb, shown_word(m.name).c_str());
  }
  if (odd_frequencies > kShownOddFrequencies)
    std::fprintf(stderr, "MAP file %s: %d more population B allele frequencies outside 0..1.\n",
                 path.c_str(), odd_frequencies - kShownOddFrequencies);
  map.write_notes(stderr);

  ChrMarkerNum.resize(23, 0);
  for (int c = 1; c <= 22; ++c) {
    const std::vector<MapMarker>& kept = map.markers(c);
    const int count = static_cast<int>(kept.size());
    ChrMarkerNum[c] = count;
    const int room = count > kMarkerRoom ? count : kMarkerRoom;
    MarkerName[c].resize(room, std::string());
    MarkerPos[c].resize(room, 0);
    MarkerPfb[c].resize(count, 0.0);
    for (int i = 0; i < count; ++i) {
      MarkerName[c][i] = std::string(kept[i].name);
      MarkerPos[c][i] = kept[i].position;
      MarkerPfb[c][i] = kept[i].pfb;
    }
    if (count != 0) std::fprintf(stderr, "\nChromosome %d\t%d SNPs\t ", c, count);
  }

  SetChrStart();

  // Name tables, filled in file order so that a name given twice ends up
  // with its last record, which then holds the name instead of the earlier.
  const std::size_t total = map.file_order().size();
  MarkerChr.clear();
  MarkerIndex.clear();
  MarkerChr.reserve(total);
  MarkerIndex.reserve(total);
  NameHeld.resize(ChrStart[23], 0);
  for (const MapPlace& k : map.file_order()) {
    const std::string_view name = MarkerName[k.chromosome][k.index];
    int earlier;
    if (MarkerChr.find(name, earlier)) NameHeld[ChrStart[earlier] + MarkerIndex.at(name)] = 0;
    MarkerChr[name] = k.chromosome;
    MarkerIndex[name] = k.index;
    NameHeld[ChrStart[k.chromosome] + k.index] = 1;
  }
  return 0;
}
