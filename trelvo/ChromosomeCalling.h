// The calling of a run's chromosomes: per chromosome with share rows its raw
// matrices, then its share rows decoded (many side by side), the CNV lines
// written in the order of a sequential run, and the members' calls counted.
#ifndef TRELVO_CHROMOSOMECALLING_H
#define TRELVO_CHROMOSOMECALLING_H

#include <string>
#include <vector>

#include "ChromosomeX.h"
#include "FamilyCaller.h"
#include "FamilyMatrices.h"
#include "MarkerMapView.h"
#include "MemberReport.h"
#include "RegionsBed.h"
#include "ShareIndex.h"

struct ChromosomeCallingSettings {
  ModelSettings model;
  int chromosome = 0;         // the chromosome called, 0 for all
  int threads = 1;            // 0: all cores
  std::string out_path;       // the CNV output file
  std::string filelist_path;  // names the raw matrix files
  bool refine = false;        // -refine: boundaries inside refine_regions are decoded
  std::string refine_path;
  bool relabel = false;       // -relabel: share-row labels tried again around the calls
  // When X has share rows: its pseudo-autosomal regions and, per member,
  // 1 for a male (SexCheck.h); X's rows are left out of -refine and -relabel.
  const ParRegions* x_par = nullptr;
  const std::vector<char>* x_male = nullptr;
};

// Writes the raw matrices of every chromosome of the run with share rows
// and calls it with the run's parameters, on settings.threads threads, with
// every file and message as in a sequential run. 0, 1 when rows were
// skipped or a raw matrix not written, kCallingStopped when the run had to
// stop (output not writable).
int CallChromosomes(const ShareIndex& share, const ChromosomeCallingSettings& settings,
                    const CallingParameters& parameters, const std::vector<Region>& refine_regions,
                    const FamilyMatrices& family, const MarkerMapView& map, FamilyCaller& caller,
                    MemberReport& report);

#endif
