// famcalib's GC parts on their own: the strength of the simulated waves from
// the measured WF (by hand), the plan's command lines with a model, and the
// measurement of a simulated family with waves against the same family read
// without its model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CalibSettings.h"
#include "Famsim.h"
#include "MeasureData.h"
#include "SimSettings.h"
#include "SimulationPlan.h"
#include "ToolTestUtil.h"

namespace {

using famcalib::MemberFigures;
using tooltest::TempDir;

MemberFigures member(double wf, double wf_adjusted, bool used = true) {
  MemberFigures m;
  m.wf = wf;
  m.wf_adjusted = wf_adjusted;
  m.used = used;
  return m;
}

// By hand, with 0.15 WF per unit: sqrt(0.05^2 - 0.03^2) = 0.04 and
// sqrt(0.1^2 - 0.06^2) = 0.08, mean 0.06, so 0.4.
TEST(FamcalibGcUnits, WaveStrengthByHand) {
  ASSERT_EQ(famcalib::kWfPerGcWave, 0.15);
  const double nan = std::nan("");
  struct Case {
    std::vector<MemberFigures> members;
    double strength;
    const char* why;
  };
  const Case cases[] = {
      {{member(0.05, 0.03), member(0.1, 0.06)}, 0.4, "two members"},
      {{member(0.05, 0.03), member(0.1, 0.06), member(1, 0, false)}, 0.4, "one set aside"},
      {{member(0.05, 0.03), member(0.05, nan)}, 0.02 / 0.15, "one not adjusted: no waves"},
      {{member(0.01, 0.02)}, 0.01, "WF below the adjusted one: the least famsim is given"},
      {{member(1, 0)}, 5, "famsim's most"},
  };
  for (const Case& c : cases) EXPECT_NEAR(famcalib::wave_strength(c.members), c.strength, 1e-12) << c.why;
}

TEST(FamcalibGcUnits, ThePlanGivesWavesAndTheModel) {
  famcalib::CalibSettings s;
  std::string error;
  ASSERT_EQ(famcalib::parse_arguments({"--workdir", "w", "--filelist", "f", "--pfb", "m",
                                       "--parafile", "p", "--gcmodel", "gc.txt"},
                                      s, error),
            famcalib::ParseResult::Run)
      << error;
  EXPECT_EQ(s.gcmodel, "gc.txt");
  famcalib::DataFigures d;
  d.members.resize(4);
  d.gc_waves = 0.25;
  const std::vector<std::string> args = famcalib::famsim_args(s, d, 0, "/w/fam1");
  const std::vector<std::string> tail(args.end() - 5, args.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"--vcf", "--gc-waves", "0.25", "--out", "/w/fam1"}));
  const std::string model = famcalib::simulated_gc_model(s);
  EXPECT_EQ(model, "configfile/gc_model.txt");
  const famcalib::Job trelvo = famcalib::trelvo_job("/b", "/w/fam1", 6, "/p", {"-bafMax"}, model);
  const std::vector<std::string> trelvo_tail(trelvo.args.end() - 4, trelvo.args.end());
  EXPECT_EQ(trelvo_tail, (std::vector<std::string>{"-bafMax", "-relabel", "-gcmodel", model}));
  const famcalib::Job sharing = famcalib::sharing_job("/b", "/w/fam1", "/p", {}, model);
  const std::vector<std::string> sharing_tail(sharing.args.end() - 2, sharing.args.end());
  EXPECT_EQ(sharing_tail, (std::vector<std::string>{"--gcmodel", model}));

  // Without a model: no waves asked for, no model given.
  famcalib::CalibSettings plain;
  EXPECT_EQ(famcalib::simulated_gc_model(plain), "");
  const std::vector<std::string> plain_args = famcalib::famsim_args(plain, d, 0, "/w/fam1");
  for (const std::string& a : plain_args) EXPECT_NE(a, "--gc-waves");
  EXPECT_EQ(famcalib::trelvo_job("/b", "/w/fam1", 6, "/p", {}).args.size(), 11u);
}

// famsim waves of 0.4 on 3 chromosomes of 4000 markers: with the model each
// member's WF falls to the noise's and the strength read back is famsim's
// within the spread of four members' drawn factors; the noise figures stay.
TEST(FamcalibGcUnits, MeasuresTheWavesOfASimulatedFamily) {
  TempDir dir;
  famsim::SimSettings s = tooltest::family_settings(3, 2, 3, 4000, dir.str());
  s.gc_waves = 0.4;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  std::string filelist;
  for (const std::string& line : tooltest::data_lines(dir.file("filelist.txt")))
    filelist += dir.str() + "/" + line + "\n";
  tooltest::write_file(dir.file("absolute.txt"), filelist);
  const std::string map = dir.file("configfile/Illumina.550k.pfb");
  famcalib::DataFigures with, without;
  std::string error;
  ASSERT_TRUE(famcalib::measure_data(dir.file("absolute.txt"), map, with, error,
                                     dir.file("configfile/gc_model.txt")))
      << error;
  ASSERT_TRUE(famcalib::measure_data(dir.file("absolute.txt"), map, without, error)) << error;
  ASSERT_EQ(with.members.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const MemberFigures& m = with.members[k];
    EXPECT_GT(m.wf, 0.02) << m.id;
    EXPECT_LT(m.wf_adjusted, 0.016) << m.id;
    EXPECT_NEAR(m.noise_spread, without.members[k].noise_spread, 0.01) << m.id;
    EXPECT_TRUE(std::isnan(without.members[k].wf)) << m.id;
  }
  EXPECT_GT(with.gc_waves, 0.2);
  EXPECT_LT(with.gc_waves, 0.8);
  EXPECT_EQ(without.gc_waves, 0);

  // measure_waviness reads the family from its folder as trelvo does: the
  // WF as read, the same figure.
  std::vector<double> wf;
  ASSERT_TRUE(famcalib::measure_waviness(dir.str(), "filelist.txt", "configfile/Illumina.550k.pfb",
                                         wf, error))
      << error;
  ASSERT_EQ(wf.size(), 4u);
  for (size_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(wf[k], with.members[k].wf);
}

}  // namespace
