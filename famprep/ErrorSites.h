// SNPs left out where the segment finder passed over a genotype error.
//
// A mismatch inside a shared stretch that the finder passes over
// (TolerantStretches.h) is a genotype error of one of the two members, or
// of the first child whose transmission phased a parent there. velmora
// tests the members' genotypes against each other over every shared
// stretch and ends a run of agreement at a disagreement early in it, so
// such SNPs are dropped before the files are written, as SNPs with a
// Mendelian error are.
#ifndef FAMPREP_ERRORSITES_H
#define FAMPREP_ERRORSITES_H

#include <vector>

#include "PairSegments.h"
#include "PhasedVcf.h"
#include "TransmissionPhasing.h"

// Removes the SNPs marked in drop (one flag per SNP of chrom, or empty:
// none) from chrom, and renumbers the stretches (an end at a dropped SNP
// moves inwards to the nearest kept one; a stretch left without one goes),
// the unphased genotypes of the children (those at dropped SNPs go) and the
// excluded flags (empty: none) to the SNPs kept; says on stderr how many were
// dropped, if any, and returns that number.
long drop_error_sites(PhasedChromosome& chrom, const std::vector<char>& drop,
                      std::vector<PairStretch>& stretches,
                      std::vector<UnorderedGenotype>& unordered, std::vector<char>& excluded);

#endif
