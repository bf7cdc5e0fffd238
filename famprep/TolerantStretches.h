// Identical stretches of one haplotype pair that scattered genotype errors
// do not break.
//
// Genotypes called from an array's B allele frequency carry a few dozen
// errors per member in 60000 SNPs, and phasing by transmission spreads a
// parent's or the first child's error into the comparisons of other pairs:
// every pair sees an error every few hundred compared SNPs, and two of them
// now and then fall within a few SNPs of each other, which the one-mismatch
// bridge of identical_stretches (SegmentFinder.h) takes for the end of the
// sharing. Here a mismatch ends a stretch only where it is crowded: when
// some window of `window` consecutive compared SNPs (both alleles known)
// that holds it holds more than `errors` mismatches. Past a crossover the
// two haplotypes are unrelated and disagree at a third to a half of the
// SNPs, so the first mismatches there are crowded and the stretch ends at
// the last agreeing SNP before them, as with the bridge; a lone mismatch,
// or up to `errors` of them among `window` SNPs, is passed over. A stretch
// starts and ends on an agreeing SNP.
#ifndef FAMPREP_TOLERANTSTRETCHES_H
#define FAMPREP_TOLERANTSTRETCHES_H

#include <cstdint>
#include <utility>
#include <vector>

// The maximal stretches of haplotypes x and y, as (first, last) marker
// indices, with at most `errors` mismatches in any `window` consecutive
// compared SNPs of a stretch. errors >= 0, window >= 1.
std::vector<std::pair<int, int>> tolerant_stretches(const std::vector<uint8_t>& x,
                                                    const std::vector<uint8_t>& y, int errors,
                                                    int window,
                                                    std::vector<int>* passed = nullptr);

#endif
