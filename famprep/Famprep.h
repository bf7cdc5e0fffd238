// famprep's job: one family's phased VCF (and outside IBD segments, or the
// built-in finder's) -> velmora's map, PED and MATCH files per chromosome.
#ifndef FAMPREP_FAMPREP_H
#define FAMPREP_FAMPREP_H

#include <string>
#include <unordered_map>
#include <vector>

#include "FamFile.h"
#include "FamprepSettings.h"
#include "PairSegments.h"
#include "PhasedVcf.h"

// The MATCH text of one chromosome's joined stretches.
std::string match_text(const PhasedChromosome& chrom, const std::vector<FamRecord>& members,
                       const std::vector<PairStretch>& stretches);

// Checks the members' unphased heterozygous genotypes against the limit:
// false with a message naming the first sample above it; warnings for the
// others that have some go to warnings (one line each).
bool check_unphased(const std::vector<FamRecord>& members, const VcfCounts& counts,
                    double max_share, std::string& warnings, std::string& error);

// The unusable genotypes of a member by reason ("3 missing, 1 haploid").
std::string unusable_text(const VcfSampleCounts& counts);

// Checks that every member has at least min_share usable genotypes (and
// one at all, unless min_share is 0): false with a message naming the first
// member below it and why its genotypes are not usable.
bool check_called(const std::vector<FamRecord>& members, const VcfCounts& counts,
                  double min_share, std::string& error);

// Runs the whole job; progress and errors on stderr, the chromosomes written
// on stdout. Returns the exit status (0 done, 1 failed).
int run_famprep(const FamprepSettings& settings);

#endif
