// famcalib's parts on their own: the command line, the summary figures
// (checked by hand), the measurement of a simulated family whose noise is
// known, and the process runner.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CalibSettings.h"
#include "Famsim.h"
#include "Jobs.h"
#include "MeasureData.h"
#include "SimSettings.h"
#include "SimulationPlan.h"
#include "Summary.h"
#include "ToolTestUtil.h"

namespace {

using famcalib::CalibSettings;
using famcalib::ParseResult;
using tooltest::read_file;
using tooltest::TempDir;

const std::vector<std::string> kRequired = {"--workdir", "w",     "--filelist", "f.txt",
                                            "--pfb",     "m.pfb", "--parafile", "p.txt"};

std::vector<std::string> with_required(std::vector<std::string> extra) {
  std::vector<std::string> args = kRequired;
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

TEST(FamcalibSettings, DefaultsAndValues) {
  CalibSettings s;
  std::string error;
  ASSERT_EQ(famcalib::parse_arguments(kRequired, s, error), ParseResult::Run) << error;
  EXPECT_EQ(s.workdir, "w");
  EXPECT_EQ(s.parafile, "p.txt");
  EXPECT_EQ(s.lams, (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(s.min_cnv_markers, 3);
  EXPECT_EQ(s.max_cnv_markers, 300);
  EXPECT_EQ(s.families, 5);
  EXPECT_EQ(s.threads, 4);

  CalibSettings t;
  ASSERT_EQ(famcalib::parse_arguments(
                with_required({"--cnv-markers", "3-8", "--lam=10,4.5,2-4", "--families", "2",
                               "--threads=8", "--seed", "9", "--bin", "b", "--trelvo-args",
                               " -PI 0.01  -bafMax"}),
                t, error),
            ParseResult::Run)
      << error;
  EXPECT_EQ(t.min_cnv_markers, 3);
  EXPECT_EQ(t.max_cnv_markers, 8);
  EXPECT_EQ(t.lams, (std::vector<double>{2, 3, 4, 4.5, 10}));
  EXPECT_EQ(t.families, 2);
  EXPECT_EQ(t.threads, 8);
  EXPECT_EQ(t.seed, 9u);
  EXPECT_EQ(t.bin_dir, "b");
  EXPECT_EQ(t.trelvo_options, (std::vector<std::string>{"-PI", "0.01", "-bafMax"}));
  // They follow every other word of each trelvo run, before -relabel, which
  // every run has as the pipeline gives it by default.
  const famcalib::Job job = famcalib::trelvo_job("/b", "/w/fam1", 4.5, "/p.txt", t.trelvo_options);
  EXPECT_EQ(job.args, (std::vector<std::string>{"-share", "share_lam4.5.txt", "-filelist",
                                                "filelist_lam4.5.txt", "-parafile", "/p.txt",
                                                "-outfile", "cnv_calls_lam4.5.txt", "-lam", "4.5",
                                                "-PI", "0.01", "-bafMax", "-relabel"}));
  EXPECT_EQ(job.program, "/b/trelvo");
  EXPECT_EQ(job.log, "logs/trelvo_lam4.5.log");
  EXPECT_EQ(famcalib::lam_text(4.5), "4.5");
  EXPECT_EQ(famcalib::lam_text(8), "8");
}

TEST(FamcalibSettings, RejectedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* message_part;
  };
  const Case cases[] = {
      {{"--filelist", "f", "--pfb", "m", "--parafile", "p"}, "missing required option --workdir"},
      {{"--workdir", "w", "--pfb", "m", "--parafile", "p"}, "missing required option --filelist"},
      {with_required({"--lam", "0"}), "option --lam: '0' is neither"},
      {with_required({"--lam", "4,,6"}), "option --lam: '' is neither"},
      {with_required({"--lam", "12-2"}), "'12-2'"},
      {with_required({"--lam", "101"}), "'101'"},
      {with_required({"--lam", "1e-300"}), "option --lam: '1e-300' is neither a change penalty from 0.01 to 100"},
      {with_required({"--lam", "0.009"}), "'0.009' is neither"},
      {with_required({"--lam", "8.0000001"}), "(at most six significant digits)"},
      {with_required({"--lam", "8,8"}), "option --lam: the change penalty 8 is named twice"},
      {with_required({"--lam", "2-5,4"}), "the change penalty 4 is named twice"},
      {with_required({"--cnv-markers", "8-3"}), "--cnv-markers needs MIN-MAX"},
      {with_required({"--cnv-markers", "5"}), "got '5'"},
      {with_required({"--families", "0"}), "--families needs a whole number from 1 to 100"},
      {with_required({"--threads", "x"}), "--threads needs a whole number"},
      {with_required({"--pfb"}), "option --pfb needs a value"},
      {with_required({"--workdir="}), "option --workdir needs a path"},
      {with_required({"-lam", "4"}), "unknown option '-lam'"},
      {with_required({"--trelvo-args", "-lam 4"}),
       "option --trelvo-args: '-lam' is not one of the model options"},
      {with_required({"--trelvo-args", "-bafMax -PI"}), "'-PI' needs a number from 0 to 1"},
      {with_required({"--trelvo-args", "-PI 2"}), "'-PI' needs a number from 0 to 1"},
  };
  for (const Case& c : cases) {
    CalibSettings s;
    std::string error;
    EXPECT_EQ(famcalib::parse_arguments(c.args, s, error), ParseResult::Error) << c.message_part;
    EXPECT_NE(error.find(c.message_part), std::string::npos)
        << "message '" << error << "' lacks '" << c.message_part << "'";
  }
  CalibSettings s;
  std::string error;
  EXPECT_EQ(famcalib::parse_arguments({"--families", "0", "--help"}, s, error), ParseResult::Error);
  EXPECT_EQ(famcalib::parse_arguments({"--help"}, s, error), ParseResult::Help);
}

famcalib::LamRow row(double lam, int truth, int found, int calls, int correct) {
  famcalib::LamRow r;
  r.lam = lam;
  r.events.truth = truth;
  r.events.found = found;
  r.events.calls = calls;
  r.events.correct = correct;
  r.families = 2;
  r.false_denovo = 1;
  return r;
}

// F1 by hand: recall 8/10, precision 8/16 give 2 x 0.4 / 1.3 = 0.6154; a
// recall of 4/10 with precision 1 gives 0.8 / 1.4 = 0.5714.
TEST(FamcalibSummary, F1AndTheRecommendation) {
  EXPECT_NEAR(row(2, 10, 8, 16, 8).events.f1(), 0.8 / 1.3, 1e-12);
  EXPECT_NEAR(row(9, 10, 4, 4, 4).events.f1(), 0.8 / 1.4, 1e-12);
  EXPECT_EQ(row(9, 10, 0, 0, 0).events.f1(), 0);
  EXPECT_EQ(row(9, 0, 0, 3, 0).events.f1(), 0);
  cnvscore::Tally member;  // the member-level figure keeps its own F1
  member.truth = 10, member.found = 8, member.calls = 16, member.correct = 8;
  EXPECT_NEAR(famcalib::f1_score(member), 0.8 / 1.3, 1e-12);

  // Rows 4 and 6 tie on F1 (recall 9/10 and precision 9/10, or 18/20 and
  // 18/20); the larger penalty wins, the later worse row does not.
  const std::vector<famcalib::LamRow> rows = {row(2, 10, 10, 20, 10), row(4, 10, 9, 10, 9),
                                              row(6, 20, 18, 20, 18), row(8, 10, 5, 5, 5)};
  EXPECT_EQ(famcalib::recommended_row(rows), 2u);
  const std::vector<famcalib::LamRow> best_first = {row(3, 10, 10, 10, 10), row(5, 10, 9, 9, 9)};
  EXPECT_EQ(famcalib::recommended_row(best_first), 0u);

  const std::string table = famcalib::format_lam_table(rows);
  // Event figures, then the false de novo calls per family (1 over 2).
  EXPECT_NE(table.find("     2   1.0000    0.5000   0.6667         -            -     0.50      10"
                       "      10      20      10"),
            std::string::npos)
      << table;
}

// Scores 90..10 (T true, F false): 90T 80T 70F 60T 50T 40T 30T 20F 10F 10T.
// Share true among the calls scoring at least 90: 1/1, 80: 2/2, 70: 2/3,
// 60: 3/4, 50: 4/5, 40: 5/6, 30: 6/7, 20: 6/8, 10: 7/10 (the two calls at 10
// go together, whichever comes first). The level for a share is the lowest
// score whose share reaches it: 95 % -> 80, 80 % -> 30, 75 % -> 20, 70 % -> 10.
// With 19 true calls scoring 100 and one false at 5, all 20 calls make 95 %:
// the 95 % level is 5, the 99 % level 100.
TEST(FamcalibSummary, ScoreLevelsByHand) {
  std::vector<famcalib::ScoredCall> calls;
  const double scores[] = {90, 80, 70, 60, 50, 40, 30, 20, 10, 10};
  const bool truth[] = {true, true, false, true, true, true, true, false, true, false};
  for (int i = 0; i < 10; ++i) calls.push_back({5, scores[i], truth[i]});
  EXPECT_EQ(famcalib::score_level(calls, 0.95), 80);
  EXPECT_EQ(famcalib::score_level(calls, 0.80), 30);
  EXPECT_EQ(famcalib::score_level(calls, 0.75), 20);
  EXPECT_EQ(famcalib::score_level(calls, 0.70), 10);

  std::vector<famcalib::ScoredCall> mostly_true(19, {50, 100, true});
  mostly_true.push_back({50, 5, false});
  EXPECT_EQ(famcalib::score_level(mostly_true, 0.95), 5);
  EXPECT_EQ(famcalib::score_level(mostly_true, 0.99), 100);
  EXPECT_TRUE(std::isnan(famcalib::score_level({{5, 7, false}}, 0.95)));
  EXPECT_TRUE(std::isnan(famcalib::score_level({}, 0.95)));

  // Size classes: markers 5 in 1-9, 50 in 30-99; none in 10-29 and 100+.
  std::vector<famcalib::ScoredCall> both = calls;
  both.insert(both.end(), mostly_true.begin(), mostly_true.end());
  const std::vector<famcalib::ScoreLevel> levels = famcalib::score_levels(both);
  ASSERT_EQ(levels.size(), 4u);
  EXPECT_EQ(levels[0].calls, 10);
  EXPECT_EQ(levels[0].correct, 7);
  EXPECT_EQ(levels[0].at95, 80);
  EXPECT_EQ(levels[1].calls, 0);
  EXPECT_TRUE(std::isnan(levels[1].at95));
  EXPECT_EQ(levels[2].calls, 20);
  EXPECT_EQ(levels[2].at95, 5);
  EXPECT_EQ(levels[2].at99, 100);
  EXPECT_EQ(famcalib::score_levels_tsv(levels),
            "#min_markers\tmax_markers\tcalls\ttrue\tscore_95\tscore_99\n"
            "1\t9\t10\t7\t80\t80\n10\t29\t0\t0\tnan\tnan\n30\t99\t20\t19\t5\t100\n"
            "100\tinf\t0\t0\tnan\tnan\n");
}

// By hand: |differences| 0.1 0.2 0.3 have median 0.2, so 1.4826 x 0.2 / sqrt 2;
// of the BAF values only 0.45, 0.55 and 0.6 lie in 0.25..0.75, at 0.05, 0.05
// and 0.1 from 1/2: 1.4826 x 0.05.
TEST(FamcalibMeasure, RobustSpreadsByHand) {
  std::vector<double> differences = {0.1, -0.2, 0.3};
  EXPECT_NEAR(famcalib::difference_spread(differences), 1.4826 * 0.2 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(famcalib::het_baf_spread({0.1, 0.45, 0.55, 0.6, 0.9, 0.0}), 1.4826 * 0.05, 1e-12);
  EXPECT_EQ(famcalib::het_baf_spread({0.0, 1.0}), 0);
  std::vector<double> none;
  EXPECT_EQ(famcalib::difference_spread(none), 0);
}

// A family simulated with known noise is measured back: famsim's LRR noise
// 1.4 and BAF noise 2 (factors on 0.16 and 0.035), 5 % missing, 4
// chromosomes of 3000 markers 10 kb apart, 3 % copy-number probes.
TEST(FamcalibMeasure, ReadsBackTheSimulatedNoise) {
  TempDir dir;
  famsim::SimSettings s = tooltest::family_settings(21, 2, 4, 3000, dir.str());
  s.noise = 1.4;
  s.baf_noise = 2;
  s.missing_rate = 0.05;
  s.spacing = 10000;
  s.scale = 0;  // no per-sample LRR scale, so every member has the same noise
  ASSERT_EQ(famsim::run_famsim(s), 0);

  // The file list's paths are taken from the current folder, as trelvo
  // takes them; here they are made absolute.
  std::string filelist;
  for (const std::string& line : tooltest::data_lines(dir.file("filelist.txt")))
    filelist += dir.str() + "/" + line + "\n";
  tooltest::write_file(dir.file("absolute.txt"), filelist);
  famcalib::DataFigures d;
  std::string error;
  ASSERT_TRUE(famcalib::measure_data(dir.file("absolute.txt"),
                                     dir.file("configfile/Illumina.550k.pfb"), d, error))
      << error;
  EXPECT_EQ(d.chromosomes, 4);
  EXPECT_EQ(d.markers, 12000);
  EXPECT_NEAR(d.spacing, 10000, 500);
  EXPECT_NEAR(d.cn_fraction, 0.03, 0.006);
  ASSERT_EQ(d.members.size(), 4u);
  EXPECT_EQ(d.members[2].id, "FAM1_child1");
  for (const famcalib::MemberFigures& m : d.members) {
    EXPECT_NEAR(m.noise_spread, 0.16 * 1.4, 0.16 * 1.4 * 0.05) << m.id;
    EXPECT_NEAR(m.baf_spread, 0.035 * 2, 0.007) << m.id;
    EXPECT_NEAR(m.missing_share, 0.05, 0.01) << m.id;
  }
  EXPECT_NEAR(d.lrr_noise, 1.4, 0.07);
  EXPECT_NEAR(d.baf_noise, 2, 0.2);
  EXPECT_NEAR(d.missing_share, 0.05, 0.01);
}

// famcalib calibrates on the autosomes: markers on X in the map change none
// of the figures it measures (nor the famsim settings made from them).
TEST(FamcalibMeasure, MarkersOnXAreLeftOut) {
  TempDir dir;
  famsim::SimSettings s = tooltest::family_settings(23, 2, 2, 1000, dir.str());
  ASSERT_EQ(famsim::run_famsim(s), 0);
  std::string filelist;
  for (const std::string& line : tooltest::data_lines(dir.file("filelist.txt")))
    filelist += dir.str() + "/" + line + "\n";
  tooltest::write_file(dir.file("absolute.txt"), filelist);
  const std::string map = dir.file("configfile/Illumina.550k.pfb");
  std::string with_x = tooltest::read_file(map);
  for (int k = 1; k <= 200; ++k)
    with_x += "rsx" + std::to_string(k) + "\tX\t" + std::to_string(3000000 + 5000 * k) + "\t0.5\n";
  tooltest::write_file(dir.file("with_x.pfb"), with_x);
  famcalib::DataFigures a, b;
  std::string error;
  ASSERT_TRUE(famcalib::measure_data(dir.file("absolute.txt"), map, a, error)) << error;
  ASSERT_TRUE(famcalib::measure_data(dir.file("absolute.txt"), dir.file("with_x.pfb"), b, error))
      << error;
  EXPECT_EQ(b.chromosomes, a.chromosomes);
  EXPECT_EQ(b.markers, a.markers);
  EXPECT_EQ(b.spacing, a.spacing);
  EXPECT_EQ(b.cn_fraction, a.cn_fraction);
  ASSERT_EQ(b.members.size(), a.members.size());
  for (size_t k = 0; k < a.members.size(); ++k) {
    EXPECT_EQ(b.members[k].noise_spread, a.members[k].noise_spread) << k;
    EXPECT_EQ(b.members[k].baf_spread, a.members[k].baf_spread) << k;
    EXPECT_EQ(b.members[k].missing_share, a.members[k].missing_share) << k;
  }
}

// One file of the whole family (here a VCF with every member's LRR and
// BAF) named on every line: each member is measured on its own sample, as
// from its own intensity file.
TEST(FamcalibMeasure, EachMemberOfOneFamilyFileIsMeasuredOnItsOwnSample) {
  TempDir dir;
  famsim::SimSettings s = tooltest::family_settings(22, 2, 2, 2000, dir.str());
  s.vcf_signal = true;
  s.missing_rate = 0.02;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  std::string files, one;
  for (const std::string& line : tooltest::data_lines(dir.file("filelist.txt"))) {
    files += dir.str() + "/" + line + "\n";
    one += dir.file("family.vcf.gz") + " " + tooltest::words(line)[1] + "\n";
  }
  tooltest::write_file(dir.file("files.txt"), files);
  tooltest::write_file(dir.file("one.txt"), one);
  famcalib::DataFigures a, b;
  std::string error;
  const std::string map = dir.file("configfile/Illumina.550k.pfb");
  ASSERT_TRUE(famcalib::measure_data(dir.file("files.txt"), map, a, error)) << error;
  ASSERT_TRUE(famcalib::measure_data(dir.file("one.txt"), map, b, error)) << error;
  ASSERT_EQ(b.members.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(b.members[k].noise_spread, a.members[k].noise_spread) << k;
    EXPECT_EQ(b.members[k].baf_spread, a.members[k].baf_spread) << k;
    EXPECT_EQ(b.members[k].missing_share, a.members[k].missing_share) << k;
  }
  // The members differ, so none was measured on another's values.
  EXPECT_NE(b.members[0].noise_spread, b.members[1].noise_spread);
  EXPECT_EQ(b.lrr_noise, a.lrr_noise);
}

TEST(FamcalibMeasure, UnreadableInputsAreNamed) {
  TempDir dir;
  famsim::SimSettings s = tooltest::family_settings(3, 1, 1, 500, dir.str());
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const std::string map = dir.file("configfile/Illumina.550k.pfb");
  tooltest::write_file(dir.file("short.txt"), dir.file("samples/FAM1_father.txt") + " FAM1_father\n");
  tooltest::write_file(dir.file("lost.txt"), dir.file("samples/FAM1_father.txt") + " FAM1_father\n" +
                                                 dir.file("samples/FAM1_mother.txt") + " FAM1_mother\n" +
                                                 dir.file("samples/nobody.txt") + " C\n");
  tooltest::write_file(dir.file("odd.txt"), dir.file("samples/FAM1_father.txt") + " FAM1_father\nlonely\n");
  struct Case {
    std::string filelist, map, message_part;
  };
  const Case cases[] = {
      {dir.file("none.txt"), map, "none.txt could not be opened"},
      {dir.file("short.txt"), map, "names 1 members; famcalib needs a father, a mother and 1 to 9"},
      {dir.file("lost.txt"), map,
       "intensity file " + dir.file("samples/nobody.txt") + " of C could not"},
      {dir.file("odd.txt"), map, "odd.txt, line 2: one word; each line holds exactly two"},
      {dir.file("lost.txt"), dir.file("nomap.pfb"), "nomap.pfb could not be opened"},
  };
  for (const Case& c : cases) {
    famcalib::DataFigures d;
    std::string error;
    EXPECT_FALSE(famcalib::measure_data(c.filelist, c.map, d, error)) << c.message_part;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
  }
}

// Arguments reach the program word for word, with no shell between; the
// runner reports exit statuses and programs that cannot start.
TEST(FamcalibJobs, ArgumentVectorsStatusesAndFailures) {
  TempDir dir;
  const std::vector<famcalib::Job> jobs = {
      {"/bin/echo", {"a b", ";", "$HOME", "`x`"}, dir.str(), "echo.log"},
      {"/bin/false", {}, dir.str(), "false.log"},
      {dir.file("missing_program"), {}, dir.str(), "missing.log"},
      {"/bin/echo", {"x"}, dir.file("no_such_folder"), "x.log"},
      {"/bin/pwd", {}, dir.str(), "pwd.log"},
  };
  int finished = 0;
  const std::vector<famcalib::JobResult> r =
      famcalib::run_jobs(jobs, 2, [&](size_t, const famcalib::JobResult&) { ++finished; });
  ASSERT_EQ(r.size(), jobs.size());
  EXPECT_EQ(finished, 5);
  EXPECT_EQ(r[0].status, 0);
  EXPECT_EQ(read_file(dir.file("echo.log")), "a b ; $HOME `x`\n");
  EXPECT_EQ(r[1].status, 1);
  EXPECT_EQ(r[2].status, -1);
  EXPECT_NE(r[2].problem.find("could not be started"), std::string::npos) << r[2].problem;
  EXPECT_EQ(r[3].status, -1);
  EXPECT_NE(r[3].problem.find("could not enter its working folder"), std::string::npos)
      << r[3].problem;
  EXPECT_EQ(r[4].status, 0);
  EXPECT_EQ(read_file(dir.file("pwd.log")), std::filesystem::canonical(dir.str()).string() + "\n");
}

}  // namespace
