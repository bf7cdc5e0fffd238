// The platform's marker map as trelvo addresses it: by chromosome (1..22,
// 23 for X after the autosomes) and marker index, and by global index ChrStart[c] + marker index, with the
// name table that the sample reader and the GC model look names up in.
// readMAPFile fills it once per run; from then on everything reads it.
#ifndef TRELVO_MARKERMAPVIEW_H
#define TRELVO_MARKERMAPVIEW_H

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "MarkerMap.h"
#include "MarkerNameMap.h"
#include "MarkerNames.h"
#include "Vector.h"

class MarkerMapView {
 public:
  MarkerMapView() = default;
  // MarkerName and MarkerGlobal hold views of the kept map's text, which a
  // copy would not carry along.
  MarkerMapView(const MarkerMapView&) = delete;
  MarkerMapView& operator=(const MarkerMapView&) = delete;

  // ChrName and ChrNameToID: the chromosome names "1" to "22" and "X" (23).
  // Returns 0.
  int InitialIntensity();
  // Reads the marker map at path (AllNames and MapThreads set before). 0, or
  // 1 after a message when the file cannot be opened.
  int readMAPFile(const std::string& path);
  // ChrStart from ChrMarkerNum: chromosome c's markers begin at global index
  // ChrStart[c]; X's markers follow the autosomes', so ChrStart[23] is the
  // autosomes' total and ChrStart[24] the total.
  void SetChrStart();
  // Chromosome of the kept marker called name (0 when the map has none) and,
  // through marker_index, its index, as MarkerGlobal gives them.
  int FindMarker(const char* name, std::size_t length, int& marker_index) const;

  // The marker map as read; the names below are views of its text.
  std::unique_ptr<MarkerMap> Map;
  // By chromosome number 1..22, 23 for X (slot 0 unused).
  MarkerNames MarkerName[24];
  Vector<int> MarkerPos[24];
  Vector<double> MarkerPfb[24];
  Vector<int> ChrMarkerNum;
  Vector<int> ChrStart;
  Vector<std::string> ChrName;
  std::map<std::string, int> ChrNameToID;
  // Marker name to global marker index; the keys are the views of
  // MarkerName, so a lookup needs no string of its own.
  MarkerNameMap MarkerGlobal;
  // By global index: 1 when MarkerGlobal maps the marker's name to this very
  // marker (0 for an earlier record of a name given twice), so the sample
  // reader may take a marker found by position instead of by name.
  Vector<int> NameHeld;

  // Set before readMAPFile: use markers of every name (not only rs... and
  // cn...); copy-number-only probes are then also those of frequency 1.5 or
  // more. The sample reader takes the same markers.
  bool AllNames = false;
  // Set before readMAPFile: threads it may use (the name table is then
  // filled beside the other stores).
  int MapThreads = 1;

 private:
  void FillNameTable();
  void WarnOfOddFrequencies(const std::string& path) const;
  void CopyChromosomes();
};

#endif
