// famcalib from end to end, as a user runs it: on a simulated family of small
// noisy CNVs and on a clean family with large CNVs, on four chromosomes of
// 4000 markers and two simulated families each. Every program involved is
// deterministic for fixed seeds, so the figures below are those of these seeds.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ToolTestUtil.h"

namespace {

using tooltest::read_file;
using tooltest::TempDir;
using tooltest::words;

struct TableRow {
  std::string lam;
  // Family events: recall precision F1 dn_recall dn_precision false_dn, then
  // the counts events found calls false.
  std::vector<std::string> fields;
  double f1() const { return std::stod(fields[2]); }
  int count(size_t k) const { return std::stoi(fields[6 + k]); }  // 0 events .. 3 false
};

struct CalibrationRun {
  int status = -1;
  std::string out, err, workdir;
  std::vector<TableRow> rows;
  std::string recommended;  // the X of the last line
  const TableRow& row(const std::string& lam) const {
    for (const TableRow& r : rows)
      if (r.lam == lam) return r;
    ADD_FAILURE() << "no row for -lam " << lam;
    return rows.at(0);
  }
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Simulates the "user's" family with famsim, then runs famcalib on it from
// that family's folder with the extra options.
CalibrationRun calibrate(const TempDir& dir, const std::string& famsim_options,
                         const std::string& famcalib_options) {
  CalibrationRun run;
  const std::string user = dir.file("user");
  run.workdir = dir.file("calib");
  const std::string famsim = std::string(FAMSIM_BIN) + " --chromosomes 4 --markers 4000 " +
                             famsim_options + " --out " + user + " 2>/dev/null";
  if (tooltest::shell_status(famsim) != 0) {
    ADD_FAILURE() << famsim;
    return run;
  }
  run.status = tooltest::shell_status(
      "cd " + user + " && " + FAMCALIB_BIN + " --workdir " + run.workdir +
      " --filelist filelist.txt --pfb configfile/Illumina.550k.pfb --parafile parameters.txt"
      " --families 2 --inherited 4 " +
      famcalib_options + " >" + dir.file("out.txt") + " 2>" + dir.file("err.txt"));
  run.out = read_file(dir.file("out.txt"));
  run.err = read_file(dir.file("err.txt"));
  const std::vector<std::string> lines = lines_of(run.out);
  for (size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
    std::vector<std::string> w = words(lines[i]);
    if (w.size() != 11) break;
    run.rows.push_back({w[0], std::vector<std::string>(w.begin() + 1, w.end())});
  }
  if (!lines.empty() && lines.back().rfind("recommended -lam ", 0) == 0)
    run.recommended = lines.back().substr(17);
  return run;
}

// ctest runs every test in a process of its own, so each run is made when a
// test first asks for it, and kept for the tests of the same process.
class FamcalibRuns : public ::testing::Test {
 protected:
  // Small noisy CNVs: LRR noise 1.4 times the usual, CNVs of 3 to 8 markers.
  static const CalibrationRun& noisy() {
    static TempDir dir;
    static const CalibrationRun run =
        calibrate(dir, "--seed 1 --noise 1.4", "--cnv-markers 3-8 --seed 100");
    return run;
  }
  // Clean data with CNVs of 30 to 300 markers.
  static const CalibrationRun& clean() {
    static TempDir dir;
    static const CalibrationRun run = calibrate(dir, "--seed 1", "--cnv-markers 30-300 --seed 100");
    return run;
  }
  static void expect_complete(const CalibrationRun& run) {
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.rows.size(), 11u) << run.out;
    for (int lam = 2; lam <= 12; ++lam) EXPECT_EQ(run.rows[lam - 2].lam, std::to_string(lam));
    ASSERT_FALSE(run.recommended.empty()) << "last line: " << run.out;
  }
};

TEST_F(FamcalibRuns, SmallNoisyCnvsWantAPenaltyBelowTheDefault) {
  expect_complete(noisy());
  EXPECT_LT(std::stod(noisy().recommended), 8) << noisy().out;
  EXPECT_GT(noisy().row(noisy().recommended).f1(), noisy().row("8").f1()) << noisy().out;
  // The measured noise went into the simulation (famsim's per-sample LRR
  // scale of 0.9 to 1.1 moves each member's figure).
  const std::string said = "simulating with LRR noise ";
  const size_t at = noisy().err.find(said);
  ASSERT_NE(at, std::string::npos) << noisy().err;
  EXPECT_NEAR(std::stod(noisy().err.substr(at + said.size())), 1.4, 0.1) << noisy().err;
}

// The penalties that add false calls, compared with the default 8, lie below
// the recommended one.
TEST_F(FamcalibRuns, CleanLargeCnvsKeepAPenaltyAboveTheFalseCalls) {
  expect_complete(clean());
  const int false_at_default = clean().row("8").count(3);
  double adds_false = 0;
  for (const TableRow& r : clean().rows)
    if (r.count(3) > false_at_default) adds_false = std::stod(r.lam);
  ASSERT_GT(adds_false, 0) << "no penalty adds false calls here; the check would say nothing\n"
                           << clean().out;
  EXPECT_GT(std::stod(clean().recommended), adds_false) << clean().out;
}

// cnvscore's figures for one family's calls at one penalty: the member calls
// of its "all" row and the line of --events-tsv (events found calls correct
// denovo denovo_found denovo_calls denovo_correct false_denovo pieces).
struct FamilyScore {
  int member_calls = 0;
  std::vector<int> events;
};
FamilyScore score_family(const std::string& workdir, int k, const std::string& lam) {
  FamilyScore s;
  const std::string fam = workdir + "/fam" + std::to_string(k);
  const std::string report = workdir + "/score.txt", tsv = workdir + "/events.tsv";
  EXPECT_EQ(tooltest::shell_status(std::string(CNVSCORE_BIN) + " --calls " + fam +
                                   "/cnv_calls_lam" + lam + ".txt --truth " + fam +
                                   "/truth_cnv.txt --events-tsv " + tsv + " >" + report),
            0);
  for (const std::string& line : lines_of(read_file(report))) {
    const std::vector<std::string> w = words(line);
    if (w.size() >= 8 && w[0] == "all") s.member_calls = std::stoi(w[4]);
  }
  const std::vector<std::string> lines = lines_of(read_file(tsv));
  EXPECT_EQ(lines.size(), 2u);
  if (lines.size() == 2)
    for (const std::string& v : words(lines[1])) s.events.push_back(std::stoi(v));
  EXPECT_EQ(s.events.size(), 10u);
  s.events.resize(10);
  return s;
}

// Each row equals the sum of cnvscore's own event figures on the same calls.
TEST_F(FamcalibRuns, TableEqualsScoringTheCallsDirectly) {
  expect_complete(noisy());
  for (const TableRow& row : noisy().rows) {
    int all[4] = {0, 0, 0, 0}, denovo[4] = {0, 0, 0, 0};  // truth found calls correct
    int false_denovo = 0;
    for (int k = 1; k <= 2; ++k) {
      const FamilyScore f = score_family(noisy().workdir, k, row.lam);
      for (int i = 0; i < 4; ++i) all[i] += f.events[i], denovo[i] += f.events[4 + i];
      false_denovo += f.events[8];
    }
    auto ratio = [](int part, int whole) {
      if (whole == 0) return std::string("-");
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(part) / whole);
      return std::string(buf);
    };
    EXPECT_EQ(row.count(0), all[0]) << row.lam;
    EXPECT_EQ(row.count(1), all[1]) << row.lam;
    EXPECT_EQ(row.count(2), all[2]) << row.lam;
    EXPECT_EQ(row.count(3), all[2] - all[3]) << row.lam;
    EXPECT_EQ(row.fields[0], ratio(all[1], all[0])) << row.lam;
    EXPECT_EQ(row.fields[1], ratio(all[3], all[2])) << row.lam;
    EXPECT_EQ(row.fields[3], ratio(denovo[1], denovo[0])) << row.lam;
    EXPECT_EQ(row.fields[4], ratio(denovo[3], denovo[2])) << row.lam;
    char per_family[32];
    std::snprintf(per_family, sizeof per_family, "%.2f", false_denovo / 2.0);
    EXPECT_EQ(row.fields[5], per_family) << row.lam;
  }
}

TEST_F(FamcalibRuns, WritesTheTablesAndThePlot) {
  expect_complete(noisy());
  const std::vector<std::string> tsv = lines_of(read_file(noisy().workdir + "/calibration.tsv"));
  ASSERT_EQ(tsv.size(), 12u);
  EXPECT_EQ(tsv[0],
            "#lam\trecall\tprecision\tf1\tdenovo_recall\tdenovo_precision\t"
            "false_denovo_per_family\tevents\tfound\tcalls\tfalse");
  // The score levels count the member calls at the recommended penalty.
  const std::vector<std::string> levels =
      lines_of(read_file(noisy().workdir + "/score_levels.tsv"));
  ASSERT_EQ(levels.size(), 5u);
  int calls = 0;
  for (size_t i = 1; i < levels.size(); ++i) calls += std::stoi(words(levels[i])[2]);
  int member_calls = 0;
  for (int k = 1; k <= 2; ++k)
    member_calls += score_family(noisy().workdir, k, noisy().recommended).member_calls;
  EXPECT_EQ(calls, member_calls);
  EXPECT_NE(noisy().out.find("confidence score levels at -lam " + noisy().recommended),
            std::string::npos);
  const std::string png = read_file(noisy().workdir + "/calibration.png");
  if (png.empty()) {
    // Only a machine without matplotlib may lack the plot, and famcalib says so.
    EXPECT_NE(noisy().err.find("warning: no plot written"), std::string::npos) << noisy().err;
  } else {
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  }
}

TEST(Famcalib, FailsOnAMissingSampleWithoutTables) {
  TempDir dir;
  const std::string user = dir.file("user");
  ASSERT_EQ(tooltest::shell_status(std::string(FAMSIM_BIN) +
                                   " --chromosomes 1 --markers 500 --out " + user + " 2>/dev/null"),
            0);
  tooltest::write_file(
      user + "/broken.txt",
      "samples/FAM1_father.txt FAM1_father\nsamples/FAM1_mother.txt FAM1_mother\nsamples/gone.txt C\n");
  const int status = tooltest::shell_status(
      "cd " + user + " && " + FAMCALIB_BIN + " --workdir " + dir.file("calib") +
      " --filelist broken.txt --pfb configfile/Illumina.550k.pfb --parafile parameters.txt >" +
      dir.file("out.txt") + " 2>" + dir.file("err.txt"));
  EXPECT_EQ(status, 1);
  EXPECT_NE(read_file(dir.file("err.txt"))
                .find("famcalib: error: intensity file samples/gone.txt of C could not be opened"),
            std::string::npos)
      << read_file(dir.file("err.txt"));
  EXPECT_EQ(read_file(dir.file("out.txt")), "");
  EXPECT_FALSE(std::filesystem::exists(dir.file("calib/calibration.tsv")));
}

// A program that fails or is missing stops famcalib with a message that names
// it and its log, and leaves no tables.
TEST(Famcalib, FailingOrMissingProgramsStopWithoutTables) {
  TempDir dir;
  const std::string user = dir.file("user");
  ASSERT_EQ(tooltest::shell_status(std::string(FAMSIM_BIN) +
                                   " --chromosomes 1 --markers 800 --out " + user + " 2>/dev/null"),
            0);
  // A folder of programs whose trelvo fails.
  const std::string bin = dir.file("bin");
  std::filesystem::create_directories(bin);
  for (const char* program : {"famsim", "famprep", "velmora", "orvane", "famcnv_pipeline.sh"})
    std::filesystem::create_symlink(std::string(TEST_BIN_DIR) + "/" + program, bin + "/" + program);
  tooltest::write_file(bin + "/trelvo", "#!/bin/sh\necho broken >&2\nexit 2\n");
  std::filesystem::permissions(bin + "/trelvo", std::filesystem::perms::owner_all);
  struct Case {
    std::string bin;
    std::string message;
  };
  const Case cases[] = {
      {bin, "famcalib: error: sharing (famprep, velmora, two passes) of fam1 ended with exit "
            "status 1 (log " + dir.file("calib") + "/fam1/logs/pipeline.log)"},
      {dir.file("nowhere"), "famcalib: error: program " + dir.file("nowhere") +
                                "/famsim not found or not executable (use --bin DIR)"},
  };
  for (const Case& c : cases) {
    const int status = tooltest::shell_status(
        "cd " + user + " && " + FAMCALIB_BIN + " --bin " + c.bin + " --workdir " +
        dir.file("calib") + " --families 1 --lam 4" +
        " --filelist filelist.txt --pfb configfile/Illumina.550k.pfb --parafile parameters.txt >" +
        dir.file("out.txt") + " 2>" + dir.file("err.txt"));
    EXPECT_EQ(status, 1) << c.bin;
    const std::string err = read_file(dir.file("err.txt"));
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(read_file(dir.file("out.txt")), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("calib/calibration.tsv")));
  }
  EXPECT_EQ(read_file(dir.file("calib/fam1/logs/trelvo.log")), "broken\n");
}

}  // namespace
