// Loading the family members of the file list into the family matrices.
#ifndef TRELVO_MEMBERLOADING_H
#define TRELVO_MEMBERLOADING_H

#include <string>
#include <vector>

#include "ChromosomeX.h"
#include "FamilyMatrices.h"
#include "FileList.h"
#include "MemberReport.h"
#include "RunInputs.h"
#include "SampleLoader.h"
#include "Vector.h"

struct MemberLoadSettings {
  SubjectRange range;         // the records loaded
  int threads = 1;            // members read side by side (0: all cores)
  bool spread_gate = false;   // members judged by their SNP-probe LRR spread
  int chromosome = 0;         // the chromosome called, 0 for all
  std::string filelist_path;  // for the messages
  // When X is called: its pseudo-autosomal regions, outside which each
  // member's X sex figures are measured (report.MemberXSex); else null.
  const ParRegions* par = nullptr;
};

// Reads, normalises and checks the members of the subject range into their
// columns of family (loader's map; marker_gc, when not empty, the GC values
// their LRR is adjusted for), and records in report what became of every
// record; family.LoadedMembers becomes the number of columns the raw
// matrices keep. The copy-number probe flags of the members read gather in
// loader.CNProbe. 0, or 1 after a message when the run cannot go on.
int LoadMembers(const std::vector<FileListRecord>& records, const MemberLoadSettings& settings,
                SampleLoader& loader, const Vector<double>& marker_gc, FamilyMatrices& family,
                MemberReport& report);

#endif
