// The members' sexes on X as their genotypes show them: outside the
// pseudo-autosomal regions a male has one X, so his genotypes there are
// (almost) never heterozygous.
#ifndef FAMPREP_XSEXES_H
#define FAMPREP_XSEXES_H

#include <vector>

#include "FamFile.h"
#include "PhasedVcf.h"
#include "XGenotypes.h"

// A member whose sex the .fam leaves open is taken as male on X when at
// most 1 in 100 of his called genotypes outside the regions are
// heterozygous, else as female; said on stderr. A male's few heterozygous
// genotypes there become missing (counted in counts), as a declared male's
// do when they are read.
void settle_unknown_sexes(const std::vector<FamRecord>& members, std::vector<PhasedChromosome>& chroms,
                          XGenotypeRules& x, VcfCounts& counts);

// Warns of each member taken as male whose genotypes outside the regions
// look like a female's: more than 1 in 100 of them heterozygous (read as
// missing, counts.sample[k].male_x_het), among at least
// kSexWarningGenotypes, so that one genotyping error on a small X is not
// enough. A .fam that gives a daughter as a son shows here first; trelvo
// stops on it later, from the signal.
const long kSexWarningGenotypes = 100;
void warn_of_heterozygous_males(const std::vector<FamRecord>& members,
                                const std::vector<PhasedChromosome>& chroms, const XGenotypeRules& x,
                                const VcfCounts& counts);

#endif
