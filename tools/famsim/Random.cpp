/*
 * Turns a seed into a repeatable sequence of draws. All distributions advance the one state
 * through next(), so adding, dropping or reordering calls on an Rng changes every later value it
 * gives.
 */
#include "Random.h"

#include <cmath>

namespace famsim {

namespace {

uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

inline uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

uint64_t stream_seed(uint64_t seed, uint64_t stream, uint64_t sub) {
  uint64_t x = seed;
  uint64_t a = splitmix64(x);
  x = a ^ (stream * 0xd1b54a32d192ed03ULL);
  uint64_t b = splitmix64(x);
  x = b ^ (sub * 0x8cb92ba72f3d8dd7ULL);
  return splitmix64(x);
}

Rng::Rng(uint64_t seed) {
  uint64_t x = seed;
  for (auto& word : s_) word = splitmix64(x);
}

uint64_t Rng::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// The top 53 bits fill a double's precision exactly, so the largest result is 1 - 2^-53 and 1 is
// never reached.
double Rng::uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

int Rng::below(int n) {
  // Keeping the top 31 bits makes the remainder fit an int.
  return static_cast<int>((next() >> 33) % static_cast<uint64_t>(n));
}

double Rng::normal() {
  if (have_spare_) {
    have_spare_ = false;
    return spare_;
  }
  // 1 - uniform() lies in (0, 1], so the logarithm is finite.
  const double r = std::sqrt(-2.0 * std::log(1.0 - uniform()));
  const double angle = 6.283185307179586 * uniform();
  spare_ = r * std::sin(angle);
  have_spare_ = true;
  return r * std::cos(angle);
}

int Rng::poisson(double mean) {
  if (mean <= 0) return 0;
  // Knuth's product method; the means used here are a few units at most.
  const double limit = std::exp(-mean);
  int k = 0;
  double p = uniform();
  // With mean 1 the limit is about 0.368: draws 0.9, 0.5, 0.6 give products 0.9, 0.45, 0.27, so
  // the count is 2.
  while (p > limit && k < 1000) {
    ++k;
    p *= uniform();
  }
  return k;
}

}  // namespace famsim
