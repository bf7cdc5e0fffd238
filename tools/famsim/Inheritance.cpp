// Founder haplotypes and the children's meioses.
//
// Founder alleles are drawn independently per haplotype from the marker's
// B allele frequency. Each meiosis places a Poisson number of crossovers,
// with mean the chromosome's length in Morgans (cM per Mb times Mb / 100),
// uniformly over the chromosome, and starts on a random parental haplotype.
#include <algorithm>

#include "Family.h"
#include "Random.h"

namespace famsim {

void simulate_founders(Family& family) {
  Rng rng(stream_seed(family.settings.seed, 2));
  for (SimChromosome& chrom : family.chroms) {
    const int n = chrom.markers();
    for (int h = 0; h < 4; ++h) {
      chrom.hap_allele[h].assign(n, 0);
      chrom.hap_copies[h].assign(n, 1);
      chrom.hap_event[h].assign(n, -1);
    }
    for (int m = 0; m < n; ++m) {
      if (chrom.cn_probe[m]) continue;
      for (int h = 0; h < 4; ++h) chrom.hap_allele[h][m] = rng.uniform() < chrom.pfb[m] ? 1 : 0;
    }
  }
}

void simulate_meioses(Family& family) {
  const SimSettings& s = family.settings;
  Rng sex_rng(stream_seed(s.seed, 5));
  family.sex.assign(2 + s.children, 0);
  family.sex[0] = 1;
  family.sex[1] = 2;
  for (int k = 0; k < s.children; ++k) family.sex[2 + k] = 1 + sex_rng.below(2);

  family.children.assign(s.children, std::vector<ChildChrom>(family.chroms.size()));
  std::vector<double> crossovers;
  for (int k = 0; k < s.children; ++k) {
    for (int side = 0; side < 2; ++side) {
      for (size_t c = 0; c < family.chroms.size(); ++c) {
        const SimChromosome& chrom = family.chroms[c];
        Rng rng(stream_seed(s.seed, 3, (static_cast<uint64_t>(k) * 2 + side) * 32 + c));
        const int n = chrom.markers();
        const double first = chrom.pos.front();
        const double last = chrom.pos.back();
        const double morgans = (last - first) / 1e6 * s.cm_per_mb / 100;
        crossovers.clear();
        const int count = rng.poisson(morgans);
        for (int i = 0; i < count; ++i) crossovers.push_back(first + rng.uniform() * (last - first));
        std::sort(crossovers.begin(), crossovers.end());
        int current = rng.below(2);
        size_t next = 0;
        ChildChrom& cc = family.children[k][c];
        cc.src[side].resize(n);
        for (int m = 0; m < n; ++m) {
          while (next < crossovers.size() && crossovers[next] < chrom.pos[m]) {
            current ^= 1;
            ++next;
          }
          cc.src[side][m] = static_cast<uint8_t>(2 * side + current);
        }
        if (side == 0) cc.denovo_event.assign(n, -1);
      }
    }
  }
}

}  // namespace famsim
