// Building blocks shared by the inference routines: segment rows while a
// list is being built, allele numbers of the phased genotypes, the agreement
// run detector and the clean-up of the rows found inside one shared stretch.
#ifndef VELMORA_IBD_SHARE_RUNS_H
#define VELMORA_IBD_SHARE_RUNS_H

#include <array>
#include <map>
#include <string>
#include <vector>

#include "Matrix.h"

namespace velmora {

// One row of a segment list; tag -1 marks a row discarded by a clean-up.
struct SegRow {
  int tag;
  int start;
  int end;
};
using SegRows = std::vector<SegRow>;

// One row of a pair segment list.
struct PairRow {
  int first;
  int second;
  int start;
  int end;
};
using PairRows = std::vector<PairRow>;

SegRows ToRows(const Matrix<int>& list);
PairRows ToPairRows(const Matrix<int>& list);
Matrix<int> ToMatrix(const SegRows& rows);
Matrix<int> ToMatrix(const PairRows& rows);

// Allele numbers (1 to 4; 0 for a character outside the code table or a
// missing allele) of the genotyped individuals.
class AlleleNumbers {
 public:
  AlleleNumbers(const std::map<char, int>& code, const std::vector<std::string> (&haps)[2]);
  int At(int i, int h, int m) const;
  // Adds the two allele numbers of i at m to counts[0..4].
  void Count(int i, int m, int (&counts)[5]) const {
    ++counts[At(i, 0, m)];
    ++counts[At(i, 1, m)];
  }
  // Unordered genotypes of a and b equal over allele numbers 1 to 4.
  bool SameGenotype(int a, int b, int m) const;
  // Every allele number 1 to 4 occurs an even number of times among the
  // alleles of p, r and c.
  bool EvenCount(int p, int r, int c, int m) const;

 private:
  std::array<int, 256> table_{};
  const std::vector<std::string> (&haps_)[2];
};

// Cuts a stretch of markers into long runs of a per-marker flag. Feed every
// marker of the stretch in order; each run of more than minCount agreeing
// markers becomes a row (tag, first marker, last agreeing marker). A run
// ends at the stretch end, before its first agreeing marker, or once the
// disagreeing markers exceed 0.5 % of the agreeing ones (plus one).
class AgreementRunDetector {
 public:
  AgreementRunDetector(int stretchStart, int stretchEnd, int minCount, int tag)
      : end_(stretchEnd), min_(minCount), tag_(tag), runStart_(stretchStart) {}
  void Feed(int m, bool flag, SegRows& out);
  // A marker left out of the tests: counted neither way and ending no run,
  // but still the end of the stretch when it is its last marker.
  void PassOver(int m, SegRows& out);

 private:
  int end_;
  int min_;
  int tag_;
  int runStart_;
  int agree_ = 0;
  int disagree_ = 0;
  int lastSet_ = -1;  // largest marker fed so far whose flag was set
};

// Tidies the candidate rows found inside the shared stretch s..e: rows that
// come within 199 markers of an end of the stretch are snapped to it, and a
// row absorbs later rows of the same tag that begin 1 to 199 markers after
// its end (they get tag -1).
void CleanUpRows(SegRows& rows, int s, int e);

}  // namespace velmora

#endif
