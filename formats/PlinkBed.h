// PLINK 1 binary genotypes: PREFIX.bed (SNP-major, the only layout PLINK 1.9
// and 2 write), PREFIX.bim and PREFIX.fam.
//
// The .bim has six whitespace-separated fields per SNP: chromosome, ID,
// genetic position, base position, allele 1 and allele 2. As PLINK writes a
// VCF's alleles, allele 2 is taken as REF and allele 1 as ALT. What is kept
// and skipped is what read_phased_vcf keeps and skips: biallelic SNPs (both
// alleles one of A, C, G, T) on chromosomes 1 to 22 ("1" or "chr1") and X
// ("X", "23", "XY" and "25" as PLINK numbers its parts), a
// second SNP at the position of the one before it skipped; a monomorphic
// SNP (allele 1 "0") counts as another allele. The genotypes are unphased:
// a heterozygous one is stored REF first and counted as unphased. On X
// outside the pseudo-autosomal regions a male's heterozygous genotype is a
// genotyping error (PLINK writes his X homozygous): missing and counted.
//
// Faults, each named with the file and the line or byte: a .bim line of
// other than six fields or with a position that is not a whole number, a
// .bed without PLINK's magic bytes or in the old individual-major layout,
// a .bed whose size is not what the .bim and .fam make it (cut short or
// with bytes after the last SNP), records of a chromosome not together or
// not sorted by position, a sample asked for that the .fam does not hold.
#ifndef FORMATS_PLINKBED_H
#define FORMATS_PLINKBED_H

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "FamFile.h"
#include "PhasedVcf.h"

// Reads the genotypes of the members (in that order; each found in
// PREFIX.fam by family and individual ID, or by individual ID alone when
// that is unique there) on the chromosomes whose entry in keep is true.
// counts.records counts the .bim's SNPs. chromosome_done is called when a
// chromosome has been read whole. x gives the members' sexes for X.
bool read_plink_bed(const std::string& prefix, const std::vector<FamRecord>& members,
                    const ChromosomeSet& keep, std::vector<PhasedChromosome>& out,
                    VcfCounts& counts, std::string& error,
                    const std::function<void(const PhasedChromosome&)>& chromosome_done,
                    const XGenotypeRules& x = XGenotypeRules());

#endif
