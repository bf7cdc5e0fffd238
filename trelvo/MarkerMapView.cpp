// The marker map of the array platform: which markers exist, on which
// chromosome, in which order, and the name table the sample reader uses.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ChromosomeX.h"
#include "MarkerMap.h"
#include "MarkerMapView.h"
#include "ShownText.h"

namespace {

// Every chromosome keeps room for this many markers, as the platform maps
// were laid out; a chromosome with more markers gets exactly as many.
const int kMarkerRoom = 100000;

// Frequencies outside 0..1 are named one by one up to this many, then counted.
const int kShownOddFrequencies = 5;

}  // namespace

int MarkerMapView::InitialIntensity() {
  ChrName.resize(24, std::string());
  ChrNameToID.clear();
  for (int c = 1; c <= kChromosomeX; ++c) {
    ChrName[c] = chromosome_label(c);
    ChrNameToID[ChrName[c]] = c;
  }
  return 0;
}

void MarkerMapView::SetChrStart() {
  // A count left out (a table of the autosomes only) is no marker.
  ChrStart.resize(25, 0);
  for (int c = 2; c <= 24; ++c)
    ChrStart[c] = ChrStart[c - 1] + (c - 1 < ChrMarkerNum.size() ? ChrMarkerNum[c - 1] : 0);
}

int MarkerMapView::FindMarker(const char* name, std::size_t length, int& marker_index) const {
  int global;
  if (!MarkerGlobal.find(std::string_view(name, length), global)) return 0;
  // The chromosome whose markers begin at or before global and end after it
  // (chromosomes without markers begin where the next one does).
  const int* start = &ChrStart[0];
  const int chromosome = static_cast<int>(std::upper_bound(start + 1, start + 25, global) - start) - 1;
  marker_index = global - ChrStart[chromosome];
  return chromosome;
}

int MarkerMapView::readMAPFile(const std::string& path) {
  // The map is kept: the marker names are views of its text.
  Map.reset(new MarkerMap);
  MarkerMapOptions options;
  options.all_names = AllNames;
  options.with_x = true;
  if (!Map->read(path, options)) {
    std::fprintf(stderr, "MAP file %s could not be opened\n", path.c_str());
    return 1;
  }

  ChrMarkerNum.resize(24, 0);
  for (int c = 1; c <= kChromosomeX; ++c) ChrMarkerNum[c] = Map->count(c);
  SetChrStart();

  // The name table needs nothing of the copies below, so with more than one
  // thread it is filled while they are made.
  std::thread filler;
  if (MapThreads > 1) {
    try {
      filler = std::thread([this] { FillNameTable(); });
    } catch (const std::system_error&) {
      // No thread to be had: the table is filled afterwards.
    }
  }

  WarnOfOddFrequencies(path);
  Map->write_notes(stderr);
  CopyChromosomes();

  if (filler.joinable())
    filler.join();
  else
    FillNameTable();
  return 0;
}

void MarkerMapView::FillNameTable() {
  // Filled in file order so that a name given twice ends up with its last
  // record, which then holds the name instead of the earlier. Its slots are
  // asked for a few names ahead (see MarkerNameMap::prefetch).
  const MarkerMap& map = *Map;
  const std::vector<MapPlace>& order = map.file_order();
  const size_t total = order.size();
  const size_t ahead = 16;
  const auto name_at = [&](const MapPlace& k) { return map.markers(k.chromosome)[k.index].name; };
  MarkerGlobal.clear();
  MarkerGlobal.reserve(total);
  NameHeld.resize(ChrStart[24], 0);
  for (size_t j = 0; j < total; ++j) {
    if (j + ahead < total) MarkerGlobal.prefetch(name_at(order[j + ahead]));
    const MapPlace& k = order[j];
    const size_t names = MarkerGlobal.size();
    int& global = MarkerGlobal[name_at(k)];
    if (MarkerGlobal.size() == names) NameHeld[global] = 0;
    global = ChrStart[k.chromosome] + k.index;
    NameHeld[global] = 1;
  }
}

void MarkerMapView::WarnOfOddFrequencies(const std::string& path) const {
  const MarkerMap& map = *Map;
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
}

void MarkerMapView::CopyChromosomes() {
  for (int c = 1; c <= kChromosomeX; ++c) {
    const std::vector<MapMarker>& kept = Map->markers(c);
    const int count = ChrMarkerNum[c];
    const int room = count > kMarkerRoom ? count : kMarkerRoom;
    std::vector<std::string_view> names(static_cast<size_t>(count));
    MarkerPos[c].resize(room, 0);
    MarkerPfb[c].resize(count, 0.0);
    for (int i = 0; i < count; ++i) {
      names[static_cast<size_t>(i)] = kept[i].name;
      MarkerPos[c][i] = kept[i].position;
      MarkerPfb[c][i] = kept[i].pfb;
    }
    MarkerName[c].assign(std::move(names), room);
    // X's count is told where X is called (a run without X rows tells the
    // autosomes only, as for a map without X).
    if (count != 0 && c != kChromosomeX) std::fprintf(stderr, "\nChromosome %d\t%d SNPs\t ", c, count);
  }
}
