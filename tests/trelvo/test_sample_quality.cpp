// A sample's quality figures (SampleQuality.h) on small hand-computed
// samples, the marks of figures outside their limits, and the noise figure
// of the quality gate against the SNP-probe spread on samples with large CNVs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "MarkerMapView.h"
#include "MemberReport.h"
#include "SampleLoader.h"
#include "SampleQuality.h"

namespace {

const double kNaN = std::nan("");

// A genome of up to three chromosomes given marker by marker.
struct Genome {
  std::vector<int> chromosome, position, cn_probe;
  std::vector<double> lrr, baf;
  void add(int c, int pos, double l, double b, int cn = 0) {
    chromosome.push_back(c);
    position.push_back(pos);
    lrr.push_back(l);
    baf.push_back(b);
    cn_probe.push_back(cn);
  }
  SampleQuality measure() const {
    const int n = static_cast<int>(lrr.size());
    Vector<double> l(n, 0.0), b(n, 0.0);
    Vector<int> cn(n, 0), start(24, 0);
    Vector<int> positions[23];
    for (int g = 0; g < n; ++g) {
      l[g] = lrr[g];
      b[g] = baf[g];
      cn[g] = cn_probe[g];
    }
    // Markers come chromosome by chromosome.
    for (int c = 1; c <= 22; ++c) {
      int count = 0;
      for (int g = 0; g < n; ++g) count += chromosome[g] == c;
      start[c + 1] = start[c] + count;
      positions[c].resize(count, 0);
      for (int g = start[c]; g < start[c] + count; ++g) positions[c][g - start[c]] = position[g];
    }
    start[23] = n;
    return measure_sample_quality(l, b, cn, start, positions);
  }
};

void expect_figure(double actual, double expected, const char* what) {
  if (std::isnan(expected)) EXPECT_TRUE(std::isnan(actual)) << what << " " << actual;
  else EXPECT_NEAR(actual, expected, 1e-9) << what;
}

TEST(SampleQuality, FiguresOfAHandComputedSample) {
  Genome g;
  // Chromosome 1: SNP probes, a copy-number probe and a missing marker.
  g.add(1, 100, 0.1, 0.5);
  g.add(1, 200, -0.1, 0.22);  // between the clusters: drifting
  g.add(1, 300, 0.3, 1.0);
  g.add(1, 400, 0.5, 2.0, 1);  // copy-number probe: LRR only
  g.add(1, 500, -1000, 0.0);   // missing
  g.add(1, 600, 0.2, 0.6);
  // Chromosome 2: one SNP probe; no difference runs across chromosomes.
  g.add(2, 100, 0.2, 0.0);
  const SampleQuality q = g.measure();
  // Measured LRR 0.1 -0.1 0.3 0.5 0.2 0.2: mean 0.2, squared deviations
  // 0.01 0.09 0.01 0.09 0 0, sum 0.2 over 5.
  expect_figure(q.lrr_mean, 0.2, "lrr_mean");
  expect_figure(q.lrr_sd, 0.2, "lrr_sd");
  // SNP-probe differences on chromosome 1: 0.2 0.4 0.1, median 0.2.
  expect_figure(q.snp_lrr_dlrs, 1.4826 * 0.2 / std::sqrt(2.0), "snp_lrr_dlrs");
  // Heterozygous band: 0.5 and 0.6.
  expect_figure(q.baf_mean, 0.55, "baf_mean");
  expect_figure(q.baf_sd, std::sqrt(0.005), "baf_sd");
  // One of five SNP probes (0.5 0.22 1.0 0.6 0.0) between the clusters.
  expect_figure(q.baf_drift, 0.2, "baf_drift");
  // No window of 1 Mb holds 10 markers.
  expect_figure(q.wf, kNaN, "wf");
}

TEST(SampleQuality, WavinessFromTheMediansOfWindowsOfOneMb) {
  Genome g;
  // Chromosome 1: windows 0, 1 and 2 of ten markers each, at 0.2, 0, -0.2.
  const double level[3] = {0.2, 0.0, -0.2};
  for (int i = 0; i < 30; ++i) g.add(1, 50000 + 100000 * i, level[i / 10], 0.5);
  // Chromosome 2: window 5 of ten markers at 0.3; window 7 of only nine,
  // at 5, is left out.
  for (int i = 0; i < 10; ++i) g.add(2, 5000000 + 50000 * i, 0.3, 0.0);
  for (int i = 0; i < 9; ++i) g.add(2, 7000000 + 50000 * i, 5.0, 1.0);
  const SampleQuality q = g.measure();
  // Window medians 0.2 0 -0.2 0.3, their median 0.1; deviations 0.1 0.1
  // 0.3 0.2, median 0.15. (With the window of nine: 0.2.)
  expect_figure(q.wf, 0.15, "wf");

  // Two windows are too few.
  Genome two;
  for (int i = 0; i < 20; ++i) two.add(1, 50000 + 100000 * i, level[i / 10], 0.5);
  expect_figure(two.measure().wf, kNaN, "wf of two windows");
}

TEST(SampleQuality, NothingMeasuredGivesNoFigure) {
  Genome g;
  for (int i = 0; i < 12; ++i) g.add(1, 1000 * i, -1000, 0.0);
  const SampleQuality q = g.measure();
  for (double figure : {q.snp_lrr_dlrs, q.lrr_mean, q.lrr_sd, q.baf_mean, q.baf_sd, q.baf_drift, q.wf})
    EXPECT_TRUE(std::isnan(figure)) << figure;
  EXPECT_EQ(quality_outside(q, QualityLimits()), "pass");
}

TEST(SampleQuality, FiguresOutsideTheLimitsAreNamed) {
  struct Case {
    double lrr_sd, baf_drift, wf;
    QualityLimits limits;
    const char* expected;
  };
  const QualityLimits usual;
  QualityLimits loose;
  loose.lrr_sd = 0.4;
  loose.baf_drift = 0.05;
  loose.wf = 0.1;
  const Case cases[] = {
      {0.25, 0.005, 0.03, usual, "pass"},
      {0.3, 0.01, 0.05, usual, "pass"},  // at the limits
      {0.31, 0.005, 0.03, usual, "lrr_sd"},
      {0.2, 0.02, -0.06, usual, "baf_drift,wf"},
      {0.35, 0.02, 0.08, usual, "lrr_sd,baf_drift,wf"},
      {0.35, 0.02, 0.08, loose, "pass"},
      {kNaN, kNaN, kNaN, usual, "pass"},
  };
  for (const Case& c : cases) {
    SampleQuality q;
    q.lrr_sd = c.lrr_sd;
    q.baf_drift = c.baf_drift;
    q.wf = c.wf;
    EXPECT_EQ(quality_outside(q, c.limits), c.expected) << c.lrr_sd << " " << c.baf_drift << " " << c.wf;
  }
}

// A sample of three chromosomes of 10000 SNP probes with noise of the given
// spread, and optionally large CNVs: a homozygous deletion of 300 markers and
// a duplication of 600 (famsim's LRR levels and spreads).
struct NoiseCase {
  const char* what;
  double noise;
  bool cnvs;
};

void noisy_sample(const NoiseCase& c, MarkerMapView& in, Vector<double>& lrr, Vector<double>& baf,
                  Vector<int>& cn_probe) {
  const int per_chromosome = 10000, n = 3 * per_chromosome;
  in.ChrMarkerNum.resize(23, 0);
  for (int k = 1; k <= 3; ++k) {
    in.ChrMarkerNum[k] = per_chromosome;
    in.MarkerPos[k].resize(per_chromosome, 0);
    for (int i = 0; i < per_chromosome; ++i) in.MarkerPos[k][i] = 6500 * (i + 1);
  }
  in.SetChrStart();
  lrr.resize(n, 0.0);
  baf.resize(n, 0.5);
  cn_probe.resize(n, 0);
  std::mt19937 random(7);
  std::normal_distribution<double> z(0.0, 1.0);
  for (int g = 0; g < n; ++g) {
    double mean = 0, sd = c.noise;
    if (c.cnvs && g >= 2000 && g < 2300) mean = -3.53, sd = 1.33;
    if (c.cnvs && g >= 15000 && g < 15600) mean = 0.40, sd = 0.21;
    lrr[g] = mean + sd * z(random);
    baf[g] = g % 2 ? 0.5 : 0.0;
  }
}

TEST(SampleQuality, ASamplesOwnCnvsBarelyRaiseItsNoiseFigure) {
  const NoiseCase cases[] = {
      {"no CNVs", 0.16, false},
      {"large CNVs", 0.16, true},
      {"noisy, no CNVs", 0.45, false},
  };
  double spread[3], dlrs[3];
  for (int k = 0; k < 3; ++k) {
    MarkerMapView map;
    SampleLoader in(map);
    Vector<double> lrr, baf;
    Vector<int> cn_probe;
    noisy_sample(cases[k], map, lrr, baf, cn_probe);
    dlrs[k] = in.MeasureSample(lrr, baf, cn_probe).snp_lrr_dlrs;
    std::FILE* sink = std::tmpfile();
    spread[k] = SampleLoader::NormaliseSample(lrr, cn_probe, sink)[2];
    std::fclose(sink);
  }
  // Without CNVs both figures are the LRR's spread, so 0.35 means the same.
  EXPECT_NEAR(dlrs[0], 0.16, 0.01);
  EXPECT_NEAR(dlrs[0] / spread[0], 1.0, 0.05);
  EXPECT_NEAR(dlrs[2], 0.45, 0.02);
  EXPECT_NEAR(dlrs[2] / spread[2], 1.0, 0.05);
  // The CNVs put the spread over all SNP probes past the gate; the noise
  // figure stays near the noise.
  EXPECT_GE(spread[1], 0.35);
  EXPECT_LT(dlrs[1], 0.18);
  EXPECT_GE(dlrs[2], 0.35);
}

// A calls line of a family of four with the given place and copy numbers.
std::string calls_line(int chromosome, int first, int last, const std::vector<int>& cn) {
  std::string line = std::to_string(chromosome) + "\t" + std::to_string(first) + "\t" + std::to_string(last) +
                     "\t" + std::to_string(last - first + 1) + "\t100\t200\t101\trs1\trs2\t 1 2 3 4 1 3 1 4" +
                     "\t1\t1\t1\t1\t2\t2";
  for (int c : cn) line += "\t" + std::to_string(c);
  return line + "\t500\n";
}

TEST(MemberCalls, TouchingPiecesOfOneCopyNumberAreOneCall) {
  MemberReport in;
  in.StartCounting(4);
  // The father's deletion runs over two share stretches (one call), then
  // comes back after a gap, on chromosome 2 as a gain and then a loss right
  // after it; the first child shares the first piece only, the second child
  // has a call of its own in the second piece.
  in.CountMemberCalls(calls_line(1, 10, 20, {1, 2, 1, 2}) + calls_line(1, 21, 30, {1, 2, 1, 1}));
  in.CountMemberCalls(calls_line(1, 40, 50, {1, 2, 2, 2}));
  in.CountMemberCalls(calls_line(2, 51, 60, {3, 2, 2, 2}) + calls_line(2, 61, 70, {1, 2, 2, 2}));
  ASSERT_EQ(in.MemberCalls.size(), 4u);
  EXPECT_EQ(in.MemberCalls[0], 4);
  EXPECT_EQ(in.MemberCalls[1], 0);
  EXPECT_EQ(in.MemberCalls[2], 1);
  EXPECT_EQ(in.MemberCalls[3], 1);
}

}  // namespace
