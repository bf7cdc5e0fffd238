// The figures famcalib reports: accuracy per change penalty over all
// simulated families, the recommended penalty, and the confidence score
// levels per CNV size class.
#ifndef FAMCALIB_SUMMARY_H
#define FAMCALIB_SUMMARY_H

#include <string>
#include <vector>

#include "EventScore.h"
#include "Score.h"

namespace famcalib {

// One member call of a simulated family: its size, confidence score and
// whether a true CNV matches it.
struct ScoredCall {
  int markers = 0;
  double score = 0;
  bool correct = false;
};

// Accuracy at one change penalty, summed over the families: family events
// (cnvscore's exact events, de novo per child, false de novo calls), which
// rank the penalties, and the member calls, which give the score levels.
struct LamRow {
  double lam = 0;
  cnvscore::EventTally events;
  cnvscore::EventTally denovo_events;
  int false_denovo = 0;
  int families = 0;
  cnvscore::Tally all;
  cnvscore::Tally denovo;
  std::vector<ScoredCall> calls;
};

// part / whole, or not a number when whole is 0.
double fraction(int part, int whole);
// 2PR / (P + R) of recall and precision; 0 when either is 0 or undefined.
double f1_score(const cnvscore::Tally& t);

// Index of the row with the best exact-event F1; ties go to the larger
// penalty. The rows must not be empty.
size_t recommended_row(const std::vector<LamRow>& rows);

// The CNV size classes of the score levels, in markers: 1-9, 10-29, 30-99, 100+.
struct SizeClass {
  int min_markers, max_markers;  // max 0: no upper end
};
extern const SizeClass kSizeClasses[4];

struct ScoreLevel {
  SizeClass size;
  int calls = 0;
  int correct = 0;
  // The lowest score s such that of the calls scoring s or more at least the
  // share (0.95, 0.99) is true; not a number when no such s exists.
  double at95 = 0;
  double at99 = 0;
};

// The lowest score s such that at least share of the calls scoring s or more
// are true; not a number when there is none (or no calls).
double score_level(std::vector<ScoredCall> calls, double share);
std::vector<ScoreLevel> score_levels(const std::vector<ScoredCall>& calls);

// The tables as famcalib prints them and writes them (tab-separated, with a
// title line starting '#').
std::string format_lam_table(const std::vector<LamRow>& rows);
std::string lam_table_tsv(const std::vector<LamRow>& rows);
std::string format_score_levels(const std::vector<ScoreLevel>& levels, double lam);
std::string score_levels_tsv(const std::vector<ScoreLevel>& levels);

}  // namespace famcalib

#endif
