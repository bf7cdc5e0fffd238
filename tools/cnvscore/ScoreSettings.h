// Command line of cnvscore.
#ifndef CNVSCORE_SCORESETTINGS_H
#define CNVSCORE_SCORESETTINGS_H

#include <string>
#include <vector>

#include "OptionTable.h"

namespace cnvscore {

struct ScoreSettings {
  std::string calls_path;
  std::string truth_path;
  int min_markers = 1;
  std::string events_tsv;  // the event figures as a table for adding up runs
  std::string sex_path;    // .fam giving the members' sexes (for X)
  std::string par_choice = "GRCh37";  // X's pseudo-autosomal regions
};

// The command line as a table bound to the fields of s.
OptionTable score_options(ScoreSettings& s);

std::string usage_text();

using ParseResult = OptionParse;

ParseResult parse_arguments(const std::vector<std::string>& args, ScoreSettings& settings,
                            std::string& error);

// Reads both files, scores and prints the summary on stdout; errors on
// stderr. Returns the exit status.
int run_cnvscore(const ScoreSettings& settings);

}  // namespace cnvscore

#endif
