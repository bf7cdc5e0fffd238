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
  // From the parameter file to the loaded members; 0, or 1 after a message.
  int ReadInputsAndLoad(const TrelvoSettings& settings);
  // The calling, the members file and the checks file; CallFamily's result.
  int CallAndReport(const TrelvoSettings& settings);

  MarkerMapView Markers;
  SampleLoader Sample{Markers};
  ShareIndex Share;
  FamilyMatrices Family;
  MemberReport Members;
  CallsOutput Output;
  FamilyCaller Caller{Markers, Output};
  // The file list's records, in file order.
  std::vector<FileListRecord> FileListRecords;
  // GC fraction around each marker by global index, not a number for a
  // marker the GC model lacks; empty without -gcmodel.
  Vector<double> MarkerGc;
  // The stretches of -refine (ShareRefine.h), read before any member loads.
  std::vector<Region> RefineRegions;
};

#endif
