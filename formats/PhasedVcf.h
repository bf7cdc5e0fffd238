// Phased genotypes from a VCF or BCF file (plain, bgzipped or BCF; htslib).
//
// Kept: biallelic SNPs (REF and ALT one base each, A, C, G or T) on
// chromosomes 1 to 22, whose contig is named "1" or "chr1", and on X
// (chromosome 23: "X", "chrX", "23", "XY", "25"). Indels,
// multi-allelic sites and other alleles (symbolic, '*', no ALT) are skipped
// and counted, as are sites on other contigs and a second SNP at the position
// of the one before it. Per kept site and sample the two alleles are stored
// in the genotype's order, the first the first haplotype; a genotype with a
// missing allele, a haploid one, one at a record without a GT field and one
// that names an allele the site lacks ("0|2" at a biallelic SNP) is missing
// as a whole, and counted by its reason. On X outside the pseudo-autosomal
// regions the sexes' rules of XGenotypes.h apply (a male's haploid call is
// kept, his heterozygous one is missing).
//
// A SNP ID that holds a blank (htslib takes "rs1 x") is replaced by C:POS,
// as "." is, since the files written from it are blank-separated. A
// contig, INFO, FORMAT or FILTER name the header does not declare is taken
// as bcftools takes it (htslib warns and defines it); a header with a
// sample name twice, a text record with more or fewer tab-separated fields
// than the #CHROM line (a file cut short inside a record) and a bgzip file
// without its end-of-file block (cut at a block boundary) are faults.
#ifndef FORMATS_PHASEDVCF_H
#define FORMATS_PHASEDVCF_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "XGenotypes.h"

constexpr uint8_t kMissingAllele = 2;

// [c]: chromosome c (1..22, 23 for X) is read; [0] is not used.
using ChromosomeSet = std::array<bool, 24>;

struct PhasedChromosome {
  int number = 0;               // 1..22, 23 for X
  std::vector<long> pos;        // non-decreasing
  std::vector<std::string> id;  // the VCF ID, "C:POS" where it is "."
  std::vector<char> ref, alt;   // upper-case base letters
  // hap[2 * sample + h][site]: 0 REF, 1 ALT, kMissingAllele; h = 0 is the
  // first haplotype (the first allele of the genotype).
  std::vector<std::vector<uint8_t>> hap;
  size_t sites() const { return pos.size(); }
  // Keeps the first n sites (those a filter has moved to the front).
  void keep_sites(size_t n) {
    pos.resize(n);
    id.resize(n);
    ref.resize(n);
    alt.resize(n);
    for (auto& h : hap) h.resize(n);
  }
};

struct VcfSampleCounts {
  long genotypes = 0;     // at kept sites
  long missing = 0;       // of them missing, for any of the reasons below or "./."
  long haploid = 0;       // of the missing: one called allele ("1")
  long no_gt = 0;         // of the missing: at records without a GT field
  long other_allele = 0;  // of the missing: naming an allele the SNP lacks ("0|2")
  long unphased_het = 0;  // heterozygous and unphased ("0/1")
  long phased_het = 0;    // heterozygous and phased ("0|1")
  long male_x_het = 0;    // of the missing: a male's heterozygous call on X outside the PARs
};

struct VcfCounts {
  long records = 0;
  long kept = 0;
  long indels = 0;
  long multiallelic = 0;
  long duplicate_positions = 0;  // SNPs at the position of the SNP kept before them
  long other_alleles = 0;               // biallelic but not two bases: '*', <DEL>, N, no ALT
  long other_contigs = 0;               // not chromosomes 1..22, or X not asked for
  long unselected = 0;                  // on chromosomes 1..22 that were not asked for
  long blank_ids = 0;                   // kept SNPs whose ID held a blank (written C:POS)
  std::string first_blank_id;           // the first such ID, as written
  std::vector<VcfSampleCounts> sample;  // in the order of the samples asked for
};

// Chromosome number of a contig name ("7", "chr7", "CHR7"); 0 if it is not
// one of 1..22.
int autosome_number(const std::string& contig);

// Reads the genotypes of samples (in that order) on the chromosomes whose
// entry in keep is true (index = chromosome number). chromosome_done is
// called when a chromosome has been read whole. False with a message naming
// the file, the record and the fault when the file cannot be read (or is
// cut short), its header or a record is malformed, a sample is not in it,
// the records of a chromosome are not together or not sorted by position.
// x gives the samples' sexes for X (none: X read as an autosome).
bool read_phased_vcf(const std::string& path, const std::vector<std::string>& samples,
                     const ChromosomeSet& keep, std::vector<PhasedChromosome>& out,
                     VcfCounts& counts, std::string& error,
                     const std::function<void(const PhasedChromosome&)>& chromosome_done,
                     const XGenotypeRules& x = XGenotypeRules());

#endif
