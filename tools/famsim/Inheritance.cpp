// Founder haplotypes and the children's meioses.
//
// Founder alleles are drawn independently per haplotype from the marker's
// B allele frequency. Each meiosis places a Poisson number of crossovers,
// with mean the chromosome's length in Morgans (cM per Mb times Mb / 100),
// uniformly over the chromosome, and starts on a random parental haplotype.
// Chromosome X draws from streams of its own, so a run with X has the
// autosomes of the run without.
#include <algorithm>

#include "Family.h"
#include "Random.h"

namespace famsim {

void simulate_founders(Family& family) {
  Rng autosomes(stream_seed(family.settings.seed, 2));
  Rng x(stream_seed(family.settings.seed, 22));
  for (SimChromosome& chrom : family.chroms) {
    Rng& rng = chrom.is_x() ? x : autosomes;
    const int n = chrom.markers();
    for (int h = 0; h < 4; ++h) {
      chrom.hap_allele[h].assign(n, 0);
      chrom.hap_copies[h].assign(n, 1);
      chrom.hap_event[h].assign(n, -1);
    }
    for (int m = 0; m < n; ++m) {
      // The father's Y holds no copy of X outside the pseudo-autosomal regions.
      if (chrom.haploid_in_males(m)) chrom.hap_copies[1][m] = 0;
      if (chrom.cn_probe[m]) continue;
      for (int h = 0; h < 4; ++h) chrom.hap_allele[h][m] = rng.uniform() < chrom.pfb[m] ? 1 : 0;
    }
  }
}

namespace {

// Positions of a meiosis's crossovers on chrom, sorted.
void draw_crossovers(const SimSettings& s, const SimChromosome& chrom, Rng& rng, std::vector<double>& out) {
  const double first = chrom.pos.front();
  const double last = chrom.pos.back();
  const double morgans = (last - first) / 1e6 * s.cm_per_mb / 100;
  out.clear();
  const int count = rng.poisson(morgans);
  for (int i = 0; i < count; ++i) out.push_back(first + rng.uniform() * (last - first));
  std::sort(out.begin(), out.end());
}

// The child's copy from one side: founder haplotype 2 * side or the next,
// switching at each crossover, starting on a random one.
void transmit(const SimChromosome& chrom, const std::vector<double>& crossovers, int side, Rng& rng,
              std::vector<uint8_t>& src) {
  int current = rng.below(2);
  size_t next = 0;
  src.resize(chrom.pos.size());
  for (int m = 0; m < chrom.markers(); ++m) {
    while (next < crossovers.size() && crossovers[next] < chrom.pos[m]) {
      current ^= 1;
      ++next;
    }
    src[m] = static_cast<uint8_t>(2 * side + current);
  }
}

}  // namespace

namespace {

// X from its own streams. The father passes his whole X (haplotype 0) to a
// daughter and his Y (haplotype 1) to a son, pseudo-autosomal regions
// included, so no crossover is drawn for him; the mother's two X recombine
// as an autosome does.
void simulate_x_meiosis(const Family& family, int child, int side, const SimChromosome& chrom,
                        ChildChrom& cc) {
  if (side == 0) {
    cc.src[0].assign(chrom.pos.size(), family.male(2 + child) ? 1 : 0);
    return;
  }
  Rng rng(stream_seed(family.settings.seed, 23, static_cast<uint64_t>(child)));
  std::vector<double> crossovers;
  draw_crossovers(family.settings, chrom, rng, crossovers);
  transmit(chrom, crossovers, 1, rng, cc.src[1]);
}

}  // namespace

void simulate_meioses(Family& family) {
  const SimSettings& s = family.settings;
  Rng sex_rng(stream_seed(s.seed, 5));
  family.sex.assign(2 + s.children, 0);
  family.sex[0] = 1;
  family.sex[1] = 2;
  for (int k = 0; k < s.children; ++k) family.sex[2 + k] = 1 + sex_rng.below(2);
  for (size_t k = 0; k < s.sexes.size(); ++k) family.sex[2 + k] = s.sexes[k] == 'M' || s.sexes[k] == 'm' ? 1 : 2;

  family.children.assign(s.children, std::vector<ChildChrom>(family.chroms.size()));
  std::vector<double> crossovers;
  for (int k = 0; k < s.children; ++k) {
    for (int side = 0; side < 2; ++side) {
      for (size_t c = 0; c < family.chroms.size(); ++c) {
        const SimChromosome& chrom = family.chroms[c];
        ChildChrom& cc = family.children[k][c];
        if (side == 0) cc.denovo_event.assign(chrom.pos.size(), -1);
        if (chrom.is_x()) {
          simulate_x_meiosis(family, k, side, chrom, cc);
          continue;
        }
        Rng rng(stream_seed(s.seed, 3, (static_cast<uint64_t>(k) * 2 + side) * 32 + c));
        draw_crossovers(s, chrom, rng, crossovers);
        transmit(chrom, crossovers, side, rng, cc.src[side]);
      }
    }
  }
}

}  // namespace famsim
