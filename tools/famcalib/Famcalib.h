// famcalib's job: measure the user's family, simulate families like it, run
// the pipeline on them for every change penalty, score and report.
#ifndef FAMCALIB_FAMCALIB_H
#define FAMCALIB_FAMCALIB_H

#include "CalibSettings.h"

namespace famcalib {

// File names inside the working folder.
extern const char* const kTableName;        // "calibration.tsv"
extern const char* const kPlotName;         // "calibration.png"
extern const char* const kScoreLevelsName;  // "score_levels.tsv"
extern const char* const kPlotScript;       // "famcalib_plot.py", beside the programs

// Runs everything; progress and errors on stderr, the tables and as the last
// line "recommended -lam X" on stdout. Returns the exit status.
int run_famcalib(const CalibSettings& settings);

}  // namespace famcalib

#endif
