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
  const SegRows shared = velmora::ToRows(IBD_getmatch(a, b, 0));
  const AlleleNumbers alleles(AlleleCode, HapAllele);
  SegRows result;
  for (const SegRow& stretch : shared) {
    const int s = stretch.start;
    const int e = stretch.end;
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
