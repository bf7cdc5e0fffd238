// cnvscore on hand-made calls and truth on chromosome X, family of four (C1
// a son, C2 a daughter): copy numbers are absolute and judged against each
// member's normal copy number, X's exact events are reported beside the
// autosomes', and the calls nothing should look like are counted.
#include <gtest/gtest.h>

#include <string>

#include "ToolTestUtil.h"
#include "test_util.h"

namespace {

using tooltest::TempDir;
using tooltest::write_file;

const char* kFam = "FAM F 0 0 1 -9\nFAM M 0 0 2 -9\nFAM C1 F M 1 -9\nFAM C2 F M 2 -9\n";

// One CNV on chromosome 1; on X a son's de novo loss in the first PAR
// (GRCh37: cn 1 there is a loss), the father's loss of his X (cn 0) passed
// to the daughter (cn 1), and the mother's gain (cn 3) passed to the son
// (cn 2, a gain over his one copy).
const char* kTruth =
    "1\tF\t1\t2\t3\t2\t2000\t3000\trs2\trs3\t1\tinherited\t1\n"
    "3\tC1\t1\t2\t3\t2\t2000\t3000\trs2\trs3\t1\tinherited\t1\n"
    "3\tC1\t23\t1\t2\t2\t100000\t200000\trs11\trs12\t1\tdenovo\t0\n"
    "1\tF\t23\t4\t5\t2\t5000000\t6000000\trs14\trs15\t0\tinherited\t1\n"
    "4\tC2\t23\t4\t5\t2\t5000000\t6000000\trs14\trs15\t1\tinherited\t1\n"
    "2\tM\t23\t7\t8\t2\t8000000\t9000000\trs17\trs18\t3\tinherited\t3\n"
    "3\tC1\t23\t7\t8\t2\t8000000\t9000000\trs17\trs18\t2\tinherited\t3\n";

// The same, as the caller writes it (the son's paternal label 2 on X).
const char* kCalls =
    "1\t2\t3\t2\t2000\t3000\t1001\trs2\trs3\t1 2 3 4 1 3 2 4\t0 1 1 1\t2 2\t1 2 1 2\t4000000\n"
    "23\t1\t2\t2\t100000\t200000\t100001\trs11\trs12\t1 2 3 4 1 3 2 4\t1 1 1 1\t1 2\t2 2 1 2\t"
    "3000000\n"
    "23\t4\t5\t2\t5000000\t6000000\t1000001\trs14\trs15\t1 2 3 4 2 3 1 4\t0 0 1 1\t2 2\t"
    "0 2 1 1\t5000000\n"
    "23\t7\t8\t2\t8000000\t9000000\t1000001\trs17\trs18\t1 2 3 4 2 3 1 4\t1 0 2 1\t2 2\t"
    "1 3 2 2\t6000000\n";

class CnvScoreX : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_.file("fam.fam"), kFam);
    write_file(dir_.file("truth.txt"), kTruth);
    write_file(dir_.file("calls.txt"), kCalls);
  }
  testutil::RunResult run(const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {"--calls", "calls.txt", "--truth", "truth.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testutil::run(CNVSCORE_BIN, args, dir_.path());
  }
  TempDir dir_;
};

TEST_F(CnvScoreX, EveryTrueXCnvIsFoundWithTheRightCopyNumberAndReportedBesideTheAutosomes) {
  const testutil::RunResult r = run({"--sex", "fam.fam", "--events-tsv", "events.tsv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("all             7      7   100.0%       7        7     100.0%        "
                       "7/7   100.0%\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("exact            4      4   100.0%       4        4     100.0%   1.000\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(testutil::ends_with(
      r.out,
      "chromosome X beside the autosomes (exact family events)\n"
      "events      truth  found   recall   calls  correct  precision      F1\n"
      "autosomes       1      1   100.0%       1        1     100.0%   1.000\n"
      "X               3      3   100.0%       3        3     100.0%   1.000\n"
      "calls leaving every member at its normal copy number: 0\n"
      "X calls in which a son carries the father's X (founder haplotype 1): 0\n"))
      << r.out;
  EXPECT_EQ(tooltest::read_file(dir_.file("events.tsv")),
            "events\tfound\tcalls\tcorrect\tdenovo\tdenovo_found\tdenovo_calls\tdenovo_correct\t"
            "false_denovo\tpieces\tx_events\tx_found\tx_calls\tx_correct\tnormal_calls\t"
            "son_father_x\n"
            "4\t4\t4\t4\t1\t1\t1\t1\t0\t4\t3\t3\t3\t3\t0\t0\n");
}

TEST_F(CnvScoreX, ASonWithTheFathersXAndACallOfNothingAreCounted) {
  // The son holds the father's haplotype 1 under his loss, and a second line
  // leaves everyone at the normal copy number (father and son 1).
  write_file(dir_.file("calls.txt"),
             "23\t4\t5\t2\t5000000\t6000000\t1000001\trs14\trs15\t1 2 3 4 1 3 1 4\t0 0 1 1\t2 2\t"
             "0 2 0 1\t5000000\n"
             "23\t7\t8\t2\t8000000\t9000000\t1000001\trs17\trs18\t1 2 3 4 2 3 1 4\t1 0 1 2\t2 2\t"
             "1 2 1 2\t6000000\n");
  const testutil::RunResult r = run({"--sex", "fam.fam"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(testutil::tells(r.err, {"calls.txt line 1", "C1 a daughter", "gives male",
                                      "declared sex is used"}))
      << r.err;
  // Three true X events (the PAR loss, the father's, the mother's); the one
  // call event carries the son too and matches none.
  EXPECT_TRUE(testutil::ends_with(
      r.out,
      "autosomes       1      0     0.0%       0        0          -   0.000\n"
      "X               3      0     0.0%       1        0       0.0%   0.000\n"
      "calls leaving every member at its normal copy number: 1\n"
      "X calls in which a son carries the father's X (founder haplotype 1): 1\n"))
      << r.out;
}

TEST_F(CnvScoreX, RunsWithoutXPrintNoXFigures) {
  write_file(dir_.file("truth.txt"), "1\tF\t1\t2\t3\t2\t2000\t3000\trs2\trs3\t1\tinherited\t1\n");
  write_file(dir_.file("calls.txt"),
             "1\t2\t3\t2\t2000\t3000\t1001\trs2\trs3\t1 2 3 4 1 3 2 4\t0 1 1 1\t2 2\t1 2 2 2\t"
             "4000000\n");
  const testutil::RunResult r = run({"--events-tsv", "events.tsv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("chromosome X"), std::string::npos) << r.out;
  EXPECT_EQ(tooltest::read_file(dir_.file("events.tsv")).find("x_events"), std::string::npos);
}

TEST_F(CnvScoreX, TruthAtANormalCopyNumberOrOfUnknownSexStops) {
  struct Case {
    std::string truth;
    std::vector<std::string> extra;
    std::vector<std::string> facts;
  };
  const std::vector<Case> cases = {
      // Copy number 2 on X is a gain only for a male.
      {"4\tC2\t23\t7\t8\t2\t8000000\t9000000\trs17\trs18\t2\tinherited\t3\n",
       {"--sex", "fam.fam"},
       {"truth.txt line 1", "copy number 2", "normal copy number of C2 (female)"}},
      // Without calls and --sex nothing tells the child's sex.
      {"3\tC1\t23\t7\t8\t2\t8000000\t9000000\trs17\trs18\t2\tinherited\t3\n",
       {},
       {"truth.txt line 1", "C1", "sex is not known", "--sex"}},
  };
  write_file(dir_.file("calls.txt"), "");
  for (const Case& c : cases) {
    write_file(dir_.file("truth.txt"), c.truth);
    const testutil::RunResult r = run(c.extra);
    EXPECT_EQ(r.status, 1) << c.truth;
    EXPECT_TRUE(testutil::tells(r.err, c.facts)) << r.err;
  }
}

}  // namespace
