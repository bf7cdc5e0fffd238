// velmora's per-chromosome PLINK inputs, written from phased genotypes and
// split into their fields when read:
//   map: chromosome, marker ID, genetic position (0: not known), base position
//   PED: the six .fam fields of a member, then per SNP a blank and the first
//        haplotype's allele letter, a blank and the second's; a missing
//        genotype is "0 0".
// The readers split one line at a time; what a line of the wrong shape means
// is their caller's to say.
#ifndef FORMATS_PLINKFILES_H
#define FORMATS_PLINKFILES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "FamFile.h"
#include "PhasedVcf.h"

// Appends one map line to out; genetic is the genetic position as it is to
// stand ("0" when not known).
void append_plink_map_line(int chromosome, std::string_view name, std::string_view genetic,
                           long position, std::string& out);

// Appends the map lines of chrom to out (genetic positions not known).
void append_plink_map(const PhasedChromosome& chrom, std::string& out);

// Appends one PED line to out: the member's six fields, then per SNP i the
// allele letters first[i] and second[i] ('0' for a missing allele). first
// and second are as long as each other.
void append_ped_line(const FamRecord& member, std::string_view first, std::string_view second,
                     std::string& out);

// Appends one PED line per member, in order; member k's alleles are
// chrom.hap[2k] and chrom.hap[2k + 1].
void append_phased_ped(const PhasedChromosome& chrom, const std::vector<FamRecord>& members,
                       std::string& out);

// A map line read: its chromosome, SNP name and base position (views into
// the line). A map of three columns has no genetic position.
struct PlinkMapRecord {
  std::string_view chromosome;
  std::string_view name;
  std::string_view position;
};

// The number of words on line (0 for a blank line); when it is 3 or 4, the
// record in m.
int split_plink_map_line(std::string_view line, PlinkMapRecord& m);

// A PED line read: the family, individual, father, mother and sex fields
// (the phenotype is passed over) and the text of the alleles after them.
struct PedRecord {
  std::string_view family;
  std::string_view individual;
  std::string_view father;
  std::string_view mother;
  std::string_view sex;
  std::string_view alleles;
};

// The number of leading fields, at most 6; r is set when all six are there.
int split_ped_line(std::string_view line, PedRecord& r);

// The alleles of a PED line for `markers` SNPs: two per SNP, separated by
// any whitespace, the first of each pair on the first haplotype. first and
// second become `markers` characters (a blank where the text runs short).
// Returns how many alleles the text holds, all counted; wide is the index of
// the first allele, among the 2 * markers used, that is more than one
// character (2 * markers when none is), wide_allele its text.
size_t split_ped_alleles(std::string_view alleles, int markers, std::string& first,
                         std::string& second, size_t& wide, std::string_view& wide_allele);

#endif
