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
// settings.seed + k. With the user's GC model also the measured waves
// (--gc-waves data.gc_waves), so that famsim writes the family's own model,
// simulated_gc_model().
std::vector<std::string> famsim_args(const CalibSettings& settings, const DataFigures& data, int k,
                                     const std::string& folder);

// The user's route on family folder (as cwd): the pipeline from the phased
// VCF (famprep's segment finder, velmora, trelvo at its default penalty and
// the second sharing pass around the losses it calls) for the family's
// share list, then trelvo per change penalty with that list. trelvo's files
// carry the penalty in their names, so that the runs of one family can go
// side by side.
// gc_model, when not empty, is given to every trelvo run (the pipeline's
// --gcmodel, trelvo's -gcmodel after the other words).
constexpr const char* kSharingCalls = "cnv_calls_sharing.txt";
Job sharing_job(const std::string& bin, const std::string& folder, const std::string& parafile,
                const std::vector<std::string>& options,
                const std::string& gc_model = std::string());
std::string calls_file(double lam);       // "cnv_calls_lamX.txt"
std::string trelvo_share(double lam);     // "share_lamX.txt"
std::string trelvo_filelist(double lam);  // "filelist_lamX.txt"
// options: further trelvo words, after all the others.
Job trelvo_job(const std::string& bin, const std::string& folder, double lam,
               const std::string& parafile, const std::vector<std::string>& options,
               const std::string& gc_model = std::string());

// The GC model famsim writes into a family folder, relative to it; empty
// when famcalib runs without a model.
std::string simulated_gc_model(const CalibSettings& settings);

}  // namespace famcalib

#endif
