// famsim's sample-quality options: a BAF noise factor of its own and a share
// of missing values, as the change-penalty calibration asks for them, and
// one member with extra LRR noise, as the quality gate's tests ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Famsim.h"
#include "SimSettings.h"
#include "ToolTestUtil.h"

namespace {

using tooltest::data_lines;
using tooltest::read_file;
using tooltest::TempDir;
using tooltest::words;

struct SampleFigures {
  double missing_share = 0;
  double het_baf_spread = 0;  // 1.4826 x median |BAF - 0.5| of SNP probes in 0.25..0.75
};

SampleFigures sample_figures(const std::string& path) {
  std::vector<std::string> lines = data_lines(path);
  int missing = 0, values = 0;
  std::vector<double> deviations;
  for (size_t i = 1; i < lines.size(); ++i) {  // line 0 holds the column titles
    const std::vector<std::string> w = words(lines[i]);
    ++values;
    if (w[1] == "NaN") {
      EXPECT_EQ(w[2], "NaN") << lines[i];
      ++missing;
      continue;
    }
    const double baf = std::stod(w[1]);
    if (w[0].rfind("rs", 0) == 0 && baf > 0.25 && baf < 0.75)
      deviations.push_back(std::fabs(baf - 0.5));
  }
  SampleFigures f;
  f.missing_share = static_cast<double>(missing) / values;
  std::nth_element(deviations.begin(), deviations.begin() + deviations.size() / 2,
                   deviations.end());
  f.het_baf_spread = 1.4826 * deviations[deviations.size() / 2];
  return f;
}

TEST(FamsimQuality, OptionsAreRead) {
  famsim::SimSettings s;
  std::string error;
  ASSERT_EQ(
      famsim::parse_arguments({"--noise", "1.4", "--baf-noise=2", "--missing", "0.25", "--out", "d"}, s, error),
      famsim::ParseResult::Run)
      << error;
  EXPECT_DOUBLE_EQ(s.noise, 1.4);
  EXPECT_DOUBLE_EQ(s.baf_factor(), 2);
  EXPECT_DOUBLE_EQ(s.missing_rate, 0.25);

  famsim::SimSettings d;
  ASSERT_EQ(famsim::parse_arguments({"--noise", "1.4", "--out", "d"}, d, error), famsim::ParseResult::Run);
  EXPECT_DOUBLE_EQ(d.baf_factor(), 1.4) << "without --baf-noise the BAF follows --noise";
  EXPECT_DOUBLE_EQ(d.missing_rate, 0);

  const std::vector<std::vector<std::string>> rejected = {
      {"--baf-noise", "0.05"}, {"--baf-noise", "x"}, {"--missing", "0.6"}, {"--missing", "-0.1"}};
  for (const auto& args : rejected) {
    famsim::SimSettings r;
    EXPECT_EQ(famsim::parse_arguments(args, r, error), famsim::ParseResult::Error) << args[0];
    EXPECT_NE(error.find(args[0]), std::string::npos) << error;
  }
}

// Missing values appear as NaN pairs at about the asked share; the BAF
// spread of heterozygous SNPs (0.035 at factor 1) follows --baf-noise while
// the LRR means of the parameter file still follow --noise alone.
TEST(FamsimQuality, MissingValuesAndBafNoiseInTheFiles) {
  TempDir plain, noisy;
  famsim::SimSettings s = tooltest::family_settings(5, 1, 1, 6000, plain.str());
  tooltest::set_cnv_counts(s, 0, 0);
  ASSERT_EQ(famsim::run_famsim(s), 0);
  s.out_dir = noisy.str();
  s.baf_noise = 2;
  s.missing_rate = 0.2;
  ASSERT_EQ(famsim::run_famsim(s), 0);

  EXPECT_EQ(read_file(noisy.file("parameters.txt")),
            "-3.53 -0.66 0 0.4 0.68\n1.33 0.28 0.16 0.21 0.19\n0.032 0.07 0.08 0.09 0.09\n");
  for (const char* id : {"FAM1_father", "FAM1_mother", "FAM1_child1"}) {
    const SampleFigures p = sample_figures(plain.file(std::string("samples/") + id + ".txt"));
    const SampleFigures n = sample_figures(noisy.file(std::string("samples/") + id + ".txt"));
    EXPECT_EQ(p.missing_share, 0) << id;
    EXPECT_NEAR(n.missing_share, 0.2, 0.02) << id;
    EXPECT_NEAR(p.het_baf_spread, 0.035, 0.004) << id;
    EXPECT_NEAR(n.het_baf_spread, 0.070, 0.007) << id;
  }
}

// The noisy member's LRR values are the plain run's plus noise of the asked
// spread; every other value of every member is as in the plain run.
TEST(FamsimQuality, OneNoisyMember) {
  famsim::SimSettings parsed;
  std::string error;
  ASSERT_EQ(famsim::parse_arguments({"--noisy-member", "3", "--noisy-sd=0.5", "--out", "d"}, parsed,
                                    error),
            famsim::ParseResult::Run)
      << error;
  EXPECT_EQ(parsed.noisy_member, 3);
  EXPECT_DOUBLE_EQ(parsed.noisy_lrr_sd, 0.5);
  famsim::SimSettings usual;
  ASSERT_EQ(famsim::parse_arguments({"--out", "d"}, usual, error), famsim::ParseResult::Run);
  EXPECT_EQ(usual.noisy_member, 0);
  EXPECT_DOUBLE_EQ(usual.noisy_lrr_sd, 0.4);

  TempDir plain, noisy;
  famsim::SimSettings s = tooltest::family_settings(9, 1, 1, 6000, plain.str());
  ASSERT_EQ(famsim::run_famsim(s), 0);
  s.out_dir = noisy.str();
  s.noisy_member = 3;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  for (const char* id : {"FAM1_father", "FAM1_mother"})
    EXPECT_EQ(read_file(plain.file(std::string("samples/") + id + ".txt")),
              read_file(noisy.file(std::string("samples/") + id + ".txt")))
        << id;
  const std::vector<std::string> p = data_lines(plain.file("samples/FAM1_child1.txt"));
  const std::vector<std::string> n = data_lines(noisy.file("samples/FAM1_child1.txt"));
  ASSERT_EQ(p.size(), n.size());
  double sum = 0, squares = 0;
  for (size_t i = 1; i < p.size(); ++i) {
    const std::vector<std::string> a = words(p[i]), b = words(n[i]);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]) << "the BAF stays";
    const double extra = std::stod(b[2]) - std::stod(a[2]);
    sum += extra;
    squares += extra * extra;
  }
  const double count = static_cast<double>(p.size() - 1);
  EXPECT_NEAR(sum / count, 0, 0.02);
  EXPECT_NEAR(std::sqrt(squares / count - (sum / count) * (sum / count)), 0.4, 0.02);
}

}  // namespace
