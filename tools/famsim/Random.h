// Deterministic random numbers for the simulator.
//
// The generator (xoshiro256**, seeded through splitmix64) and the
// distributions are written out here rather than taken from <random>, whose
// distributions differ between standard libraries: a seed must give the same
// family on every machine.
#ifndef FAMSIM_RANDOM_H
#define FAMSIM_RANDOM_H

#include <cstdint>

namespace famsim {

// Mixes a run seed with stream numbers so that every purpose (marker map,
// founder haplotypes, each meiosis, each sample's noise) draws from its own
// stream: changing one option leaves the draws of the other streams alone.
uint64_t stream_seed(uint64_t seed, uint64_t stream, uint64_t sub = 0);

class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint64_t next();
  // Uniform in [0, 1).
  double uniform();
  // Uniform integer in [0, n); n must be positive.
  int below(int n);
  // Standard normal (Box-Muller, the second value of each pair is kept).
  double normal();
  // Poisson count; meant for the small means of crossovers and events.
  int poisson(double mean);

 private:
  uint64_t s_[4];
  bool have_spare_ = false;
  double spare_ = 0;
};

}  // namespace famsim

#endif
