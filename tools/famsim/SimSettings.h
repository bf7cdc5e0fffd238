// Run settings of famsim, the family simulator, and its command line.
#ifndef FAMSIM_SIMSETTINGS_H
#define FAMSIM_SIMSETTINGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "OptionTable.h"

namespace famsim {

// A CNV placed at given markers on a founder haplotype (--common-cnv), so that
// families simulated apart can carry the same CNV.
struct PlacedCnv {
  int chr = 1;        // chromosome number, 23 for X
  int first = 1;      // 1-based marker indices within the chromosome
  int last = 1;
  int cn = 1;         // copy number of its carriers: 1 (haplotype lost) or 3 (doubled);
                      // on X the males' outside the pseudo-autosomal regions are 0 and 2
  int haplotype = 1;  // founder haplotype 1..4 (1-2 the father's, 3-4 the mother's)
};

struct SimSettings {
  uint64_t seed = 1;
  // The marker map is drawn from map_seed when has_map_seed (--map-seed), so
  // families of other seeds can share one array.
  uint64_t map_seed = 0;
  bool has_map_seed = false;
  int children = 2;            // 1 to 9
  int chromosomes = 22;        // chromosomes 1..chromosomes are simulated
  int markers = 20000;         // markers per chromosome, copy-number probes included
  double spacing = 6500;       // mean distance between neighbouring markers, in bases
  double cn_fraction = 0.03;   // share of copy-number-only probes ("cn...")
  double cm_per_mb = 1.0;      // recombination rate
  int inherited_per_chr = 2;   // CNVs placed on founder haplotypes, per chromosome
  int denovo_per_child = 2;    // de novo CNVs per child, over the whole genome
  int min_cnv_markers = 5;     // CNV lengths are log-uniform between these two
  int max_cnv_markers = 400;
  double noise = 1.0;          // multiplies every LRR and BAF spread
  double baf_noise = -1;       // multiplies the BAF spreads instead, when 0 or more
  double missing_rate = 0;     // share of a sample's markers written as missing (NaN)
  double outlier_rate = 0.001; // share of markers with a wild LRR/BAF pair
  double offset = 0.05;        // per-sample LRR offset drawn from [-offset, offset]
  double scale = 0.10;         // per-sample LRR scale drawn from [1-scale, 1+scale]
  // One member (file-list position, 0 for none) with extra LRR noise: a
  // normal value of this spread added to every one of its LRR values.
  int noisy_member = 0;
  double noisy_lrr_sd = 0.4;
  // LRR waves that follow a simulated GC content (GcWaves.h): LRR change per
  // 0.1 of GC fraction, times a factor of each member; 0 for none.
  double gc_waves = 0;
  std::string out_dir;          // working directory; the command line requires it
  std::string family_id = "FAM1";
  bool pfb_title = false;      // write a title line at the top of the marker map
  // Phased genotypes as a bgzipped VCF, with the true haplotype-level IBD
  // segments in the hap-IBD layout.
  bool vcf = false;
  bool vcf_chr_prefix = false;  // contigs "chr1".. instead of "1"..
  // A male's X outside the pseudo-autosomal regions as homozygous diploid
  // genotypes in the VCF ("1|1") instead of haploid ones ("1").
  bool vcf_male_x_diploid = false;
  // family.vcf.gz holds every marker with the members' LRR and BAF too.
  bool vcf_signal = false;
  double switch_error_mb = 0;   // mean distance of phase switch errors in the VCF (0: none)
  bool vendor_layout = false;  // write the marker map and intensity files as real exports do
  bool final_report = false;   // also write the family's signal as one vendor final report
  std::vector<PlacedCnv> placed;  // --common-cnv, placed before the drawn inherited CNVs
  // Chromosome X (number 23) with this many markers, after the autosomes and
  // from random streams of its own; 0 for none (every file as without X).
  int chrx_markers = 0;
  int denovo_x_per_child = 1;   // de novo CNVs per child on X (with chrx_markers)
  // The children's sexes, one letter a child (M or F); empty: drawn from the seed.
  std::string sexes;

  // The factor on the BAF spreads: baf_noise when given, else noise.
  double baf_factor() const { return baf_noise >= 0 ? baf_noise : noise; }
};

// The command line's table, bound to s; the help shows s's values as the
// defaults.
OptionTable sim_options(SimSettings& s);
// Usage text of the program (the --help output).
std::string usage_text();

using ParseResult = OptionParse;

// Reads the arguments (without the program name) into settings. On Error the
// reason is in error (one line, without the program name or a line break).
ParseResult parse_arguments(const std::vector<std::string>& args, SimSettings& settings,
                            std::string& error);

}  // namespace famsim

#endif
