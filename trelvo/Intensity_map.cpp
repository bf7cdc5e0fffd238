// The marker map of the array platform: which markers exist, on which
// chromosome, in which order, and the name table the sample reader uses.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Intensity.h"
#include "MarkerMapFile.h"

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
                   "MAP file %s, line %ld: population B allele frequency %g of %.*s lies outside "
                   "0..1 (1.5 or more marks a copy-number-only marker); its BAF values are not "
                   "used.\n",
                   path.c_str(), file.line(), record.pfb, static_cast<int>(record.name.size()),
                   record.name.data());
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

  SetChrStart();

  // Name tables, filled in file order so that a name given twice ends up
  // with its last record, which then holds the name instead of the earlier.
  const std::size_t total = in_file_order.size();
  MarkerChr.clear();
  MarkerIndex.clear();
  MarkerChr.reserve(total);
  MarkerIndex.reserve(total);
  NameHeld.resize(ChrStart[23], 0);
  // Filled bucket by bucket (a stable counting sort of the records by
  // bucket), so that the tables are written in order rather than at random:
  // several times faster, and the same tables.
  const std::size_t buckets = MarkerChr.bucket_count();
  std::vector<std::uint32_t> bucket_of(total), at(buckets + 1, 0);
  for (std::size_t r = 0; r < total; ++r) {
    const Kept& k = in_file_order[r];
    bucket_of[r] = static_cast<std::uint32_t>(MarkerChr.bucket(MarkerName[k.chromosome][k.index]));
    ++at[bucket_of[r] + 1];
  }
  for (std::size_t b = 0; b < buckets; ++b) at[b + 1] += at[b];
  std::vector<Kept> in_bucket_order(total);
  for (std::size_t r = 0; r < total; ++r) in_bucket_order[at[bucket_of[r]]++] = in_file_order[r];
  for (const Kept& k : in_bucket_order) {
    const std::string_view name = MarkerName[k.chromosome][k.index];
    const auto [chromosome, first] = MarkerChr.try_emplace(name, k.chromosome);
    int& index = MarkerIndex[name];
    if (!first) NameHeld[ChrStart[chromosome->second] + index] = 0;
    chromosome->second = k.chromosome;
    index = k.index;
    NameHeld[ChrStart[k.chromosome] + k.index] = 1;
  }
  return 0;
}
