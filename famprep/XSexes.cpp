/*
 * Works on X genotypes outside the pseudo-autosomal regions, two haplotype rows per member. One
 * function decides how members of unknown sex are read and blanks the stray heterozygous genotypes
 * of those taken as male; the other warns of males with too many. Both use the same per-member
 * tally and share the ploidy table and the male_x_het counts, so the warning covers newly settled
 * males only when it runs after the settling.
 */
#include "XSexes.h"

#include <cstdio>

#include "ChromosomeX.h"
#include "ShownText.h"

namespace {

const PhasedChromosome* chromosome_x(const std::vector<PhasedChromosome>& chroms) {
  for (const PhasedChromosome& c : chroms)
    if (c.number == kChromosomeX) return &c;
  return nullptr;
}

// Member k's called genotypes on X outside the regions, and how many of
// them are heterozygous.
void count_x_genotypes(const PhasedChromosome& x, const XGenotypeRules& rules, size_t k, long& called,
                       long& het) {
  called = het = 0;
  for (size_t i = 0; i < x.sites(); ++i) {
    const uint8_t a = x.hap[2 * k][i], b = x.hap[2 * k + 1][i];
    // A genotype with one allele missing is not called, so it enters neither figure.
    if (!rules.by_sex(kChromosomeX, x.pos[i]) || a == kMissingAllele || b == kMissingAllele) continue;
    ++called;
    het += a != b;
  }
}

}  // namespace

void settle_unknown_sexes(const std::vector<FamRecord>& members, std::vector<PhasedChromosome>& chroms,
                          XGenotypeRules& x, VcfCounts& counts) {
  PhasedChromosome* chromosome = nullptr;
  for (PhasedChromosome& c : chroms)
    if (c.number == kChromosomeX) chromosome = &c;
  if (!chromosome) return;
  for (size_t k = 0; k < members.size(); ++k) {
    if (x.of(k) != XPloidy::Unknown) continue;
    long called = 0, het = 0;
    count_x_genotypes(*chromosome, x, k, called, het);
    // Without a called genotype there is no evidence: the member stays Unknown and nothing is
    // printed.
    if (called == 0) continue;
    // Integer division keeps the 1 in 100 limit on small counts: 99 called allow 0 heterozygous,
    // 250 allow 2.
    const bool male = het <= called / 100;
    x.ploidy[k] = male ? XPloidy::Male : XPloidy::Diploid;
    std::fprintf(stderr,
                 "famprep: sample %s: sex unknown in the .fam; taken as %s on X (%ld of %ld called "
                 "genotypes outside the pseudo-autosomal regions heterozygous)\n",
                 shown_word(members[k].individual).c_str(), male ? "male" : "female", het, called);
    if (!male) continue;
    VcfSampleCounts& sample = counts.sample[k];
    for (size_t i = 0; i < chromosome->sites(); ++i) {
      uint8_t& a = chromosome->hap[2 * k][i];
      uint8_t& b = chromosome->hap[2 * k + 1][i];
      if (!x.by_sex(kChromosomeX, chromosome->pos[i]) || a == kMissingAllele || b == kMissingAllele || a == b)
        continue;
      a = b = kMissingAllele;
      ++sample.male_x_het;
      // The genotype moves from the heterozygous figures to the missing ones; the tests below keep
      // either figure from going under zero.
      ++sample.missing;
      // No longer a heterozygous genotype (which kind it was is not kept).
      if (sample.unphased_het > 0)
        --sample.unphased_het;
      else if (sample.phased_het > 0)
        --sample.phased_het;
    }
  }
}

void warn_of_heterozygous_males(const std::vector<FamRecord>& members,
                                const std::vector<PhasedChromosome>& chroms, const XGenotypeRules& x,
                                const VcfCounts& counts) {
  const PhasedChromosome* chromosome = chromosome_x(chroms);
  if (!chromosome) return;
  for (size_t k = 0; k < members.size() && k < counts.sample.size(); ++k) {
    if (x.of(k) != XPloidy::Male) continue;
    long called = 0, het = 0;
    count_x_genotypes(*chromosome, x, k, called, het);
    // Read as a male's, his heterozygous genotypes are missing now.
    const long het_read = counts.sample[k].male_x_het;
    // Blanked genotypes are no longer called, so they are added back: 380 called and 20 blanked
    // make 400, and 100 * 20 exceeds 400, so 5.0% is reported. Exactly 4 of 400 gives no warning.
    const long genotypes = called + het_read;
    if (genotypes < kSexWarningGenotypes || 100 * het_read <= genotypes) continue;
    std::fprintf(stderr,
                 "famprep: warning: sample %s is male in the .fam, but %ld of his %ld genotypes on X "
                 "outside the pseudo-autosomal regions are heterozygous (%.1f%%), as a female's are; "
                 "they are written missing, and trelvo stops on a sex the signal contradicts\n",
                 shown_word(members[k].individual).c_str(), het_read, genotypes,
                 100.0 * static_cast<double>(het_read) / static_cast<double>(genotypes));
  }
}
