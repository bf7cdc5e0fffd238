// famprep's run settings and command line.
#ifndef FAMPREP_FAMPREPSETTINGS_H
#define FAMPREP_FAMPREPSETTINGS_H

#include <array>
#include <string>
#include <vector>

#include "ChromosomeX.h"
#include "OptionTable.h"
#include "PhasedVcf.h"
#include "SegmentFinder.h"

struct FamprepSettings {
  std::string vcf;
  std::string bfile;  // PLINK 1 binary files PREFIX.bed/.bim/.fam, or empty
  std::string fam;    // with bfile, PREFIX.fam unless given
  // A file list (signal file and sample ID per line) whose files' genotype
  // columns give the genotypes, or empty; pfb places markers of files
  // without Chr and Position columns.
  std::string signal_genotypes;
  std::string pfb;
  std::string out_dir;
  std::string ibd;                     // hap-IBD / Refined IBD segments, or empty
  std::string match;                   // GERMLINE MATCH file, or empty
  std::string family;                  // family to take from the .fam file; empty: its only one
  ChromosomeSet chromosomes{};         // [c]: convert chromosome c (23: X)
  // The pseudo-autosomal regions of X (a build, "none" or a BED file), where
  // males are diploid.
  std::string par = default_par_build();
  // A member with a larger share of unphased heterozygous genotypes among
  // its called genotypes stops the run.
  double max_unphased = 0.005;
  // A member with a smaller share of usable genotypes (diploid, both alleles
  // called and of the SNP) among the kept SNPs stops the run; 0 never stops.
  double min_called = 0.5;
  // Phase the family by transmission, whatever the VCF's phase; it is
  // also done when no heterozygous genotype of the family is phased, and
  // always for PLINK files.
  bool phase_by_transmission = false;
  FinderSettings finder;
  // --tolerate-errors: "yes", "no", or empty for the route's default (yes
  // for --signal-genotypes, whose genotypes come from the B allele
  // frequency, no for the others); parsing sets finder.tolerate_errors.
  std::string tolerate_errors;
  // A BED file of stretches (the family's CNVs of a first calling pass)
  // whose genotypes the finder leaves out, widened by exclude_flank SNPs on
  // each side; a pair's stretches on either side of such a gap are joined,
  // whatever their source.
  std::string exclude;
  int exclude_flank = 10;
  // Identity checks (IdentityChecks.h): the file list whose signal files'
  // BAF is compared with the genotypes (none: not compared), the limits of
  // the discordance and of a child's Mendelian errors, and whether a figure
  // above its limit is only a warning.
  std::string signal;
  double max_discordance = 0.05;
  double max_mendelian = 0.05;
  bool accept_identity = false;
};

// The command line's table, bound to s; the help shows s's values as the
// defaults.
OptionTable famprep_options(FamprepSettings& s);
std::string famprep_usage();

using FamprepParse = OptionParse;

// Reads the arguments (without the program name). On Error the reason is in
// error, one line without the program name.
FamprepParse parse_famprep_arguments(const std::vector<std::string>& args, FamprepSettings& s,
                                     std::string& error);

// "1,2,5-7,X" or "1 2 5-7" -> the chromosomes named; false when an entry is
// not a chromosome 1..22, X (X, chrX or 23) or a range of numbers 1..23, or
// is empty ("1,,2", a comma at either end).
bool parse_chromosome_list(const std::string& text, ChromosomeSet& out);

#endif
