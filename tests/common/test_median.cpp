#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Median.h"

namespace {

// The median as the normalisation always took it: std::nth_element over a
// copy of all values, values that are not numbers after all others.
double reordered_median(const std::vector<double>& values) {
  std::vector<double> v = values;
  const size_t k = (v.size() - 1) / 2;
  std::nth_element(v.data(), v.data() + k, v.data() + v.size(), [](double a, double b) {
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
  });
  return v[k];
}

uint64_t bits_of(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

Vector<double> as_vector(const std::vector<double>& values) {
  Vector<double> v(static_cast<int>(values.size()), 0.0);
  std::copy(values.begin(), values.end(), v.begin());
  return v;
}

}  // namespace

// The very element, to the bit (so the sign of a zero too), that the full
// reordering gives, on the kinds of values a sample holds: short decimals
// with many repeats, missing markers (-1000), zeros of both signs, values
// that are not numbers of several bit patterns, infinities, constant runs;
// sizes below and above the point where counting takes over.
TEST(Median, TheElementTheFullReorderingGives) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::mt19937_64 rng(11);
  std::normal_distribution<double> lrr(0.0, 0.2);
  const int sizes[] = {1, 2, 3, 1023, 1024, 1025, 4000, 50001, 200000};
  enum Kind { Decimals, WithMissing, SignedZeros, NotNumbers, Infinities, Constant, Spread };
  for (int n : sizes) {
    for (int kind = Decimals; kind <= Spread; ++kind) {
      for (int round = 0; round < 3; ++round) {
        std::vector<double> v(static_cast<size_t>(n));
        for (double& x : v) {
          x = std::round(lrr(rng) * 1e4) / 1e4;
          const int r = static_cast<int>(rng() % 100);
          if (kind == WithMissing && r < 30 + 20 * round) x = -1000;
          if (kind == SignedZeros && r < 40) x = r % 2 ? 0.0 : -0.0;
          if (kind == NotNumbers && r < 25 + 20 * round) x = r % 3 == 0 ? -nan : r % 3 == 1 ? nan : std::nan("7");
          if (kind == Infinities && r < 20 + 20 * round) x = r % 2 ? inf : -inf;
          if (kind == Constant) x = round == 0 ? 0.0 : round == 1 ? -0.0 : -1000;
          if (kind == Spread) x = std::ldexp(lrr(rng), static_cast<int>(rng() % 200) - 100);
        }
        // Medians that fall on a zero: as many values above as below.
        if (kind == SignedZeros && round == 2)
          for (size_t i = 0; i < v.size(); ++i) v[i] = i % 3 == 0 ? 1.0 : i % 3 == 1 ? -1.0 : (i % 2 ? 0.0 : -0.0);
        const double expected = reordered_median(v);
        const Vector<double> values = as_vector(v);
        const double got = quickMedian(values);
        ASSERT_EQ(bits_of(got), bits_of(expected)) << "n " << n << " kind " << kind << " round " << round
                                                   << ": " << got << " instead of " << expected;
        for (size_t i = 0; i < v.size(); ++i)
          ASSERT_EQ(bits_of(values[static_cast<int>(i)]), bits_of(v[i])) << "the values are left untouched";
      }
    }
  }
}

// Where the median's value stands alone, the rank decides: the lower middle
// of an even count, in the order of the values.
TEST(Median, LowerMiddleOfAnEvenCount) {
  std::vector<double> v;
  for (int i = 0; i < 5000; ++i) v.push_back((i * 7919 % 5000) * 0.001);  // 0 .. 4.999, shuffled
  EXPECT_EQ(quickMedian(as_vector(v)), 2499 * 0.001);
  v.push_back(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(quickMedian(as_vector(v)), 2500 * 0.001) << "a value that is not a number counts as the highest";
  v.push_back(-1000);
  v.push_back(-1000);
  EXPECT_EQ(quickMedian(as_vector(v)), 2499 * 0.001);
}
