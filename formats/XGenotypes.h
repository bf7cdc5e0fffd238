// How the genotype readers take chromosome X outside its pseudo-autosomal
// regions, where a male has one copy.
//
// Phasers and genotype callers write a male's X there as a haploid call
// ("0", "1") or as a homozygous diploid one ("0|0", "1/1"); both are stored
// as that allele on both haplotypes, so that every file written from them
// (velmora's PED above all) reads as before. A male's heterozygous call
// there cannot be true: it is a genotyping error, stored missing and counted.
// A member of unknown sex keeps what the file says (a haploid call as the
// allele twice, a heterozygous one as it is); a female is read as on an
// autosome (a haploid call is missing). In the regions, and on the
// autosomes, every member is read as before.
#ifndef FORMATS_XGENOTYPES_H
#define FORMATS_XGENOTYPES_H

#include <cstdint>
#include <string>
#include <vector>

#include "ChromosomeX.h"

enum class XPloidy : char { Diploid, Male, Unknown };

// The sex column of a .fam or PED line: "1" male, "2" female, anything else
// unknown.
XPloidy x_ploidy_of_sex(const std::string& sex);

struct XGenotypeRules {
  // Per sample asked for, in that order; empty: X read as an autosome.
  std::vector<XPloidy> ploidy;
  ParRegions par;

  // Whether the site's genotypes are read by sex.
  bool by_sex(int chromosome, long position) const {
    return chromosome == kChromosomeX && !ploidy.empty() && !par.contains(position);
  }
  XPloidy of(size_t sample) const { return sample < ploidy.size() ? ploidy[sample] : XPloidy::Diploid; }
};

#endif
