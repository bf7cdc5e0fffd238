// The GC-wave adjustment (GcAdjust.h) on hand-made samples whose GC trend is
// known: the curve is found, the waves go (the waviness factor falls), the
// sample's level and its CNVs stay, and markers without a GC value or a
// measured LRR are left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GcAdjust.h"
#include "SampleQuality.h"

namespace {

const double kNaN = std::nan("");
const double kTwoPi = 6.283185307179586;

// One chromosome of n markers 10 kb apart with a GC fraction of 0.4 plus a
// wave of 1.3 Mb; the sample's LRR a deterministic noise of spread about
// 0.03 plus `linear` and `quadratic` times the GC deviation from 0.4.
struct Sample {
  int n;
  Vector<double> lrr, gc, baf;
  Vector<int> cn, start;
  Vector<int> positions[23];
  Sample(int markers, double linear, double quadratic) : n(markers), lrr(n, 0.0), gc(n, 0.0), baf(n, 0.5),
                                                          cn(n, 0), start(24, n) {
    for (int c = 0; c <= 1; ++c) start[c] = 0;
    positions[1].resize(n, 0);
    for (int g = 0; g < n; ++g) {
      positions[1][g] = 10000 * (g + 1);
      gc[g] = 0.4 + 0.1 * std::sin(kTwoPi * positions[1][g] / 1.3e6);
      const double x = gc[g] - 0.4;
      const double noise = 0.05 * std::sin(g * 2.399963) * std::cos(g * 0.7548);
      lrr[g] = noise + linear * x + quadratic * x * x;
    }
  }
  double wf() const { return measure_sample_quality(lrr, baf, cn, start, positions).wf; }
};

TEST(GcAdjust, ACurveWithoutNoiseIsTakenOutExactly) {
  // A curve of GC alone: 0.3 LRR per 0.1 of GC and a bend; nothing but the
  // curve's mean is left.
  Sample s(3000, 3.0, 20.0);
  for (int g = 0; g < s.n; ++g) {
    const double x = s.gc[g] - 0.4;
    s.lrr[g] = 0.05 + 3.0 * x + 20.0 * x * x;
  }
  double mean = 0;
  for (int g = 0; g < s.n; ++g) mean += s.lrr[g];
  mean /= s.n;
  const GcAdjustment a = adjust_for_gc(s.lrr, s.gc);
  ASSERT_TRUE(a.fitted);
  EXPECT_EQ(a.adjusted, 3000);
  EXPECT_NEAR(a.centre, 0.4, 1e-3);
  // Rounded to four decimals.
  for (int g = 0; g < s.n; ++g) ASSERT_NEAR(s.lrr[g], mean, 0.5e-4 + 1e-12) << g;
  for (int g = 0; g < s.n; ++g) ASSERT_EQ(s.lrr[g], std::round(s.lrr[g] * 1e4) / 1e4) << g;
  // The curve about the GC centre: its slope there and its bend.
  EXPECT_NEAR(a.quadratic, 20.0, 1e-6);
  EXPECT_NEAR(a.linear, 3.0 + 2 * 20.0 * (a.centre - 0.4), 1e-6);
  EXPECT_GT(a.correlation, 0.9);  // the bend is uncorrelated with GC
}

TEST(GcAdjust, WavesGoWhileTheLevelAndACnvStay) {
  for (const double linear : {3.0, -3.0}) {
    Sample s(3000, linear, 0.0);
    // A deletion over markers 1000..1059.
    for (int g = 1000; g < 1060; ++g) s.lrr[g] -= 0.6;
    const Vector<double> before = s.lrr;
    const double wf_before = s.wf();
    const GcAdjustment a = adjust_for_gc(s.lrr, s.gc);
    ASSERT_TRUE(a.fitted) << linear;
    EXPECT_LT(a.markers, 3000) << "the deletion's markers are left out of the second fit";
    EXPECT_GE(a.markers, 2900);
    EXPECT_NEAR(a.linear, linear, 0.05);
    EXPECT_EQ(a.correlation > 0, linear > 0);
    const double wf_after = s.wf();
    EXPECT_GT(wf_before, 0.05) << linear;
    EXPECT_LT(wf_after, 0.02) << linear;
    // The sample's mean stays; the deletion stays 0.6 below its neighbours'
    // adjusted level.
    double mean_before = 0, mean_after = 0, in_deletion = 0, around = 0;
    for (int g = 0; g < s.n; ++g) mean_before += before[g], mean_after += s.lrr[g];
    EXPECT_NEAR(mean_before / s.n, mean_after / s.n, 0.5e-4);
    for (int g = 1000; g < 1060; ++g) in_deletion += s.lrr[g] / 60;
    for (int g = 900; g < 1000; ++g) around += s.lrr[g] / 200;
    for (int g = 1060; g < 1160; ++g) around += s.lrr[g] / 200;
    EXPECT_NEAR(in_deletion - around, -0.6, 0.05) << linear;
  }
}

TEST(GcAdjust, MarkersWithoutGcOrLrrAreLeftAlone) {
  Sample s(2000, 3.0, 0.0);
  s.gc[10] = kNaN;
  s.lrr[20] = -1000;
  Vector<double> shorter(1500, 0.0);  // a GC table shorter than the sample
  for (int g = 0; g < 1500; ++g) shorter[g] = s.gc[g];
  shorter[10] = kNaN;
  const Vector<double> before = s.lrr;
  const GcAdjustment a = adjust_for_gc(s.lrr, shorter);
  ASSERT_TRUE(a.fitted);
  EXPECT_EQ(a.adjusted, 1498);
  EXPECT_EQ(s.lrr[10], before[10]);
  EXPECT_EQ(s.lrr[20], -1000);
  for (int g = 1500; g < 2000; ++g) ASSERT_EQ(s.lrr[g], before[g]) << g;
  EXPECT_NE(s.lrr[0], before[0]);
}

TEST(GcAdjust, NoFitLeavesTheSampleAsItIs) {
  struct Case {
    const char* label;
    int markers;
    bool flat_gc;
  };
  const Case cases[] = {{"too few markers", static_cast<int>(kGcFitMarkers) - 1, false},
                        {"one GC value for all", 500, true}};
  for (const Case& c : cases) {
    Sample s(c.markers, 3.0, 0.0);
    if (c.flat_gc) s.gc.set(0.45);
    const Vector<double> before = s.lrr;
    const GcAdjustment a = adjust_for_gc(s.lrr, s.gc);
    EXPECT_FALSE(a.fitted) << c.label;
    EXPECT_EQ(a.adjusted, 0) << c.label;
    for (int g = 0; g < s.n; ++g) ASSERT_EQ(s.lrr[g], before[g]) << c.label;
  }
}

}  // namespace
