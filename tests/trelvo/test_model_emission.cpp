// Emission costs of one marker, checked against the formulas written out
// independently in cost_formulas.h and here: the normal density, the fixed
// density 1/2 at the BAF bounds, and the flat outlier component.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "cost_formulas.h"
#include "test_containers.h"

namespace {

using cost_formulas::density;
using cost_formulas::mixed_cost;
using testutil::vec;

const double kPi = 0.001;
const double kPi0 = 0.0001;

const Vector<double> kMeans = vec({-2, -0.5, 0, 0.3, 0.6});
const Vector<double> kSds = vec({0.5, 0.2, 0.15, 0.2, 0.25});
const Vector<double> kBafSds = vec({0.03, 0.05, 0.04, 0.06, 0});

double lrr_cost_of(double x, int c) {
  return mixed_cost(density(x, kMeans[2], kSds[2]), density(x, kMeans[c], kSds[c]),
                    c == 0 ? kPi0 : kPi);
}

TEST(ModelEmission, GenotypeCost) {
  // Normal density away from the bounds.
  EXPECT_NEAR(ComputeProbBAF(0.3, 0.05, 2, 1), -std::log(density(0.3, 0.5, 0.05)), 1e-12);
  EXPECT_NEAR(ComputeProbBAF(0.4, 0.04, 3, 1), -std::log(density(0.4, 1.0 / 3, 0.04)), 1e-12);
  // At the bounds, under the genotype that expects them: density 1/2.
  EXPECT_DOUBLE_EQ(ComputeProbBAF(0, 0.03, 2, 0), 0.6931472);
  EXPECT_DOUBLE_EQ(ComputeProbBAF(0, 0.5, 4, 0), 0.6931472);
  EXPECT_DOUBLE_EQ(ComputeProbBAF(5e-8, 0.03, 1, 0), 0.6931472);
  EXPECT_DOUBLE_EQ(ComputeProbBAF(1, 0.03, 3, 3), 0.6931472);
  EXPECT_DOUBLE_EQ(ComputeProbBAF(0.9999995, 0.2, 1, 1), 0.6931472);
  // A BAF of 0 under a genotype with B alleles uses the normal density.
  EXPECT_NEAR(ComputeProbBAF(0, 0.05, 2, 1), -std::log(density(0, 0.5, 0.05)), 1e-12);
  EXPECT_NEAR(ComputeProbBAF(1, 0.03, 2, 0), -std::log(density(1, 0, 0.03)), 1e-9);
  // Copy number 0 carries no BAF.
  EXPECT_EQ(ComputeProbBAF(0.5, 0.03, 0, 0), 0);
}

TEST(ModelEmission, RunningMinimum) {
  EXPECT_EQ(myminfunction(3, 1), 1);
  EXPECT_EQ(myminfunction(1, 3), 1);
  EXPECT_EQ(myminfunction(5, 4, 6), 4);
  EXPECT_EQ(myminfunction(5, 4, 6, -1), -1);
  EXPECT_EQ(myminfunction(2, 2, 2, 2, 0.5), 0.5);
  EXPECT_EQ(myminfunction(-3, 4, 6, 7, 8), -3);
}

struct FormCase {
  const char* name;
  bool best_genotype;
};

class EmissionForms : public ::testing::TestWithParam<FormCase> {
 protected:
  // Runs the form under test; pfb doubles as the copy-number-only switch of
  // the best-genotype form (pfb >= 1.5).
  void run(const Vector<double>& lrr, const Vector<double>& baf, double pfb) {
    if (GetParam().best_genotype)
      ComputeLogLikelihoodMax(lrr, kMeans, kSds, kBafSds, baf, kPi, kPi0, pfb >= 1.5 ? 1 : 0,
                              lrr_cost, baf_cost);
    else
      ComputeLogLikelihood(lrr, kMeans, kSds, kBafSds, baf, kPi, kPi0, pfb, lrr_cost, baf_cost);
  }
  Matrix<double> lrr_cost{3, 5, 99.0}, baf_cost{3, 5, 99.0};
};

TEST_P(EmissionForms, CopyNumberTwoCostsNothingAndMissingMembersNothingAtAll) {
  run(vec({0.1, -0.7, 3.0}), vec({0.5, -1000, std::nan("")}), 0.4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lrr_cost[i][2], 0) << "member " << i;
    EXPECT_EQ(baf_cost[i][2], 0) << "member " << i;
  }
  for (int i = 1; i < 3; ++i)  // BAF -1000 and BAF not a number: missing
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(lrr_cost[i][c], 0) << "member " << i << " cn " << c;
      EXPECT_EQ(baf_cost[i][c], 0) << "member " << i << " cn " << c;
    }
  for (int c = 0; c < 5; ++c) EXPECT_NEAR(lrr_cost[0][c], lrr_cost_of(0.1, c), 1e-12);
}

TEST(ModelEmission, FrequencyOutside0To1GivesTheBafNoWeight) {
  // Genotype weights of such a frequency would be negative; the marker is
  // then treated like a copy-number-only one instead of yielding costs that
  // are not numbers. Frequencies 0 and 1 are still frequencies.
  struct Case {
    double pfb;
    bool baf_counts;
  };
  const Case cases[] = {{-3, false}, {-1e-9, false}, {1.2, false}, {1.4999, false},
                        {std::nan(""), false}, {0, true}, {1, true}, {0.4, true}};
  const Vector<double> lrr = vec({-0.45, 0.0, 0.32});
  const Vector<double> baf = vec({0.5, 0.02, 0.97});
  for (const Case& c : cases) {
    Matrix<double> lrr_cost(3, 5, 99.0), baf_cost(3, 5, 99.0);
    ComputeLogLikelihood(lrr, kMeans, kSds, kBafSds, baf, kPi, kPi0, c.pfb, lrr_cost, baf_cost);
    bool any_baf_cost = false;
    for (int i = 0; i < 3; ++i)
      for (int c2 = 0; c2 < 5; ++c2) {
        ASSERT_FALSE(std::isnan(baf_cost[i][c2])) << c.pfb;
        EXPECT_NEAR(lrr_cost[i][c2], lrr_cost_of(lrr[i], c2), 1e-12) << c.pfb;
        if (baf_cost[i][c2] != 0) any_baf_cost = true;
      }
    EXPECT_EQ(any_baf_cost, c.baf_counts) << c.pfb;
  }
}

TEST_P(EmissionForms, CopyNumberOnlyMarkerHasNoBafCost) {
  run(vec({-0.45, 0.0, 0.32}), vec({0.5, 0.0, 1.0}), 2.0);
  const double lrr[3] = {-0.45, 0.0, 0.32};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(baf_cost[i][c], 0);
      EXPECT_NEAR(lrr_cost[i][c], lrr_cost_of(lrr[i], c), 1e-12) << i << " " << c;
    }
  EXPECT_LT(lrr_cost[0][1], 0);  // -0.45 fits one copy better than two
  EXPECT_LT(lrr_cost[2][3], 0);
}

TEST_P(EmissionForms, FlatComponentBoundsEveryCost) {
  // A heterozygous BAF is impossible under one copy (sd 0.03 around 0 and 1),
  // so that cost sits at the bound ln((1 - pi) L2 + pi) - ln pi.
  for (double x : {-5.0, -0.5, 0.0, 0.4, 2.0, 40.0}) {
    run(vec({x, 0, 0}), vec({0.5, 0.5, 0.5}), 0.5);
    const double l2 = density(x, kMeans[2], kSds[2]);
    for (int c = 1; c < 5; ++c)
      EXPECT_LE(lrr_cost[0][c], std::log((1 - kPi) * l2 + kPi) - std::log(kPi) + 1e-12);
    EXPECT_LE(lrr_cost[0][0], std::log((1 - kPi0) * l2 + kPi0) - std::log(kPi0) + 1e-12);
  }
  Matrix<double> l(1, 5, 0.0), b(1, 5, 0.0);
  ComputeLogLikelihoodMax(vec({0}), kMeans, kSds, kBafSds, vec({0.5}), kPi, kPi0, 0, l, b);
  const double b2 = density(0.5, 0.5, kBafSds[1]);
  EXPECT_NEAR(b[0][1], std::log((1 - kPi) * b2 + kPi) - std::log(kPi), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(BothForms, EmissionForms,
                         ::testing::Values(FormCase{"population", false},
                                           FormCase{"best_genotype", true}),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                           return std::string(info.param.name);
                         });

// BAF likelihood of copy number c under population frequency p.
double population_baf(double x, int c, double p) {
  static const int cls[5][5] = {
      {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 2, 2, 0, 0}, {0, 3, 1, 3, 0}};
  static const double choose[5][5] = {
      {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
  double sum = 0;
  for (int b = 0; b <= c; ++b) {
    double weight = choose[c][b] * std::pow(1 - p, c - b) * std::pow(p, b);
    sum += weight * std::exp(-ComputeProbBAF(x, kBafSds[cls[c][b]], c, b));
  }
  return sum;
}

TEST(ModelEmission, PopulationFrequencyWeighsGenotypes) {
  for (double p : {0.0, 0.3, 1.0}) {
    for (double x : {0.0, 0.32, 0.5, 0.71, 1.0}) {
      Matrix<double> l(1, 5, 0.0), b(1, 5, 0.0);
      ComputeLogLikelihood(vec({0.05}), kMeans, kSds, kBafSds, vec({x}), kPi, kPi0, p, l, b);
      const double l2 = population_baf(x, 2, p);
      EXPECT_NEAR(b[0][0], mixed_cost(l2, 1, kPi0), 1e-9) << "p " << p << " x " << x;
      for (int c = 1; c < 5; ++c)
        EXPECT_NEAR(b[0][c], mixed_cost(l2, population_baf(x, c, p), kPi), 1e-9)
            << "p " << p << " x " << x << " cn " << c;
    }
  }
  // With p = 0 only genotype b = 0 counts: a BAF of 0 has density 1/2 under
  // every copy number 1..4, so all of them cost the same as copy number 2.
  Matrix<double> l(1, 5, 0.0), b(1, 5, 0.0);
  ComputeLogLikelihood(vec({0}), kMeans, kSds, kBafSds, vec({0}), kPi, kPi0, 0, l, b);
  for (int c = 1; c < 5; ++c) EXPECT_EQ(b[0][c], 0);
  // With p = 1 only b = c counts, so a BAF of 1 is likewise neutral.
  ComputeLogLikelihood(vec({0}), kMeans, kSds, kBafSds, vec({1}), kPi, kPi0, 1, l, b);
  for (int c = 1; c < 5; ++c) EXPECT_EQ(b[0][c], 0);
}

TEST(ModelEmission, BestGenotypeTakesTheClosestGenotype) {
  const double x = 1.0 / 3;
  Matrix<double> l(1, 5, 0.0), b(1, 5, 0.0);
  ComputeLogLikelihoodMax(vec({0}), kMeans, kSds, kBafSds, vec({x}), kPi, kPi0, 0, l, b);
  // Closest genotypes: c = 1: b = 0; c = 2: b = 1 (1/2); c = 3: b = 1 (1/3);
  // c = 4: b = 1 (1/4).
  const double best[5] = {1, density(x, 0, kBafSds[0]), density(x, 0.5, kBafSds[1]),
                          density(x, 1.0 / 3, kBafSds[2]), density(x, 0.25, kBafSds[3])};
  EXPECT_NEAR(b[0][0], mixed_cost(best[2], 1, kPi0), 1e-9);
  for (int c = 1; c < 5; ++c) EXPECT_NEAR(b[0][c], mixed_cost(best[2], best[c], kPi), 1e-9);
  EXPECT_LT(b[0][3], 0);
  EXPECT_GT(b[0][1], 0);
}

TEST(ModelEmission, ShortParameterVectorsGiveZeroCosts) {
  Matrix<double> l(2, 5, 7.0), b(2, 5, 7.0);
  ComputeLogLikelihood(vec({0.3, -0.4}), vec({-2, -0.5, 0, 0.3}), kSds, kBafSds, vec({0.5, 0.1}),
                       kPi, kPi0, 0.5, l, b);
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(l[i][c], 0);
      EXPECT_EQ(b[i][c], 0);
    }
}

// Two models of the same parameters, the second keeping what it computed.
struct FreshAndKept {
  EmissionModel fresh, kept;
  bool ready = false;
  FreshAndKept() {
    const Vector<double> baf_sds = vec({0.03, 0.05, 0.04, 0.06, 0.05});
    ready = fresh.init(kMeans, kSds, baf_sds, kPi, kPi0) && kept.init(kMeans, kSds, baf_sds, kPi, kPi0);
    kept.use_memory();
  }
};

// The densities and costs kept for BAF and LRR values met before are the
// ones taken anew, bit for bit, whichever values share a slot; and the
// marker costs built on them too, in both BAF forms. The seven densities are
// those of the genotypes the others share.
TEST(ModelEmission, KeptDensitiesAndCostsAreTheSame) {
  FreshAndKept models;
  ASSERT_TRUE(models.ready);
  EmissionModel& fresh = models.fresh;
  EmissionModel& kept = models.kept;
  unsigned seed = 99;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 100000;
  };
  for (int i = 0; i < 200000; ++i) {
    // Four-decimal values repeat; others (and the bounds) are met once.
    const double x = i % 7 == 0 ? next() / 99999.0 : i % 11 == 0 ? (i % 2 ? 0.0 : 1.0)
                                                                 : (next() % 10001) / 10000.0;
    double a[7], b[7];
    fresh.baf_densities(x, a);
    kept.baf_densities(x, b);
    ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << x;
    // An LRR that is not a number is never kept: it would match an empty slot.
    const double lrr[3] = {0.01 * (i % 50) - 0.25, i % 13 ? -0.4 : std::nan(""),
                           (next() % 3000) / 1000.0 - 1.5};
    const double baf[3] = {x, 1 - x, 0.5};
    double lrr_a[15], baf_a[15], lrr_b[15], baf_b[15];
    for (int baf_max : {0, 1}) {
      fresh.costs(lrr, baf, 3, baf_max, 0.3, lrr_a, baf_a);
      kept.costs(lrr, baf, 3, baf_max, 0.3, lrr_b, baf_b);
      ASSERT_EQ(std::memcmp(lrr_a, lrr_b, sizeof lrr_a), 0) << x;
      ASSERT_EQ(std::memcmp(baf_a, baf_b, sizeof baf_a), 0) << x;
    }
  }
  EXPECT_TRUE(kept.keeps_lrr());
  EXPECT_TRUE(kept.keeps_baf());
  static const int kGenotype[7][2] = {{1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 1}, {4, 3}};
  double d[7];
  kept.baf_densities(0.37, d);
  for (int i = 0; i < 7; ++i) {
    const int c = kGenotype[i][0], b = kGenotype[i][1];
    EXPECT_NEAR(d[i], std::exp(-ComputeProbBAF(0.37, kept.baf_sd[c][b], c, b)), 1e-15) << i;
  }
  EXPECT_EQ(kept.baf_sd[4][2], kept.baf_sd[2][1]);
  EXPECT_EQ(kept.baf_sd[3][0], kept.baf_sd[1][0]);
  EXPECT_EQ(kept.baf_sd[4][4], kept.baf_sd[1][1]);
}

// Values of full precision rarely come again: after its trial a memory that
// found too few of them is no longer looked in, and the costs stay the bits
// taken anew, before, at and after the switch.
TEST(ModelEmission, MemoriesOfNoUseAreLeft) {
  FreshAndKept models;
  ASSERT_TRUE(models.ready);
  EmissionModel& fresh = models.fresh;
  EmissionModel& kept = models.kept;
  std::mt19937_64 rng(5);
  std::normal_distribution<double> lrr_noise(0, 0.2);
  std::uniform_real_distribution<double> uniform(0, 1);
  for (int i = 0; i < 30000; ++i) {
    // The first markers repeat four-decimal values, the later ones do not.
    const bool rounded = i < 2000;
    double lrr[2], baf[2];
    for (int j = 0; j < 2; ++j) {
      lrr[j] = rounded ? std::round(lrr_noise(rng) * 1e4) / 1e4 : lrr_noise(rng);
      baf[j] = rounded ? std::round(uniform(rng) * 1e4) / 1e4 : uniform(rng);
    }
    double lrr_a[10], baf_a[10], lrr_b[10], baf_b[10];
    fresh.costs(lrr, baf, 2, 0, 0.4, lrr_a, baf_a);
    kept.costs(lrr, baf, 2, 0, 0.4, lrr_b, baf_b);
    ASSERT_EQ(std::memcmp(lrr_a, lrr_b, sizeof lrr_a), 0) << i;
    ASSERT_EQ(std::memcmp(baf_a, baf_b, sizeof baf_a), 0) << i;
  }
  EXPECT_FALSE(kept.keeps_lrr());
  EXPECT_FALSE(kept.keeps_baf());
}

}  // namespace
