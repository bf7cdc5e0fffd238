// <calls>.checks.tsv: the calls whose carriers a used member's own signal
// contradicts (SignalChecks.h).
#ifndef TRELVO_CHECKSFILE_H
#define TRELVO_CHECKSFILE_H

#include <string>
#include <vector>

#include "FamilyMatrices.h"
#include "FamilyCaller.h"
#include "FileList.h"
#include "MarkerMapView.h"
#include "MemberReport.h"

// Writes <out_path>.checks.tsv from the final calls at out_path, with the
// run's parameters; 1 after a message when it cannot be made or written.
int WriteChecks(const std::string& out_path, const ModelSettings& model,
                const CallingParameters& parameters, const std::vector<FileListRecord>& records,
                const MemberReport& report, const FamilyMatrices& family, const MarkerMapView& map);

#endif
