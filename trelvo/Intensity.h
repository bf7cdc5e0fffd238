// The central object of trelvo: one run of the family calling driver. It
// owns the run's parts, each with one job, and runs the driver's steps over
// them in order:
//   MarkerMapView   the platform's marker map and its name table
//   SampleLoader    one sample read, measured and normalised
//   ShareIndex      the share index file orvane makes from the share list
//   FamilyMatrices  the per-chromosome family matrices and their raw files
//   MemberReport    what became of every file-list record (members file)
//   CallsOutput     the CNV output file, staged until the run ends well
//   FamilyCaller    the calling step of one chromosome
// The steps take what they need of the settings; only the driver's own
// functions below read the whole record.
#ifndef TRELVO_INTENSITY_H
#define TRELVO_INTENSITY_H

#include <string>
#include <vector>

#include "CallsOutput.h"
#include "ChromosomeX.h"
#include "FamFile.h"
#include "FamilyCaller.h"
#include "FamilyMatrices.h"
#include "FileList.h"
#include "MarkerMapView.h"
#include "MemberReport.h"
#include "RegionsBed.h"
#include "SampleLoader.h"
#include "ShareIndex.h"
#include "Vector.h"

struct TrelvoSettings;

// Several steps keep the names the toolkit's tools, tests and users know
// them by, though the names say less than they should:
// - FamilyCaller::CNVCalling_LASSO (the calling of one chromosome), the
//   driver once called Nuclear_Family_LASSO_Calling (CallFamily) and
//   SampleLoader::Normalization_Single_lasso_RS_CNV (the normalisation)
//   involve no lasso and no L1 penalty: the calling decodes the family's
//   hidden Markov model with a change penalty (-lam), the normalisation
//   centres SNP and copy-number probes on their own medians and scales them
//   by stand5;
// - SampleLoader::stand5 is a robust spread: the root mean square of the
//   deviations from a centre without their smallest and largest 0.1 %;
// - MarkerMapView::readMAPFile reads the PFB marker map (Name Chr Position
//   PFB), not the PLINK map that velmora's IBD_Share::readMAPFile reads.
// New code takes the names of what these do; the old names stay at the
// seams where others call them.
class Intensity {
 public:
  Intensity() = default;
  // The parts refer to one another (the loader and the caller to the map).
  Intensity(const Intensity&) = delete;
  Intensity& operator=(const Intensity&) = delete;

  // A whole run: orvane on the share list, the share index file, the marker
  // map (and GC model), the parameter file, the -refine stretches, the file
  // list, the members loaded, then every chromosome called, the members file
  // and the checks file. 0, or 1 when a step failed or a share row had to be
  // skipped. This is the family calling driver known as
  // Nuclear_Family_LASSO_Calling, with the run settings handed over as one
  // record rather than twelve arguments.
  int CallFamily(const TrelvoSettings& settings);

 private:
  // Reads the marker map, and with -gcmodel the GC model after it; 0, or 1
  // after a message.
  int ReadMarkerMap(const TrelvoSettings& settings);
  int ReadGcModelOf(const TrelvoSettings& settings);
  // From the parameter file to the loaded members, the file list as read at
  // the start of the run; 0, or 1 after a message.
  int ReadInputsAndLoad(const TrelvoSettings& settings, FileListStatus list_status, FileList& list);
  // The calling, the members file and the checks file; CallFamily's result.
  int CallAndReport(const TrelvoSettings& settings);
  // -sex and -par read (when X has share rows in the run, CallX); 0, or 1
  // after a message.
  int ReadSexInputs(const TrelvoSettings& settings);
  // The members' sexes decided from the sex file and their X signal into
  // XMale; 0, or 1 after the messages when X cannot be called so.
  int DecideSexes(const TrelvoSettings& settings);

  MarkerMapView Markers;
  SampleLoader Sample{Markers};
  ShareIndex Share;
  FamilyMatrices Family;
  MemberReport Members;
  CallsOutput Output;
  FamilyCaller Caller{Markers, Output};
  // The file list's records, in file order.
  std::vector<FileListRecord> FileListRecords;
  // The parameter file, read once before any member loads; the calling and
  // the checks use it.
  CallingParameters RunParameters;
  // GC fraction around each marker by global index, not a number for a
  // marker the GC model lacks; empty without -gcmodel.
  Vector<double> MarkerGc;
  // The stretches of -refine (ShareRefine.h), read before any member loads.
  std::vector<Region> RefineRegions;
  // Chromosome X: whether the run calls it (it has share rows and markers),
  // its pseudo-autosomal regions, the sex file's records and, per member,
  // 1 for a male.
  bool CallX = false;
  ParRegions XPar;
  std::vector<FamRecord> SexRecords;
  std::vector<char> XMale;
};

#endif
