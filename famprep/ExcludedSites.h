// The family's own CNVs, left out of the sharing: a deletion shows in its
// carriers as the other allele twice and breaks every identical stretch
// through the lost haplotype, so a second pass after a first calling leaves
// the genotypes of the called stretches out and joins what they broke.
#ifndef FAMPREP_EXCLUDEDSITES_H
#define FAMPREP_EXCLUDEDSITES_H

#include <vector>

#include "PairSegments.h"
#include "PhasedVcf.h"
#include "RegionsBed.h"

// Per site of the chromosome, 1 where it lies in one of the regions (of that
// chromosome) or within flank sites of one; empty when none does.
std::vector<char> excluded_sites(const PhasedChromosome& chrom, const std::vector<Region>& regions,
                                 int flank);

// The haplotypes with every member's alleles at the excluded sites missing.
std::vector<std::vector<uint8_t>> without_excluded(const std::vector<std::vector<uint8_t>>& hap,
                                                   const std::vector<char>& excluded);

// Sorts the stretches by pair and start and joins, per pair, consecutive
// ones when every site between them is excluded. Returns the number of joins.
int bridge_excluded_gaps(std::vector<PairStretch>& stretches, const std::vector<char>& excluded);

#endif
