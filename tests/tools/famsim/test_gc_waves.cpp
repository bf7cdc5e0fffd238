// GC waves: famsim's --gc-waves adds to each member's LRR a wave that follows
// the GC model it writes, of a strength of the member's own, and nothing
// else changes; trelvo's -gcmodel takes the waves out again (the waviness
// after the adjustment in the members file, fewer false calls), and stops
// with the file and line of a GC model it cannot read.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "CnvRecords.h"
#include "Famsim.h"
#include "Score.h"
#include "ToolTestUtil.h"

namespace {

using tooltest::data_lines;
using tooltest::read_file;
using tooltest::TempDir;
using tooltest::words;

// Simulates the same family twice, without and with waves, and recovers each member's wave
// strength from the difference between the two sets of sample files.
TEST(FamsimGcWaves, WavesFollowTheWrittenModel) {
  famsim::SimSettings parsed;
  std::string error;
  ASSERT_EQ(famsim::parse_arguments({"--gc-waves", "0.3", "--out", "d"}, parsed, error),
            famsim::ParseResult::Run)
      << error;
  EXPECT_DOUBLE_EQ(parsed.gc_waves, 0.3);
  // A negative number, a word and a value that is too large. The error has to name the option.
  for (const char* bad : {"-1", "x", "6"}) {
    famsim::SimSettings r;
    EXPECT_EQ(famsim::parse_arguments({"--gc-waves", bad, "--out", "d"}, r, error), famsim::ParseResult::Error)
        << bad;
    EXPECT_NE(error.find("--gc-waves"), std::string::npos) << error;
  }

  TempDir plain, wavy;
  famsim::SimSettings s = tooltest::family_settings(4, 2, 2, 3000, plain.str());
  ASSERT_EQ(famsim::run_famsim(s), 0);
  // Only the output directory and the wave strength change between the runs, so any difference in
  // the files comes from the waves.
  s.out_dir = wavy.str();
  s.gc_waves = 0.3;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  EXPECT_FALSE(testutil::file_exists(plain.file("configfile/gc_model.txt")));
  for (const char* file : {"configfile/Illumina.550k.pfb", "truth_cnv.txt", "parameters.txt", "chr1.ped"})
    EXPECT_EQ(read_file(plain.file(file)), read_file(wavy.file(file))) << file;

  // The model: the map's markers in its order, a GC percentage around 40.
  const std::vector<std::string> model = data_lines(wavy.file("configfile/gc_model.txt"));
  const std::vector<std::string> map = data_lines(plain.file("configfile/Illumina.550k.pfb"));
  // The model has a title line and the map has none, hence one line more, and model line i pairs
  // with map line i - 1.
  ASSERT_EQ(model.size(), map.size() + 1);
  EXPECT_EQ(model[0], "Name\tChr\tPosition\tGC");
  std::map<std::string, double> gc;
  double lowest = 100, highest = 0;
  for (size_t i = 1; i < model.size(); ++i) {
    const std::vector<std::string> m = words(model[i]), p = words(map[i - 1]);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0] + m[1] + m[2], p[0] + p[1] + p[2]) << model[i];
    // The file holds percentages and the checks below use fractions: 41.5 becomes 0.415.
    gc[m[0]] = std::stod(m[3]) / 100;
    lowest = std::min(lowest, gc[m[0]]);
    highest = std::max(highest, gc[m[0]]);
  }
  EXPECT_GT(lowest, 0.19);
  EXPECT_LT(highest, 0.61);
  // The GC content has to vary widely, because the strength fitted below is a slope over it.
  EXPECT_GT(highest - lowest, 0.2);

  // Each member's LRR moved by its strength x (GC - 0.4) / 0.1, its BAF not
  // at all; strengths from 0.15 to 0.45 in size.
  for (int member = 0; member < 4; ++member) {
    // Members 2 and 3 are FAM1_child1 and FAM1_child2.
    const std::string id = member == 0 ? "FAM1_father" : member == 1 ? "FAM1_mother"
                                                                     : "FAM1_child" + std::to_string(member - 1);
    const std::vector<std::string> p = data_lines(plain.file("samples/" + id + ".txt"));
    const std::vector<std::string> w = data_lines(wavy.file("samples/" + id + ".txt"));
    ASSERT_EQ(p.size(), w.size());
    double sxy = 0, sxx = 0;
    std::vector<std::pair<double, double>> moves;
    for (size_t i = 1; i < p.size(); ++i) {
      const std::vector<std::string> a = words(p[i]), b = words(w[i]);
      ASSERT_EQ(a[0], b[0]);
      // Compared as written text, so even a change in the last decimal of the BAF fails.
      ASSERT_EQ(a[1], b[1]) << "the BAF stays";
      // GC in steps of 0.1 from 0.4: a GC of 0.5 gives 1, 0.3 gives -1, and 0.4 gives 0, where the
      // wave adds nothing.
      const double x = (gc.at(a[0]) - 0.4) / 0.1;
      const double move = std::stod(b[2]) - std::stod(a[2]);
      sxy += x * move;
      sxx += x * x;
      moves.push_back({x, move});
    }
    // Least-squares slope of a line through the origin. No intercept is fitted, since the wave is
    // zero at x = 0.
    const double strength = sxy / sxx;
    // The limits are half and one and a half times the 0.3 asked for. The size alone is tested,
    // because a member's wave may run with the GC content or against it. The 1e-3 allows for the
    // rounding of the written values.
    EXPECT_GE(std::fabs(strength), 0.15 - 1e-3) << id;
    EXPECT_LE(std::fabs(strength), 0.45 + 1e-3) << id;
    // Each LRR is rounded by up to 0.00005, so a difference of two can be off by 0.0001. The rest
    // of the tolerance is left for the rounding of the GC values and the fitted slope.
    for (const auto& [x, move] : moves) ASSERT_NEAR(move, strength * x, 2e-4) << id;  // 4 decimals written
  }
}

#if defined(VELMORA_BIN) && defined(ORVANE_BIN) && defined(TRELVO_BIN)
// Reads a members file into sample -> column title -> text. The first line gives the titles, and
// the first field of each later line is the key, so a second line for the same sample would
// overwrite the first.
std::map<std::string, std::map<std::string, std::string>> members_table(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> table;
  std::vector<std::string> titles;
  for (const std::string& line : data_lines(path)) {
    const std::vector<std::string> fields = words(line);
    if (titles.empty()) {
      titles = fields;
      continue;
    }
    EXPECT_EQ(fields.size(), titles.size()) << line;
    // The bound on titles is still needed after the size check, because a failed EXPECT does not
    // stop the loop.
    for (size_t k = 0; k < fields.size() && k < titles.size(); ++k) table[fields[0]][titles[k]] = fields[k];
  }
  return table;
}

// Calls that match no true CNV (cnvscore's precision count).
int false_calls(const std::string& calls_path, const std::string& truth_path) {
  cnvscore::CallSet calls;
  cnvscore::TruthSet truth;
  std::string error;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
  // compile in a function that returns int.
  EXPECT_TRUE(cnvscore::read_calls(calls_path, calls, error)) << error;
  EXPECT_TRUE(cnvscore::read_truth(truth_path, truth, error)) << error;
  const cnvscore::ScoreResult r = cnvscore::score(calls, truth, 1);
  return r.all.calls - r.all.correct;
}

TEST(TrelvoGcModel, StrongWavesAreTakenOut) {
  TempDir work;
  famsim::SimSettings s = tooltest::family_settings(3, 2, 3, 4000, work.str());
  s.min_cnv_markers = 5;
  s.max_cnv_markers = 60;
  s.gc_waves = 0.3;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const std::string command = "bash " + tooltest::pipeline_script() + " --velmora " + VELMORA_BIN +
                              " --orvane " + ORVANE_BIN + " --trelvo " + TRELVO_BIN + " --workdir " +
                              work.str() + " --one-pass --no-export >/dev/null 2>" + work.file("pipeline.err");
  ASSERT_EQ(tooltest::shell_status(command), 0) << read_file(work.file("pipeline.err"));
  // The file names are relative, so the command first changes to the work directory. share.txt is
  // left there by the pipeline, which therefore has to run first.
  const std::string trelvo = std::string("cd ") + work.str() + " && " + TRELVO_BIN +
                             " -share share.txt -filelist filelist.txt -parafile parameters.txt ";
  // A separate outfile keeps cnv_calls.txt and its members file as the baseline.
  ASSERT_EQ(tooltest::shell_status(trelvo + "-outfile gc.txt -gcmodel configfile/gc_model.txt >/dev/null 2>&1"),
            0);

  const auto plain = members_table(work.file("cnv_calls.txt.members.tsv"));
  const auto adjusted = members_table(work.file("gc.txt.members.tsv"));
  // Without a model the table has no wf_adjusted column. The run with the model adds it as the
  // last one.
  EXPECT_EQ(data_lines(work.file("cnv_calls.txt.members.tsv"))[0],
            "sample\tstatus\tsnp_lrr_spread\tsnp_lrr_dlrs\tset_aside_by\tlrr_mean\tlrr_sd\tbaf_mean\t"
            "baf_sd\tbaf_drift\twf\tgcwf\tcalls\tqc");
  EXPECT_EQ(data_lines(work.file("gc.txt.members.tsv"))[0],
            "sample\tstatus\tsnp_lrr_spread\tsnp_lrr_dlrs\tset_aside_by\tlrr_mean\tlrr_sd\tbaf_mean\t"
            "baf_sd\tbaf_drift\twf\tgcwf\tcalls\tqc\twf_adjusted");
  ASSERT_EQ(adjusted.size(), 4u);
  for (const auto& [id, row] : adjusted) {
    // Without a GC model gcwf cannot be computed and is written as a dot, so it must not be passed
    // to std::stod.
    EXPECT_EQ(plain.at(id).at("gcwf"), ".") << id;
    EXPECT_EQ(row.at("wf"), plain.at(id).at("wf")) << "figures as read: " << id;
    // gcwf carries a sign and wf is its size: a gcwf of -0.1 goes with a wf of 0.1.
    EXPECT_DOUBLE_EQ(std::fabs(std::stod(row.at("gcwf"))), std::stod(row.at("wf"))) << id;
    EXPECT_LT(std::stod(row.at("wf_adjusted")), 0.02) << id;
    EXPECT_LT(std::stod(row.at("wf_adjusted")), std::stod(row.at("wf"))) << id;
  }
  const int without = false_calls(work.file("cnv_calls.txt"), work.file("truth_cnv.txt"));
  const int with = false_calls(work.file("gc.txt"), work.file("truth_cnv.txt"));
  // Makes the next comparison meaningful: with no false calls in the baseline, 0 <= 0 would pass
  // without showing anything.
  EXPECT_GE(without, 5);
  // At most a tenth of the false calls may remain: 20 without the model allow 2 with it, and 5 to
  // 9 allow none. Multiplying avoids the rounding of an integer division.
  EXPECT_LE(with * 10, without) << with << " false calls with the model, " << without << " without";
}

// For each bad model trelvo must fail, name the cause on stderr and leave no outfile.
TEST(TrelvoGcModel, AModelThatCannotBeReadStopsTheRun) {
  TempDir work;
  famsim::SimSettings s = tooltest::family_settings(5, 1, 1, 1000, work.str());
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const std::string command = "bash " + tooltest::pipeline_script() + " --velmora " + VELMORA_BIN +
                              " --orvane " + ORVANE_BIN + " --trelvo " + TRELVO_BIN + " --workdir " +
                              work.str() + " --one-pass --no-export >/dev/null 2>&1";
  // Provides the share.txt that the trelvo runs below read, so that the GC model is the one input
  // at fault.
  ASSERT_EQ(tooltest::shell_status(command), 0);
  testutil::write_file(work.file("bad_gc.txt"), "Name\tChr\tPosition\tGC\nrs1\t1\t100\t41.5\nrs2\t1\t200\tforty\n");
  // Two markers of the map and one of another platform.
  const std::vector<std::string> map = data_lines(work.file("configfile/Illumina.550k.pfb"));
  // This model is well formed but separated by spaces, where bad_gc.txt has tabs, so the reader
  // has to accept both to get as far as counting the markers. SNP_A-1 is not in the map, which
  // leaves the 2 of the message.
  testutil::write_file(work.file("other_gc.txt"), "Name Chr Position GC\n" + words(map[0])[0] + " 1 1 40\n" +
                                                      words(map[1])[0] + " 1 2 41\nSNP_A-1 1 3 42\n");
  struct Case {
    const char* model;
    std::string message;
  };
  const Case cases[] = {
      {"bad_gc.txt", "GC model bad_gc.txt line 3: the GC content \"forty\" is no number"},
      {"absent.txt", "GC model absent.txt: cannot be opened"},
      {"other_gc.txt", "GC model other_gc.txt names 2 markers of the marker map, too few to adjust for"},
  };
  for (const Case& c : cases) {
    const std::string run = std::string("cd ") + work.str() + " && " + TRELVO_BIN +
                            " -share share.txt -filelist filelist.txt -parafile parameters.txt -outfile out.txt"
                            " -gcmodel " + c.model + " >/dev/null 2>err.txt";
    EXPECT_NE(tooltest::shell_status(run), 0) << c.model;
    EXPECT_NE(read_file(work.file("err.txt")).find(c.message), std::string::npos)
        << c.model << ": " << read_file(work.file("err.txt"));
    // All cases share the name out.txt, so none of them may leave it behind.
    EXPECT_FALSE(testutil::file_exists(work.file("out.txt"))) << c.model;
  }
}
#endif

}  // namespace
