// Phasing a nuclear family by transmission, from unphased genotypes.
//
// At a biallelic SNP a child's alleles tell which allele each parent passed
// on wherever that is unambiguous: a homozygous child got its allele from
// both; a heterozygous child got the homozygous parent's allele from that
// parent and the other from the other parent (with one parent alone, only a
// homozygous parent tells). Each heterozygous parent is phased relative to
// the first child: the allele it passed to child 1 goes on its first
// haplotype. That is the labelling velmora works with (it names the
// haplotypes from the first child), and child 1's crossovers become
// switches between a parent's two haplotypes, which does not disturb the
// sharing. Every child is written paternal | maternal.
//
// A heterozygous genotype whose phase the transmissions do not tell is
// counted per member: a parent's (child 1 missing, or heterozygous like
// both parents) is written missing, since the labels hang on it; a child's
// (heterozygous like both its parents) is missing for the segment finder,
// which compares haplotypes, but is written into the PED REF first: velmora
// tests a child's genotype against its parents' haplotypes, and there the
// genotype alone tells which of them the child carries (written missing, a
// simulated family's second child got wrong labels over two thirds of a
// chromosome; given to the finder REF first, its stretches broke every few
// Mb). A SNP where no heterozygous genotype is
// resolved, and one where a child's genotype cannot come from its parents'
// (a Mendelian error), is dropped and counted.
//
// On X outside the pseudo-autosomal regions a male's one X is written as his
// allele twice (formats/XGenotypes.h). A son's comes from his mother alone:
// only she is asked whether she can give it, and it phases her like any
// child's maternal allele; a daughter's paternal allele is her father's one
// allele, so her genotype is phased as on an autosome.
#ifndef FAMPREP_TRANSMISSIONPHASING_H
#define FAMPREP_TRANSMISSIONPHASING_H

#include <string>
#include <vector>

#include "FamFile.h"
#include "PhasedVcf.h"
#include "XGenotypes.h"

// Members of one nuclear family, as indices into the family's records.
struct NuclearFamily {
  int father = -1;  // -1: not genotyped
  int mother = -1;
  std::vector<int> children;  // in record order; the first is child 1
};

// The family's roles: false with a message naming the file and the line
// when the records are not one nuclear family with at least one child and
// one parent (a member who is no child's parent and no child, children of
// different parents, a grandchild).
bool nuclear_family(const std::vector<FamRecord>& members, const std::string& path,
                    NuclearFamily& out, std::string& error);

struct PhasingCounts {
  long sites = 0;               // SNPs seen
  long dropped_unresolved = 0;  // dropped: no heterozygous genotype resolved
  long dropped_mendelian = 0;   // dropped: a child's genotype its parents cannot give
  std::vector<long> unresolved;  // per member: heterozygous genotypes left unphased
  std::vector<long> mendelian;   // per member: Mendelian errors of that child
  void add(const PhasingCounts& other);
};

// A child's heterozygous genotype left unphased: member and site.
struct UnorderedGenotype {
  int member;
  size_t site;
};

// Phases chrom in place (hap[2k], hap[2k+1] of member k, unphased on entry)
// and drops the SNPs above; counts gets this chromosome's figures. The
// children's unphased heterozygous genotypes are missing in chrom and
// listed in unordered. x gives the members' sexes on X (by member index).
void phase_by_transmission(PhasedChromosome& chrom, const NuclearFamily& family,
                           PhasingCounts& counts, std::vector<UnorderedGenotype>& unordered,
                           const XGenotypeRules& x = XGenotypeRules());

// Writes the listed genotypes back into chrom, REF on the first haplotype.
void restore_unordered(PhasedChromosome& chrom, const std::vector<UnorderedGenotype>& unordered);

#endif
