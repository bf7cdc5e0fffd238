// The simulated families: famsim's command line for each, from the user's
// measured data and famcalib's settings, and the pipeline's command lines on
// them.
#ifndef FAMCALIB_SIMULATIONPLAN_H
#define FAMCALIB_SIMULATIONPLAN_H

#include <string>
#include <vector>

#include "CalibSettings.h"
#include "Jobs.h"
#include "MeasureData.h"

namespace famcalib {

// Simulated family k (0-based) lives in workdir/fam<k+1>.
std::string family_folder(const std::string& workdir, int k);

// famsim's arguments for family k, written into folder: the user's number of
// children, chromosomes, markers per chromosome (the map's mean), spacing,
// share of copy-number probes, LRR and BAF noise and missing share (clamped
// to famsim's ranges), and the settings' CNV sizes and counts; seed
// settings.seed + k.
std::vector<std::string> famsim_args(const CalibSettings& settings, const DataFigures& data, int k,
                                     const std::string& folder);

// The pipeline's programs on family folder (as cwd): velmora per chromosome
// and trelvo per change penalty. trelvo's files carry the penalty in their
// names, so that the runs of one family can go side by side.
Job velmora_job(const std::string& bin, const std::string& folder, int chromosome);
std::string share_part(int chromosome);   // "share_chrC.txt"
std::string calls_file(double lam);       // "cnv_calls_lamX.txt"
std::string trelvo_share(double lam);     // "share_lamX.txt"
std::string trelvo_filelist(double lam);  // "filelist_lamX.txt"
Job trelvo_job(const std::string& bin, const std::string& folder, double lam,
               const std::string& parafile);

}  // namespace famcalib

#endif
