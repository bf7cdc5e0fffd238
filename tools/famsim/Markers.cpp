// The marker map: positions with exponential gaps, SNP probes named rs... with
// unique increasing numbers, a share of copy-number probes named cnvi...,
// population B allele frequencies rounded to three decimals (the value that
// is written is the value the founders are drawn from).
#include <algorithm>
#include <cmath>

#include "Family.h"
#include "Random.h"

namespace famsim {

void simulate_markers(Family& family) {
  const SimSettings& s = family.settings;
  Rng rng(stream_seed(s.has_map_seed ? s.map_seed : s.seed, 1));
  static const char kPairs[6][2] = {{'A', 'G'}, {'C', 'T'}, {'A', 'C'},
                                    {'G', 'T'}, {'A', 'T'}, {'C', 'G'}};
  uint32_t rs_id = 1000;
  uint32_t cn_id = 0;
  family.chroms.resize(s.chromosomes);
  for (int c = 0; c < s.chromosomes; ++c) {
    SimChromosome& chrom = family.chroms[c];
    chrom.number = c + 1;
    const int n = s.markers;
    chrom.name_id.resize(n);
    chrom.cn_probe.resize(n);
    chrom.pos.resize(n);
    chrom.pfb.resize(n);
    chrom.allele_letter[0].resize(n);
    chrom.allele_letter[1].resize(n);
    double pos = 10000 + std::floor(rng.uniform() * 500000);
    for (int m = 0; m < n; ++m) {
      if (m > 0) pos += std::max(1.0, std::floor(-s.spacing * std::log(1.0 - rng.uniform())));
      chrom.pos[m] = static_cast<int>(std::min(pos, 2.0e9));
      const bool cn = rng.uniform() < s.cn_fraction;
      chrom.cn_probe[m] = cn ? 1 : 0;
      if (cn) {
        chrom.name_id[m] = ++cn_id;
        chrom.pfb[m] = 2;
        chrom.allele_letter[0][m] = chrom.allele_letter[1][m] = '0';
      } else {
        rs_id += 1 + static_cast<uint32_t>(rng.below(40));
        chrom.name_id[m] = rs_id;
        chrom.pfb[m] = std::round((0.01 + 0.98 * rng.uniform()) * 1000) / 1000;
        const char* pair = kPairs[rng.below(6)];
        chrom.allele_letter[0][m] = pair[0];
        chrom.allele_letter[1][m] = pair[1];
        chrom.snps.push_back(m);
      }
    }
  }
}

}  // namespace famsim
