// The built-in segment finder: identical-by-descent stretches between the
// members of one family from their phased haplotypes.
//
// Within a family IBD shows as long stretches over which one haplotype of
// each of two members carries the same alleles. For every pair of members
// and each of their four haplotype pairs the finder walks the SNPs where
// both alleles are known and splits them into runs of identical alleles at
// the mismatches. A single mismatch between two runs of at least `flank`
// identical SNPs each is taken for a genotype or phasing error and bridged;
// two mismatches in a row, or a mismatch next to a shorter run, end the
// stretch. Stretches of at least `seed_markers` SNPs are kept per haplotype
// pair, joined per pair of members (union over the haplotype pairs, touching
// or overlapping ones merged: a switch error of the phase moves the shared
// haplotype from one haplotype pair to another at the same SNP), and the
// joined stretches of at least `min_markers` SNPs and `min_cm` are reported.
// A deletion shows in its carrier as a long run of homozygous genotypes
// (the other haplotype's allele twice), which breaks every stretch through
// the deleted haplotype. With `hom_run` set, runs of at least that many
// homozygous SNPs of a member are left out of that member's comparisons and
// the stretch goes on across them. That makes the stretches truer but not
// velmora's labels (its genotype tests are misled inside a deletion either
// way; on simulated families the labels came out slightly worse on average,
// and 1.5 % worse at 25 SNPs per Mb), so it is off by default.
//
// Defaults, from simulated families (3 children, 20000 SNPs per chromosome
// 6.5 kb apart, and at 25 SNPs per Mb): with phase switch errors one per
// 5 Mb most pieces of a shared stretch between switches are hundreds of
// SNPs long but some are short, and each one lost leaves a hole in the
// union; seeds of 20 SNPs lose few of them (seeds of 32 left twice as many
// shared SNPs out), while chance identity over 20 SNPs between unrelated haplotypes
// ((2/3)^20 per start) is rare and too short to pass the joined minimum of
// 100 SNPs and 1 cM. The flank (8, 16 or 32) made no difference there.
// A VCF carries no genetic map, so lengths in cM are reckoned from base
// positions at 1 cM per Mb, the genome-wide average.
//
// Genotypes called from the array's signal carry scattered errors, and two
// of them a few SNPs apart end a stretch under the bridge above. With
// tolerate_errors (on for famprep --signal-genotypes) the haplotype pairs'
// stretches come from tolerant_stretches (TolerantStretches.h) instead, at
// most 2 mismatches in any 32 compared SNPs: on famsim families' final
// reports (seeds 1-24, two and three children) that left every family's
// event F1 at least the phased VCF's (without it seed 5 lost 0.04-0.05),
// crossovers placed as well as before (sibling boundaries, median 2 SNPs
// off) and fewer stretches broken where the sharing goes on. Run on the
// VCF routes it changed no call, so they keep the bridge.
#ifndef FAMPREP_SEGMENTFINDER_H
#define FAMPREP_SEGMENTFINDER_H

#include <vector>

#include "PairSegments.h"
#include "PhasedVcf.h"

struct FinderSettings {
  int flank = 16;         // identical SNPs needed on both sides of a bridged mismatch
  int seed_markers = 20;  // shortest stretch kept for one haplotype pair
  int min_markers = 100;  // shortest joined stretch reported, in SNPs
  double min_cm = 1.0;    // and in cM (1 cM per Mb)
  int hom_run = 0;        // homozygous SNPs in a row of a member left out (0: none)
  // Stretches that scattered genotype errors do not break
  // (TolerantStretches.h) instead of the one-mismatch bridge of `flank`:
  // at most tolerated_errors mismatches in any error_window compared SNPs.
  bool tolerate_errors = false;
  int tolerated_errors = 2;
  int error_window = 32;
};

// The maximal stretches of one haplotype pair (before the seed filter), as
// (first, last) marker indices; exposed for the tests.
std::vector<std::pair<int, int>> identical_stretches(const std::vector<uint8_t>& x,
                                                     const std::vector<uint8_t>& y, int flank);

// The member's two haplotypes with the SNPs of homozygous runs of at least
// min_run SNPs (missing genotypes inside a run do not end it) set missing.
void mask_homozygous_runs(std::vector<uint8_t>& h0, std::vector<uint8_t>& h1, int min_run);

// The joined shared stretches of every pair of the chromosome's members
// (chrom.hap holds two haplotypes per member), sorted by pair and start.
// Sites marked in excluded (ExcludedSites.h) count as missing for everyone,
// and a pair's stretches on both sides of a gap of excluded sites are one.
// With error_sites given and settings.tolerate_errors, it is set to one
// flag per SNP, marking the mismatches passed over inside the stretches
// kept for a haplotype pair (ErrorSites.h drops them); else it is left
// empty.
std::vector<PairStretch> find_shared_stretches(const PhasedChromosome& chrom,
                                               const FinderSettings& settings,
                                               const std::vector<char>& excluded = {},
                                               std::vector<char>* error_sites = nullptr);

#endif
