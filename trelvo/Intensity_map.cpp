// The marker map of the array platform: which markers exist, on which
// chromosome, in which order, and the name table the sample reader uses.
#include <cstdio>
#include <string>
#include <vector>

#include "Intensity.h"
#include "MarkerMapFile.h"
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

int Intensity::FindMarker(const char* name, std::size_t length, int& marker_index) const {
  const std::string_view key(name, length);
  const auto chromosome = MarkerChr.find(key);
  if (chromosome == MarkerChr.end()) return 0;
  marker_index = MarkerIndex.find(key)->second;
  return chromosome->second;
}

int Intensity::readMAPFile(const std::string& path) {
  MarkerMapFile file;
  if (!file.open(path)) {
    std::fprintf(stderr, "MAP file %s could not be opened\n", path.c_str());
    return 1;
  }

  // Records are gathered per chromosome first, since the marker count of a
  // chromosome is known only at the end of the file.
  std::vector<std::string> names[23];
  std::vector<int> positions[23];
  std::vector<double> pfbs[23];
  struct Kept {
    int chromosome;
    int index;
  };
  std::vector<Kept> in_file_order;

  MarkerMapRecord record;
  int odd_frequencies = 0;
  while (file.next(record)) {
    const int c = record.chromosome;
    // Kept as read; the emission model gives such a marker's BAF no weight.
    if (!(record.pfb >= 0 && record.pfb <= 1) && record.pfb < 1.5 && ++odd_frequencies <= kShownOddFrequencies)
      std::fprintf(stderr,
                   "MAP file %s, line %ld: population B allele frequency %g of %s lies outside "
                   "0..1 (1.5 or more marks a copy-number-only marker); its BAF values are not "
                   "used.\n",
                   path.c_str(), file.line(), record.pfb, shown_word(record.name).c_str());
    in_file_order.push_back({c, static_cast<int>(names[c].size())});
    names[c].emplace_back(record.name);
    positions[c].push_back(record.position);
    pfbs[c].push_back(record.pfb);
  }

  if (odd_frequencies > kShownOddFrequencies)
    std::fprintf(stderr, "MAP file %s: %d more population B allele frequencies outside 0..1.\n",
                 path.c_str(), odd_frequencies - kShownOddFrequencies);

  ChrMarkerNum.resize(23, 0);
  for (int c = 1; c <= 22; ++c) {
    const int count = static_cast<int>(names[c].size());
    ChrMarkerNum[c] = count;
    const int room = count > kMarkerRoom ? count : kMarkerRoom;
    MarkerName[c].resize(room, std::string());
    MarkerPos[c].resize(room, 0);
    MarkerPfb[c].resize(count, 0.0);
    for (int i = 0; i < count; ++i) {
      MarkerName[c][i] = std::move(names[c][i]);
      MarkerPos[c][i] = positions[c][i];
      MarkerPfb[c][i] = pfbs[c][i];
    }
    if (count != 0) std::fprintf(stderr, "\nChromosome %d\t%d SNPs\t ", c, count);
  }

  ChrStart.resize(24, 0);
  for (int c = 2; c <= 23; ++c) ChrStart[c] = ChrStart[c - 1] + ChrMarkerNum[c - 1];

  // Name tables, filled in file order so that a name given twice ends up
  // with its last record.
  const std::size_t total = in_file_order.size();
  MarkerChr.clear();
  MarkerIndex.clear();
  MarkerChr.reserve(total);
  MarkerIndex.reserve(total);
  for (const Kept& k : in_file_order) {
    const std::string_view name = MarkerName[k.chromosome][k.index];
    MarkerChr[name] = k.chromosome;
    MarkerIndex[name] = k.index;
  }
  NameHeld.resize(ChrStart[23], 0);
  for (const auto& [name, c] : MarkerChr) NameHeld[ChrStart[c] + MarkerIndex.find(name)->second] = 1;
  return 0;
}
