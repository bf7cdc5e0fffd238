// Chromosome X as the toolkit numbers and bounds it.
//
// X is chromosome number 23 everywhere (after the autosomes 1 to 22, as
// PLINK numbers it), so arrays indexed by chromosome hold 24 slots and loops
// over every called chromosome run 1 to 23. Its names in maps, VCFs and
// PLINK files: "X", "chrX" (the prefix in any case), "23", and the
// pseudo-autosomal spellings "XY" and "25" (Illumina and PLINK write the
// markers of the pseudo-autosomal regions so, at their X positions). Y ("Y",
// "24"), MT and every other name stay outside.
//
// The pseudo-autosomal regions (PARs) are stretches at the ends of X that
// pair with Y in males: there a male has two copies, one passed to sons
// through Y, and the family is modelled as on an autosome. Outside them a
// male has one X, which a father passes to every daughter and no son.
#ifndef FORMATS_CHROMOSOMEX_H
#define FORMATS_CHROMOSOMEX_H

#include <string>
#include <string_view>
#include <vector>

constexpr int kChromosomeX = 23;
constexpr int kLastAutosome = 22;

// Chromosome number of a chromosome name: "1" to "22", or "chr1" to "chr22"
// (the prefix in any case), give 1 to 22; any other text (X, 23, 01, an empty
// word) gives 0.
int chromosome_number(std::string_view name);

// 1 to 22 as chromosome_number gives them, 23 for the names of X above, else
// 0 (Y, MT, "01", an empty word, "24", anything else).
int chromosome_number_with_x(std::string_view name);

// The name a chromosome number is written with: "1" .. "22", "X" for 23.
std::string chromosome_label(int chromosome);

// The pseudo-autosomal regions of X, 1-based inclusive base positions.
struct ParRegions {
  struct Range {
    long long first = 0;
    long long last = 0;
  };
  std::vector<Range> ranges;  // sorted, not overlapping
  std::string source;         // "GRCh37", "GRCh38", "none" or the BED file's path

  bool contains(long long position) const;
};

// The default build of the regions when none is chosen.
inline const char* default_par_build() { return "GRCh37"; }

// The regions a name gives: a build ("GRCh37", "hg19", "b37", "GRCh38",
// "hg38"; any case), "none" (no region: all of X is modelled as X), or the
// path of a BED file whose X lines (names as above) give the regions (other
// chromosomes' lines are passed over). False with error naming the file and
// line, or a name that is none of these, or a BED without any X line.
bool par_regions(const std::string& name, ParRegions& out, std::string& error);

#endif
