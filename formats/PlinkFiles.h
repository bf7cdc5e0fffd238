// velmora's per-chromosome PLINK inputs written from phased genotypes:
//   map: chromosome, marker ID, genetic position (0: not known), base position
//   PED: the six .fam fields of a member, then per SNP a blank and the first
//        haplotype's allele letter, a blank and the second's; a missing
//        genotype is "0 0".
#ifndef FORMATS_PLINKFILES_H
#define FORMATS_PLINKFILES_H

#include <string>
#include <vector>

#include "FamFile.h"
#include "PhasedVcf.h"

// Appends the map lines of chrom to out.
void append_plink_map(const PhasedChromosome& chrom, std::string& out);

// Appends one PED line per member, in order; member k's alleles are
// chrom.hap[2k] and chrom.hap[2k + 1].
void append_phased_ped(const PhasedChromosome& chrom, const std::vector<FamRecord>& members,
                       std::string& out);

#endif
