// Sib-pair IBD2: inside the stretches where two individuals share at least
// one haplotype, long runs of equal genotypes mean that they share both.
#include <iostream>

#include "IBD_Share.h"
#include "IBD_Share_runs.h"

using velmora::AgreementRunDetector;
using velmora::AlleleNumbers;
using velmora::SegRow;
using velmora::SegRows;

Matrix<int> IBD_Share::SibpairIBD2(int a, int b) {
  const Matrix<int> shared = IBD_getmatch(a, b, 0);
  const AlleleNumbers alleles(AlleleCode, HapAllele);
  SegRows result;
  for (int row = 0; row < shared.num_rows(); ++row) {
    const int s = shared[row][1];
    const int e = shared[row][2];
    std::cerr << alleles.At(a, 0, 3) << "\n";
    SegRows candidates;
    AgreementRunDetector runs(s, e, 200, 0);
    for (int m = s; m <= e; ++m) {
      if (PassedOver(m))
        runs.PassOver(m, candidates);
      else
        runs.Feed(m, alleles.SameGenotype(a, b, m), candidates);
    }
    velmora::CleanUpRows(candidates, s, e);
    for (const SegRow& c : candidates)
      if (c.tag != -1) result.push_back(c);
  }
  if (result.empty()) result.push_back({0, 0, 0});
  return velmora::ToMatrix(result);
}
