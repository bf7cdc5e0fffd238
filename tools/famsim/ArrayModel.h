// Array-like intensity values: Log R Ratio and B Allele Frequency of one
// probe in one sample, given the sample's copy state at the probe.
#ifndef FAMSIM_ARRAYMODEL_H
#define FAMSIM_ARRAYMODEL_H

#include "Family.h"
#include "Random.h"

namespace famsim {

// LRR means and spreads for copy numbers 0..4; BAF spreads for homozygous
// genotypes and expected BAF 1/2, 1/3 (2/3) and 1/4 (3/4).
constexpr double kLrrMean[5] = {-3.53, -0.66, 0.0, 0.40, 0.68};
constexpr double kLrrSd[5] = {1.33, 0.28, 0.16, 0.21, 0.19};
constexpr double kBafSd[4] = {0.016, 0.035, 0.040, 0.045};

// BAF written for copy-number-only probes, which have no alleles.
constexpr double kCnProbeBaf = 2.0;

struct SampleEffect {
  double offset = 0;  // added to every LRR
  double scale = 1;   // multiplies every LRR
};

// Draws the sample's offset and scale from the run settings.
SampleEffect draw_sample_effect(const SimSettings& settings, Rng& rng);

// BAF spread of a genotype with b B alleles among cn copies (cn >= 1).
double baf_sd(int cn, int b);

// One probe's values. Copy number 0 gives BAF uniform on [0, 1]; an outlier
// (probability outlier_rate) gives a wild LRR and a uniform BAF.
void simulate_probe(const MarkerState& state, bool cn_probe, double noise, double outlier_rate,
                    const SampleEffect& effect, Rng& rng, double& baf, double& lrr);
// The same with separate factors on the LRR and the BAF spreads.
void simulate_probe(const MarkerState& state, bool cn_probe, double lrr_noise, double baf_noise,
                    double outlier_rate, const SampleEffect& effect, Rng& rng, double& baf,
                    double& lrr);

}  // namespace famsim

#endif
