// Matching CNV calls with the truth and the accuracy summary.
//
// A call matches a true CNV when both belong to the same member and
// chromosome, go the same way (loss: copy number below 2, gain: above 2) and
// share at least one base (their inclusive spans overlap). Recall counts the
// true CNVs with a matching call, precision the calls with a matching true
// CNV. Copy numbers agree when the call overlapping a found CNV the most has
// the true copy number.
#ifndef CNVSCORE_SCORE_H
#define CNVSCORE_SCORE_H

#include <string>
#include <vector>

#include "CnvRecords.h"

namespace cnvscore {

struct Tally {
  int truth = 0;      // true CNVs counted for recall
  int found = 0;      // of those, with a matching call
  int calls = 0;
  int correct = 0;    // calls with a matching true CNV
  int cn_agree = 0;   // found CNVs whose best call has the true copy number
};

struct ScoreResult {
  std::vector<Tally> members;  // by file-list position
  Tally inherited;             // true CNVs by their origin, calls by the call's origin
  Tally denovo;
  Tally all;
  int origin_checked = 0;      // children's found CNVs
  int origin_agree = 0;        // of those, whose best call has the true origin
  int short_skipped = 0;       // true CNVs below the marker minimum
};

// For each call, in order, whether a true CNV matches it (1) or not (0):
// the calls that precision counts as correct.
std::vector<char> correct_calls(const CallSet& calls, const TruthSet& truth);

// True CNVs of fewer than min_markers markers are left out of recall (calls
// that match them still count as correct).
ScoreResult score(const CallSet& calls, const TruthSet& truth, int min_markers);

// "87.5%" of part in whole, "-" when whole is 0: the tables' percentages.
std::string percent(int part, int whole);

// The aligned summary table; ids name the members (missing ids become
// "member N").
std::string format_report(const ScoreResult& result, const std::vector<std::string>& ids);

}  // namespace cnvscore

#endif
