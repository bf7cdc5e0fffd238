/*
 * Produces a probe's LRR and BAF by scaling random draws with the mean and spread of its copy
 * number, then applying the sample's own offset and scale to the LRR. The sample effect is drawn
 * separately and passed in to each probe.
 */
#include "ArrayModel.h"

#include <algorithm>

namespace famsim {

SampleEffect draw_sample_effect(const SimSettings& settings, Rng& rng) {
  SampleEffect e;
  // 2u - 1 maps a uniform draw to -1..1, so a setting of 0.1 and a draw of 0.75 give an offset of
  // 0.05.
  e.offset = settings.offset * (2 * rng.uniform() - 1);
  e.scale = 1 + settings.scale * (2 * rng.uniform() - 1);
  return e;
}

double baf_sd(int cn, int b) {
  if (b == 0 || b == cn) return kBafSd[0];
  if (2 * b == cn) return kBafSd[1];
  if (cn == 3) return kBafSd[2];
  return kBafSd[3];
}

void simulate_probe(const MarkerState& state, bool cn_probe, double noise, double outlier_rate,
                    const SampleEffect& effect, Rng& rng, double& baf, double& lrr) {
  simulate_probe(state, cn_probe, noise, noise, outlier_rate, effect, rng, baf, lrr);
}

void simulate_probe(const MarkerState& state, bool cn_probe, double lrr_noise, double baf_noise,
                    double outlier_rate, const SampleEffect& effect, Rng& rng, double& baf,
                    double& lrr) {
  // The LRR tables end at copy number 4, so the index is capped there.
  const int cn = std::min(4, state.cn());
  // Both draws are made for every probe so that the stream stays in step
  // whatever the copy state.
  const double z_lrr = rng.normal();
  const double z_baf = rng.normal();
  const double u = rng.uniform();
  lrr = effect.offset + effect.scale * (kLrrMean[cn] + kLrrSd[cn] * lrr_noise * z_lrr);
  if (cn_probe) {
    baf = kCnProbeBaf;
  } else if (cn == 0) {
    baf = u;
  } else {
    const int b = state.copies[0] * state.allele[0] + state.copies[1] * state.allele[1];
    const double mean = static_cast<double>(b) / cn;
    baf = std::clamp(mean + baf_sd(cn, b) * baf_noise * z_baf, 0.0, 1.0);
  }
  if (outlier_rate > 0 && rng.uniform() < outlier_rate) {
    // Before the sample effect an outlier's LRR lies between -2.5 and 1.5, regardless of copy
    // number.
    lrr = effect.offset + effect.scale * (-2.5 + 4.0 * rng.uniform());
    if (!cn_probe) baf = rng.uniform();
  }
}

}  // namespace famsim
