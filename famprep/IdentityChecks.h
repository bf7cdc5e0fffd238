// Checks that the samples are who the family files say, before anything is
// written: a child's Mendelian errors against its parents (a swapped sample
// or a wrong parent), and each member's genotypes against the B allele
// frequencies of its signal file (a signal file swapped in the file list).
//
// Mendelian errors: at every SNP where a child and at least one of its
// parents (named in the .fam file and genotyped) are called, the child's
// genotype must be one its parents can give: with both parents one allele
// from each, with one parent an allele in common with it (opposite
// homozygotes are the error). The errors of both parents together and the
// opposite homozygotes with each parent alone are counted, so a message can
// say which parent fits. Counted on the genotypes as read, before phasing
// by transmission drops such SNPs. The figure judged is the median share
// over stretches of kMendelianStretch such SNPs in genome order: a wrong
// parent raises it everywhere, genotyping errors evenly, while a large
// deletion (a lost copy reads as homozygous) raises it only in its own
// stretches, which on a small genome would pass for a wrong parent.
//
// Genotype-BAF discordance: a member's signal file (named in the file list
// under its individual ID) is read through formats/SignalFile, and at the
// SNPs whose marker name is the genotype's SNP ID its BAF is classed as
// homozygous (below 0.15 or above 0.85) or heterozygous (0.35 to 0.65);
// values in between, missing values and missing genotypes are not counted.
// Zygosity alone is compared: the VCF's REF and ALT need not be the array's
// A and B alleles, so BAF near 0 and near 1 both stand for a homozygous
// genotype. The share of counted SNPs whose classes differ is the figure.
//
// Either figure above its limit stops the run, naming the samples and the
// figure, unless the run accepts it (then a warning). A child with fewer
// than kMinMendelianErrors errors, and a member with fewer than
// kMinComparedSnps compared SNPs, are not judged: a small family file or a
// sparse overlap says little either way. Both figures are the autosomes'
// alone: X is left out (a son's X is not his father's, and no sample-quality
// figure counts X).
#ifndef FAMPREP_IDENTITYCHECKS_H
#define FAMPREP_IDENTITYCHECKS_H

#include <string>
#include <vector>

#include "FamFile.h"
#include "PhasedVcf.h"

constexpr long kMinMendelianErrors = 20;
constexpr long kMinComparedSnps = 100;
constexpr long kMendelianStretch = 200;

struct MendelianFigure {
  int child = -1;
  int father = -1, mother = -1;  // member indices; -1 when not a genotyped member
  long checked = 0;              // SNPs where the child and a parent are called
  long errors = 0;               // of them, genotypes the parents cannot give
  long opposite_father = 0;      // opposite homozygotes with the father alone
  long opposite_mother = 0;
  long checked_father = 0, checked_mother = 0;  // SNPs called in the child and that parent
  double median = 0;  // median share over the stretches (all SNPs when fewer than one)
  double share() const { return checked > 0 ? static_cast<double>(errors) / checked : 0; }
};

// One figure per member with a genotyped parent among the members.
std::vector<MendelianFigure> mendelian_figures(const std::vector<FamRecord>& members,
                                               const std::vector<PhasedChromosome>& chroms);

struct DiscordanceFigure {
  int member = -1;
  std::string path;  // the signal file
  long compared = 0;
  long discordant = 0;
  double share() const { return compared > 0 ? static_cast<double>(discordant) / compared : 0; }
};

// Reads the file list and the members' signal files; one figure per member
// whose signal file could be read. Members the file list lacks and files
// that cannot be read are named in notes (one line each; trelvo judges such
// files itself). False with error when the file list cannot be read.
bool discordance_figures(const std::string& filelist, const std::vector<FamRecord>& members,
                         const std::vector<PhasedChromosome>& chroms, std::vector<DiscordanceFigure>& out,
                         std::string& notes, std::string& error);

// The checks' verdicts: false, with error naming every member above its
// limit and its figure, when there is one and accept is false; otherwise
// every member above its limit is a warning line in warnings (and, for the discordance, every
// member's figure a line in report).
bool judge_mendelian(const std::vector<FamRecord>& members, const std::vector<MendelianFigure>& figures,
                     double limit, bool accept, std::string& warnings, std::string& error);
bool judge_discordance(const std::vector<FamRecord>& members, const std::vector<DiscordanceFigure>& figures,
                       double limit, bool accept, std::string& report, std::string& error);

#endif
