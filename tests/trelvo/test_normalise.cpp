// Sample normalisation: gap filling, centring, the two probe groups, their
// robust spreads and the final scaling; every expected number worked out by
// hand from the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MarkerMapView.h"
#include "SampleLoader.h"
#include "MatrixFile.h"

namespace {

const double M = -1000;

struct Normalised {
  Vector<double> figures;
  std::string report;
};

Normalised normalise(SampleLoader& in, const std::vector<double>& lrr, const std::vector<int>& cn) {
  in.LRR.resize(static_cast<int>(lrr.size()), 0.0);
  in.CNProbe.resize(static_cast<int>(cn.size()), 0);
  for (size_t i = 0; i < lrr.size(); ++i) in.LRR[static_cast<int>(i)] = lrr[i];
  for (size_t i = 0; i < cn.size(); ++i) in.CNProbe[static_cast<int>(i)] = cn[i];
  testing::internal::CaptureStderr();
  Vector<double> figures = in.Normalization_Single_lasso_RS_CNV();
  return {figures, testing::internal::GetCapturedStderr()};
}

struct FillCase {
  const char* label;
  std::vector<double> lrr;
  // After gap filling and centring, before the scaling: recovered from the
  // scaled values through the returned medians and spreads.
  std::vector<double> filled;
};

TEST(Normalisation, FillsGapsAndCentres) {
  const std::vector<FillCase> cases = {
      // median of (-1000, 0.2, 0.4) is 0.2; position 0 takes 0.2
      {"leading gap", {M, 0.2, 0.4}, {0, 0, 0.2}},
      // median 0.1; leading 0.5 is copied before centring
      {"leading gap, longer", {M, 0.5, 0.1, 0.3}, {0.4, 0.4, 0, 0.2}},
      // median 0.1; the gap takes the mean of its centred neighbours
      {"single gap", {0.1, M, 0.3}, {0, 0.1, 0.2}},
      // median 0.3; gaps at 2 and 4 share the value at 3
      {"two gaps", {0.2, 0.4, M, 0.6, M, 0.8, 0.3}, {-0.1, 0.1, 0.2, 0.3, 0.4, 0.5, 0}},
      // median 0.1; the last marker takes 0.3 uncentred, the gap before it
      // is never visited and stays missing
      {"trailing gap", {0.1, 0.5, 0.3, M, M}, {0, 0.4, 0.2, M, 0.3}},
      // median 0.1; exactly -100 is neither valid nor missing: it is not
      // centred and opens no gap
      {"value of exactly -100", {0.1, -100, 0.3}, {0, -100, 0.2}},
      // median -100 (rank 1 of -1000, -100, 0.1, 0.5); a -100 inside a gap
      // neither ends it nor escapes the fill
      {"-100 inside a gap", {0.1, M, -100, 0.5}, {100.1, 100.3, 100.3, 100.5}},
      // median -1000 (rank 0 of two); the trailing search never looks at
      // position 0, so the last marker stays missing
      {"trailing search stops at position 1", {0.3, M}, {1000.3, M}},
      // median -1000: no valid value to fill from, nothing changes
      {"all missing", {M, M, M}, {M, M, M}},
  };
  for (const FillCase& c : cases) {
    MarkerMapView map;
    SampleLoader in(map);
    const int n = static_cast<int>(c.lrr.size());
    Normalised r = normalise(in, c.lrr, std::vector<int>(c.lrr.size(), 0));
    const double m = r.figures[0], s = r.figures[2];
    for (int l = 0; l < n; ++l)
      EXPECT_NEAR(in.LRR[l] * s / 0.16 + m, c.filled[l], 1e-9) << c.label << " at " << l;
  }
}

TEST(Normalisation, LeadingGapExampleInFull) {
  MarkerMapView map;
  SampleLoader in(map);
  Normalised r = normalise(in, {M, 0.2, 0.4}, {0, 0, 0});
  // SNP group (0, 0, 0.2): median 0; ranks 1 and 2 lie strictly between
  // 0.003 and 2.997, so the spread is sqrt((0 + 0.04) / 2).
  const double s = std::sqrt(0.02);
  EXPECT_DOUBLE_EQ(r.figures[0], 0);
  EXPECT_DOUBLE_EQ(r.figures[2], s);
  // No copy-number probes: that group reads as centre 0, spread 1.
  EXPECT_DOUBLE_EQ(r.figures[1], 0);
  EXPECT_DOUBLE_EQ(r.figures[3], 1);
  EXPECT_EQ(r.report, "\nMedian: RS 0  CNV 0\tStd: RS 0.141421  CNV 1");
  EXPECT_NEAR(in.LRR[0], 0, 1e-12);
  EXPECT_NEAR(in.LRR[1], 0, 1e-12);
  EXPECT_NEAR(in.LRR[2], 0.16 * 0.2 / s, 1e-12);
}

TEST(Normalisation, CopyNumberProbesFormTheirOwnGroup) {
  MarkerMapView map;
  SampleLoader in(map);
  // Median 0.2; centred -0.2, 1.1, 0, -0.1, 0.1. The copy-number probe at 1
  // (1.1 squared is 1.21) stays out of its group but is still scaled.
  // SNP group (-0.2, 0): median -0.2, spread 0.2 (only rank 1 counts).
  // Copy-number group (-0.1, 0.1): median -0.1, spread 0.2.
  Normalised r = normalise(in, {0.0, 1.3, 0.2, 0.1, 0.3}, {0, 1, 0, 1, 1});
  EXPECT_NEAR(r.figures[0], -0.2, 1e-12);
  EXPECT_NEAR(r.figures[1], -0.1, 1e-12);
  EXPECT_NEAR(r.figures[2], 0.2, 1e-12);
  EXPECT_NEAR(r.figures[3], 0.2, 1e-12);
  EXPECT_EQ(r.report, "\nMedian: RS -0.2  CNV -0.1\tStd: RS 0.2  CNV 0.2");
  const std::vector<double> expected = {0, 0.96, 0.16, 0, 0.16};
  for (int l = 0; l < 5; ++l) EXPECT_NEAR(in.LRR[l], expected[l], 1e-12) << l;
}

TEST(Normalisation, SamplesWithoutAUsableSpread) {
  {
    // All missing: every deviation is 0, so the spread is 1 (bad quality).
    MarkerMapView map;
    SampleLoader in(map);
    Normalised r = normalise(in, {M, M, M}, {0, 0, 0});
    EXPECT_DOUBLE_EQ(r.figures[0], M);
    EXPECT_DOUBLE_EQ(r.figures[2], 1);
    EXPECT_EQ(r.report, "\nMedian: RS -1000  CNV 0\tStd: RS 1  CNV 1");
  }
  {
    // One marker: no deviation lies strictly inside the rank bounds.
    MarkerMapView map;
    SampleLoader in(map);
    Normalised r = normalise(in, {0.5}, {0});
    EXPECT_DOUBLE_EQ(r.figures[0], 0);
    EXPECT_TRUE(std::isnan(r.figures[2]));
    EXPECT_EQ(r.report.substr(0, 15), "\nMedian: 0\tStd:");
  }
  {
    // A copy-number group of one value: its probes are scaled by 1, never
    // turned into values that are not numbers.
    MarkerMapView map;
    SampleLoader in(map);
    Normalised r = normalise(in, {0.1, 0.3, 0.5, 0.2}, {0, 0, 0, 1});
    EXPECT_DOUBLE_EQ(r.figures[3], 1);
    EXPECT_FALSE(std::isnan(in.LRR[3]));
  }
  {
    // No markers at all.
    MarkerMapView map;
    SampleLoader in(map);
    Normalised r = normalise(in, {}, {});
    EXPECT_EQ(r.figures.size(), 4);
    EXPECT_DOUBLE_EQ(r.figures[2], 1);
  }
}

TEST(Normalisation, Stand5DropsTheOuterTenthOfAPerCent) {
  MarkerMapView map;
  SampleLoader in(map);
  // 1000 deviations 0..999 in scrambled order: ranks 2 to 998 count.
  Vector<double> values(1000, 0.0);
  for (int i = 0; i < 1000; ++i) values[i] = (i * 7919) % 1000;
  double sum = 0;
  for (int v = 2; v <= 998; ++v) sum += double(v) * v;
  EXPECT_NEAR(in.stand5(values, 0.0), std::sqrt(sum / 997), 1e-9);
  EXPECT_EQ(values[1], 919);  // the values are left alone

  // Deviations measured from the centre: 10 + i around 10 is the same.
  for (int i = 0; i < 1000; ++i) values[i] += 10;
  EXPECT_NEAR(in.stand5(values, 10.0), std::sqrt(sum / 997), 1e-9);

  Vector<double> flat(5, 3.0);
  EXPECT_DOUBLE_EQ(in.stand5(flat, 3.0), 1.0);
}

// The spread computed straight from the ranks, term by term in index order.
double spread_by_ranks(const Vector<double>& values, double centre) {
  const int n = values.size();
  Vector<double> d(n, 0.0);
  for (int i = 0; i < n; ++i) d[i] = values[i] - centre;
  Vector<double> sorted(d);
  Vector<int> r = qrank(sorted);
  double sum = 0;
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (r[i] > 0.001 * n && r[i] < 0.999 * n) sum += d[i] * d[i], ++count;
  double s = std::sqrt(sum / count);
  return s == 0.0 ? 1.0 : s;
}

TEST(Normalisation, Stand5AgreesBitForBitWithAFullRanking) {
  // Many ties at the rank bounds, sizes around the bounds' steps, and a few
  // values that are not numbers.
  MarkerMapView map;
  SampleLoader in(map);
  unsigned seed = 12345;
  auto next = [&]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int n : {1, 2, 3, 999, 1000, 1001, 2500, 4003}) {
    for (int variant = 0; variant < 3; ++variant) {
      Vector<double> values(n, 0.0);
      for (int i = 0; i < n; ++i) {
        values[i] = variant == 0 ? (next() % 2001) / 1000.0 - 1   // few ties
                    : variant == 1 ? double(next() % 5)           // all ties
                                   : (next() % 200) / 10.0;
        if (variant == 2 && next() % 1000 == 0) values[i] = std::nan("");
      }
      const double centre = 0.25;
      const double fast = in.stand5(values, centre);
      const double reference = spread_by_ranks(values, centre);
      if (std::isnan(reference)) {
        EXPECT_TRUE(std::isnan(fast)) << n << " " << variant;
      } else {
        EXPECT_EQ(fast, reference) << n << " " << variant;
      }
    }
  }
}

}  // namespace
