// One sample from its signal file to normalised values: read against the
// marker map (SampleLoader.cpp), measured (SampleQuality.h) and normalised
// (SampleNormalise.cpp). The loader keeps the sample being loaded; the
// driver reads several samples side by side through ReadSample and
// NormaliseSample, which work on the caller's vectors.
#ifndef TRELVO_SAMPLELOADER_H
#define TRELVO_SAMPLELOADER_H

#include <cstdio>
#include <string>

#include "MarkerMapView.h"
#include "SampleQuality.h"
#include "Vector.h"

// Results of readINTFileAllChr and ReadSample.
enum {
  kSampleRead = 0,            // the sample's values are loaded
  kSampleUnreadable = 1,      // the file could not be opened
  kSampleColumnsMissing = 2,  // its title line lacks a needed column
  kSampleNoMarker = 3,        // no record names a marker of the map
  kSampleRefused = 4,         // its contents cannot be taken (the sample absent
                              // from a file of many, broken compression): the
                              // run stops
};

// What reading a sample found beyond its values: markers whose position the
// file also gives, and how many of those positions differ from the map's.
struct SamplePositions {
  long compared = 0;
  long differing = 0;
};

class SampleLoader {
 public:
  // The map must outlive the loader; it is read, and readINTFileAllChr sets
  // its ChrStart afresh.
  explicit SampleLoader(MarkerMapView& map) : map_(map) {}

  // Reads the sample at path into LRR, BAF and CNProbe; sample_id chooses
  // among the columns of a file holding several samples.
  int readINTFileAllChr(const std::string& path, const std::string& sample_id = std::string());
  // Normalises LRR in place (NormaliseSample, its line on the standard error
  // stream) and returns its four figures.
  Vector<double> Normalization_Single_lasso_RS_CNV();
  // The robust spread of values around centre.
  static double stand5(const Vector<double>& values, double centre);

  // readINTFileAllChr on the caller's sample vectors, with its messages
  // written to log: several samples can be read side by side against one
  // marker map. Needs the map's ChrStart set.
  int ReadSample(const std::string& path, const std::string& sample_id, Vector<double>& LRR,
                 Vector<double>& BAF, Vector<int>& CNProbe, std::FILE* log,
                 SamplePositions& positions) const;
  // The warning, once per loader, that a sample's positions mostly differ
  // from the map's (another genome build); written to log.
  void WarnOfOtherBuild(const std::string& path, const SamplePositions& positions, std::FILE* log);
  // Normalises LRR in place: the medians and spreads of the SNP probes and
  // of the copy-number-only probes, in this order. With estimated_end at 0
  // or more, only the markers before it (the autosomes, ChrStart[23]) give
  // the medians and spreads, and the gaps of the markers from it on (X) are
  // filled on their own; every marker is normalised with the same figures,
  // but those from it on stay missing when none of them has a value.
  static Vector<double> NormaliseSample(Vector<double>& LRR, Vector<int>& CNProbe, std::FILE* log,
                                        int estimated_end = -1);
  // The quality figures of a sample as read, before NormaliseSample; needs
  // the map's ChrStart set.
  SampleQuality MeasureSample(const Vector<double>& LRR, const Vector<double>& BAF,
                              const Vector<int>& CNProbe) const;

  const MarkerMapView& map() const { return map_; }

  // The sample being loaded, by global marker index; -1000 marks missing.
  Vector<double> LRR;
  Vector<double> BAF;
  Vector<int> CNProbe;
  // Set once the warning that sample and map positions differ was given.
  bool BuildWarned = false;
  // -acceptids: a file of one sample titled with another sample's ID is read
  // as the file list's sample, with a warning, instead of being refused.
  bool AcceptOtherIds = false;

 private:
  MarkerMapView& map_;
};

#endif
