// Shared stretches between two members of the family, in marker indices of
// one chromosome's kept SNPs, and their join per pair of individuals.
//
// velmora reads a MATCH record as "these two individuals share at least one
// haplotype over this stretch" and merges a pair's records in file order, so
// haplotype-level segments are joined before they are written: per pair the
// union over its haplotype pairs, with touching or overlapping stretches
// merged, in marker order.
#ifndef FAMPREP_PAIRSEGMENTS_H
#define FAMPREP_PAIRSEGMENTS_H

#include <vector>

struct PairStretch {
  int a = 0;  // member indices, a < b
  int b = 0;
  int first = 0;  // marker indices, inclusive
  int last = 0;
};

// Sorts by pair and start and merges, per pair, stretches that overlap or
// touch (the next starts at most one marker after the last one ends).
// Stretches with a > b are turned round first.
void join_pair_stretches(std::vector<PairStretch>& stretches);

#endif
