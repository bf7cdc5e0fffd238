// The marker map: positions with exponential gaps, SNP probes named rs... with
// unique increasing numbers, a share of copy-number probes named cnvi...,
// population B allele frequencies rounded to three decimals (the value that
// is written is the value the founders are drawn from). Chromosome X's
// markers spread over its GRCh37 length, pseudo-autosomal regions included.
#include <algorithm>
#include <cmath>

#include "ChromosomeX.h"
#include "Family.h"
#include "Random.h"

namespace famsim {

namespace {

const char kPairs[6][2] = {{'A', 'G'}, {'C', 'T'}, {'A', 'C'}, {'G', 'T'}, {'A', 'T'}, {'C', 'G'}};

// Room for n markers.
void size_markers(SimChromosome& chrom, int n) {
  chrom.name_id.resize(n);
  chrom.cn_probe.resize(n);
  chrom.pos.resize(n);
  chrom.pfb.resize(n);
  chrom.allele_letter[0].resize(n);
  chrom.allele_letter[1].resize(n);
}

// Marker m's kind, name, frequency and alleles: a copy-number probe with
// probability cn_fraction, else a SNP.
void draw_marker(SimChromosome& chrom, int m, double cn_fraction, Rng& rng, uint32_t& rs_id, uint32_t& cn_id) {
  const bool cn = rng.uniform() < cn_fraction;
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

}  // namespace

void simulate_markers(Family& family) {
  const SimSettings& s = family.settings;
  Rng rng(stream_seed(s.has_map_seed ? s.map_seed : s.seed, 1));
  uint32_t rs_id = 1000;
  uint32_t cn_id = 0;
  family.chroms.resize(s.chromosomes);
  for (int c = 0; c < s.chromosomes; ++c) {
    SimChromosome& chrom = family.chroms[c];
    chrom.number = c + 1;
    const int n = s.markers;
    size_markers(chrom, n);
    double pos = 10000 + std::floor(rng.uniform() * 500000);
    for (int m = 0; m < n; ++m) {
      if (m > 0) pos += std::max(1.0, std::floor(-s.spacing * std::log(1.0 - rng.uniform())));
      chrom.pos[m] = static_cast<int>(std::min(pos, 2.0e9));
      draw_marker(chrom, m, s.cn_fraction, rng, rs_id, cn_id);
    }
  }
  if (s.chrx_markers > 0) simulate_x_markers(family, rs_id, cn_id);
}

void simulate_x_markers(Family& family, uint32_t rs_id, uint32_t cn_id) {
  const SimSettings& s = family.settings;
  Rng rng(stream_seed(s.has_map_seed ? s.map_seed : s.seed, 21));
  ParRegions pars;
  std::string error;
  par_regions("GRCh37", pars, error);
  family.chroms.emplace_back();
  SimChromosome& chrom = family.chroms.back();
  chrom.number = kSimChromosomeX;
  const int n = s.chrx_markers;
  size_markers(chrom, n);
  chrom.par.resize(n);
  // Positions uniform over X: exponential gaps scaled to its length, so that
  // the pseudo-autosomal regions get their share (about 2 %) of the markers.
  std::vector<double> gap(n + 1);
  double total = 0;
  for (double& g : gap) total += g = -std::log(1.0 - rng.uniform());
  double at = 0;
  int last = 0;
  for (int m = 0; m < n; ++m) {
    at += gap[m];
    const int pos = std::max(last + 1, 1 + static_cast<int>(std::floor(at / total * (kXLength - n))));
    chrom.pos[m] = last = pos;
    chrom.par[m] = 0;
    for (size_t k = 0; k < pars.ranges.size(); ++k)
      if (pos >= pars.ranges[k].first && pos <= pars.ranges[k].last) chrom.par[m] = static_cast<uint8_t>(k + 1);
    draw_marker(chrom, m, s.cn_fraction, rng, rs_id, cn_id);
  }
}

}  // namespace famsim
