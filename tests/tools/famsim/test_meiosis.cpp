/*
 * Tests famsim's building blocks in memory, without writing a family to disk. A large simulated
 * family is checked for its crossover rate, single probes for the BAF their copy number and kind
 * allow, and the random generator for streams that repeat with the same seed parts. The random
 * parts use fixed seeds, so a failure repeats from run to run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ArrayModel.h"
#include "Family.h"
#include "Random.h"
#include "ToolTestUtil.h"

namespace {

// Many meioses over 100 Mb chromosomes at 1 cM/Mb: one crossover per meiosis
// on average.
TEST(FamsimMeiosis, AboutOneCrossoverPerHundredCentimorgans) {
  famsim::SimSettings s = tooltest::family_settings(3, 9, 22, 2000);
  s.spacing = 50000;
  famsim::Family family;
  std::string error;
  ASSERT_TRUE(famsim::simulate_family(s, family, error)) << error;
  long switches = 0, meioses = 0;
  double morgans = 0;
  for (const auto& child : family.children)
    for (size_t c = 0; c < child.size(); ++c)
      for (int side = 0; side < 2; ++side) {
        const auto& src = child[c].src[side];
        // A crossover shows as a change of source between neighbouring markers.
        for (size_t m = 1; m < src.size(); ++m) switches += src[m] != src[m - 1];
        // Sources 0 and 1 belong to side 0, sources 2 and 3 to side 1, so a crossover may never
        // change sides.
        for (size_t m = 0; m < src.size(); ++m) ASSERT_EQ(src[m] / 2, side);
        ++meioses;
        // At 1 cM/Mb, 1e8 bases are one Morgan, which is one expected crossover.
        morgans += (family.chroms[c].pos.back() - family.chroms[c].pos.front()) / 1e8;
      }
  ASSERT_EQ(meioses, 9 * 2 * 22);
  // Poisson: the count's spread is the square root of its mean (about 20).
  EXPECT_NEAR(static_cast<double>(switches), morgans, 4 * std::sqrt(morgans));
}

TEST(FamsimArrayModel, BafSpreadByGenotype) {
  struct Case {
    int cn, b;
    double sd;
  };
  const Case cases[] = {{1, 0, 0.016}, {1, 1, 0.016}, {2, 1, 0.035}, {2, 2, 0.016},
                        {3, 1, 0.040}, {3, 2, 0.040}, {4, 1, 0.045}, {4, 2, 0.035},
                        {4, 3, 0.045}, {4, 4, 0.016}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(famsim::baf_sd(c.cn, c.b), c.sd) << c.cn << "," << c.b;
}

TEST(FamsimArrayModel, CopyNumberZeroAndProbesWithoutAlleles) {
  famsim::Rng rng(9);
  famsim::SampleEffect effect;
  famsim::MarkerState zero{{0, 1}, {0, 0}, {1, 1}, -1};
  famsim::MarkerState normal{{0, 1}, {1, 1}, {0, 1}, -1};
  double low = 1, high = 0;
  for (int i = 0; i < 2000; ++i) {
    double baf = 0, lrr = 0;
    famsim::simulate_probe(zero, false, 1.0, 0.0, effect, rng, baf, lrr);
    low = std::min(low, baf);
    high = std::max(high, baf);
    famsim::simulate_probe(normal, true, 1.0, 0.0, effect, rng, baf, lrr);
    // An exact comparison: a probe without alleles gets the constant itself, with no noise added.
    ASSERT_EQ(baf, famsim::kCnProbeBaf);
  }
  // Copy number 0 spreads the BAF over the whole range.
  EXPECT_LT(low, 0.05);
  EXPECT_GT(high, 0.95);
}

TEST(FamsimRandom, StreamsAreReproducibleAndDistinct) {
  famsim::Rng a(famsim::stream_seed(1, 2, 3)), b(famsim::stream_seed(1, 2, 3));
  // Differs from the first two in the last seed part alone, which must be enough to give other
  // numbers.
  famsim::Rng c(famsim::stream_seed(1, 2, 4));
  int same_as_other = 0;
  for (int i = 0; i < 100; ++i) {
    const uint64_t x = a.next();
    ASSERT_EQ(x, b.next());
    same_as_other += x == c.next();
  }
  EXPECT_EQ(same_as_other, 0);
}

}  // namespace
