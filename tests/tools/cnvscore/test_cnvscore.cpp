// cnvscore on a hand-made family of four: every number below is worked out
// by hand from the rules (same member and chromosome, same direction, at
// least one shared base; copy number from the most overlapping call).
#include <gtest/gtest.h>

#include <string>

#include "CnvRecords.h"
#include "Score.h"
#include "ToolTestUtil.h"

namespace {

using tooltest::TempDir;
using tooltest::write_file;

// Truth (members 1 father, 2 mother, 3 child1, 4 child2):
//   T1 father chr1 1000-2000 loss; T2 child1 chr1 1000-2000 loss (inherited);
//   T3 child2 chr2 5000-6000 gain cn 3 (de novo); T4 mother chr1 8000-9000
//   gain of 4 markers.
const char* kTruth =
    "# comment line\n"
    "#member\tid\tchr\tfirst\tlast\tmarkers\tfirst_pos\tlast_pos\tfirst_name\tlast_name\tcn\torigin\tfounder_hap\n"
    "1\tF_father\t1\t10\t20\t11\t1000\t2000\trs1\trs2\t1\tinherited\t1\n"
    "3\tF_child1\t1\t10\t20\t11\t1000\t2000\trs1\trs2\t1\tinherited\t1\n"
    "4\tF_child2\t2\t50\t60\t11\t5000\t6000\trs5\trs6\t3\tdenovo\t0\n"
    "2\tF_mother\t1\t80\t83\t4\t8000\t9000\trs8\trs9\t3\tinherited\t3\r\n";

// Lines of the caller's output: 9 fields, 8 labels, 4 founder states, 2 de
// novo digits, 4 copy numbers, confidence.
//   L1 chr1 1500-2500: father 1, child1 1 (inherited)  -> match T1, T2
//   L2 chr2 5500-5600: child2 4, de novo digit 4       -> matches T3, cn differs
//   L3 chr1 8500-8600: mother 1                        -> loss, T4 is a gain
//   L4 chr3 100-200:   child1 0, de novo digit 0       -> nothing there
//   L5 chr1 1900-2100: father 0                        -> matches T1, overlaps less than L1
const char* kCalls =
    "1\t15\t25\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\t5000\n"
    "2\t55\t56\t2\t5500\t5600\t101\trs5\trs5a\t 1 2 3 4 1 3 2 4\t1\t1\t1\t1\t2\t4\t2\t2\t2\t4\t300\n"
    "1\t85\t86\t2\t8500\t8600\t101\trs8\trs8a\t 1 2 3 4 1 3 2 4\t1\t1\t0\t1\t2\t2\t2\t1\t2\t2\t300\n"
    "\n"
    "3\t1\t3\t3\t100\t200\t101\trs0\trs00\t 1 2 3 4 1 3 2 4\t1\t1\t1\t1\t0\t2\t2\t2\t0\t2\t300\n"
    "1\t19\t21\t3\t1900\t2100\t201\trs2\trs3\t 1 2 3 4 1 3 2 4\t0\t0\t1\t1\t2\t2\t0\t2\t2\t2\t300\n";

struct Expect {
  int truth, found, calls, correct, cn_agree;
};

void expect_tally(const cnvscore::Tally& t, const Expect& e, const char* what) {
  EXPECT_EQ(t.truth, e.truth) << what;
  EXPECT_EQ(t.found, e.found) << what;
  EXPECT_EQ(t.calls, e.calls) << what;
  EXPECT_EQ(t.correct, e.correct) << what;
  EXPECT_EQ(t.cn_agree, e.cn_agree) << what;
}

class CnvScore : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_.file("truth.txt"), kTruth);
    write_file(dir_.file("calls.txt"), kCalls);
    std::string error;
    ASSERT_TRUE(cnvscore::read_truth(dir_.file("truth.txt"), truth_, error)) << error;
    ASSERT_TRUE(cnvscore::read_calls(dir_.file("calls.txt"), calls_, error)) << error;
  }
  TempDir dir_;
  cnvscore::TruthSet truth_;
  cnvscore::CallSet calls_;
};

TEST_F(CnvScore, ReadsOneCallPerMemberWithACopyNumberChange) {
  EXPECT_EQ(calls_.lines, 5);
  EXPECT_EQ(calls_.members, 4);
  ASSERT_EQ(calls_.calls.size(), 6u);
  // L1 gives father and child1, both inherited.
  EXPECT_EQ(calls_.calls[0].member, 0);
  EXPECT_EQ(calls_.calls[1].member, 2);
  EXPECT_EQ(calls_.calls[1].origin, cnvscore::Origin::Inherited);
  EXPECT_EQ(calls_.calls[1].markers, 11);
  EXPECT_EQ(calls_.calls[2].member, 3);
  EXPECT_EQ(calls_.calls[2].cn, 4);
  EXPECT_EQ(calls_.calls[0].score, 5000);
  EXPECT_EQ(calls_.calls[2].score, 300);
  EXPECT_EQ(calls_.calls[2].origin, cnvscore::Origin::DeNovo);
  EXPECT_EQ(calls_.calls[4].line, 5);  // the blank line counts
  ASSERT_EQ(truth_.events.size(), 4u);
  EXPECT_EQ(truth_.ids[3], "F_child2");
  EXPECT_EQ(truth_.events[3].markers, 4);
}

TEST_F(CnvScore, RecallPrecisionAndCopyNumbers) {
  const cnvscore::ScoreResult r = cnvscore::score(calls_, truth_, 1);
  ASSERT_EQ(r.members.size(), 4u);
  expect_tally(r.members[0], {1, 1, 2, 2, 1}, "father");  // L1 (cn 1) beats L5 (cn 0)
  expect_tally(r.members[1], {1, 0, 1, 0, 0}, "mother");
  expect_tally(r.members[2], {1, 1, 2, 1, 1}, "child1");
  expect_tally(r.members[3], {1, 1, 1, 1, 0}, "child2");
  expect_tally(r.inherited, {3, 2, 4, 3, 2}, "inherited");
  expect_tally(r.denovo, {1, 1, 2, 1, 0}, "de novo");
  expect_tally(r.all, {4, 3, 6, 4, 2}, "all");
  EXPECT_EQ(r.origin_checked, 2);
  EXPECT_EQ(r.origin_agree, 2);
  EXPECT_EQ(r.short_skipped, 0);

  const std::string report = cnvscore::format_report(r, truth_.ids);
  EXPECT_NE(report.find("F_father        1      1   100.0%       2        2     100.0%        1/1   100.0%"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("all             4      3    75.0%       6        4      66.7%        2/3    66.7%"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("F_mother        1      0     0.0%       1        0       0.0%        0/0        -"),
            std::string::npos)
      << report;
}

// Calls in order: L1 father, L1 child1, L2 child2, L3 mother, L4 child1, L5
// father; L3 goes the wrong way and L4 has no truth.
TEST_F(CnvScore, EachCallKeepsItsScoreAndWhetherItIsTrue) {
  const std::vector<char> correct = cnvscore::correct_calls(calls_, truth_);
  EXPECT_EQ(correct, (std::vector<char>{1, 1, 1, 0, 0, 1}));
  const double scores[] = {5000, 5000, 300, 300, 300, 300};
  for (size_t k = 0; k < calls_.calls.size(); ++k) EXPECT_EQ(calls_.calls[k].score, scores[k]) << k;
}

TEST_F(CnvScore, ShortTruthLeftOutOfRecallOnly) {
  const cnvscore::ScoreResult r = cnvscore::score(calls_, truth_, 5);
  EXPECT_EQ(r.short_skipped, 1);
  expect_tally(r.members[1], {0, 0, 1, 0, 0}, "mother");
  expect_tally(r.all, {3, 3, 6, 4, 2}, "all");
  const std::string report = cnvscore::format_report(r, truth_.ids);
  EXPECT_NE(report.find("F_mother        0      0        -       1        0       0.0%"), std::string::npos) << report;
}

TEST_F(CnvScore, CallsWithNoTruthAndTruthWithNoCalls) {
  cnvscore::CallSet none;
  const cnvscore::ScoreResult r = cnvscore::score(none, truth_, 1);
  expect_tally(r.all, {4, 0, 0, 0, 0}, "all");
  const std::string report = cnvscore::format_report(r, {});
  EXPECT_NE(report.find("member 1"), std::string::npos) << report;
}

TEST(CnvScoreInput, BadFilesNameFileAndLine) {
  TempDir dir;
  struct Case {
    const char* calls;
    const char* truth;
    const char* message;
  };
  const std::string good_call =
      "1\t15\t25\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\t5000\n";
  const std::string good_truth = "1\tF\t1\t10\t20\t11\t1000\t2000\trs1\trs2\t1\tinherited\t1\n";
  const Case cases[] = {
      {"1 2 3\n", nullptr, "calls.txt line 1: 3 fields, but a CNV line has 20 + 4 x children fields"},
      {"1\t15\t25\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t7\t2\t5000\n",
       nullptr, "calls.txt line 1: copy number 7 of member 3 is outside 0..4"},
      {"1\t15\t25\t11\tx\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\t5000\n",
       nullptr, "calls.txt line 1: field 5 (first position) is not a whole number: 'x'"},
      {"1\t15\t25\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\thigh\n",
       nullptr, "calls.txt line 1: field 28 (confidence) is not a whole number: 'high'"},
      {nullptr, "1\tF\t1\t10\t20\t11\t1000\t2000\trs1\trs2\t1\tsomatic\t1\n",
       "truth.txt line 1: origin must be inherited or denovo, got 'somatic'"},
      {nullptr, "# x\n1\tF\t1\t10\t20\t11\t1000\t2000\trs1\trs2\t2\tinherited\t1\n",
       "truth.txt line 2: copy number 2 is not a CNV copy number"},
      {nullptr, "1 F 1\n", "truth.txt line 1: 3 fields, but a truth line has 13"},
  };
  for (const Case& c : cases) {
    write_file(dir.file("calls.txt"), c.calls ? c.calls : good_call);
    write_file(dir.file("truth.txt"), c.truth ? c.truth : good_truth);
    cnvscore::CallSet calls;
    cnvscore::TruthSet truth;
    std::string error;
    const bool ok = cnvscore::read_calls(dir.file("calls.txt"), calls, error) &&
                    cnvscore::read_truth(dir.file("truth.txt"), truth, error);
    EXPECT_FALSE(ok) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  cnvscore::CallSet calls;
  std::string error;
  EXPECT_FALSE(cnvscore::read_calls(dir.file("missing.txt"), calls, error));
  EXPECT_NE(error.find("missing.txt could not be opened"), std::string::npos) << error;
}

}  // namespace
