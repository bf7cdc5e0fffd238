// The per-chromosome calling step: parameter file, share rows, the CNV output
// file and its line format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyModel.h"
#include "calling_run.h"
#include "cost_formulas.h"
#include "test_containers.h"
#include "test_util.h"

namespace {

// Runs the calling step on a small made-up family and compares its return value, messages and
// output file with expected ones. The fixture writes a valid parameter file, fills a marker map
// and sets the family's matrices; a test then plants a deletion, calls a chromosome and reads the
// file back. Expected lines are rebuilt from the cost formulas rather than stored, so the
// constants here must agree with the parameter text. A CallingRun holds what lasts between calls,
// so whether a test reuses one or makes a new one decides if output is appended or started afresh.
const double kPi = 0.001;
// Rows are LRR means, LRR standard deviations and BAF spreads; columns run from copy number 0 to
// 4. The closing 0 of the BAF row is accepted, unlike a 0 among the standard deviations.
const char* kParameters =
    "-2 -0.5 0 0.3 0.6\n"
    "0.5 0.2 0.15 0.2 0.25\n"
    "0.03 0.05 0.04 0.06 0\n";

// LRR cost of one copy against two at x.
double one_copy_cost(double x) {
  using cost_formulas::density;
  // The means and deviations repeat columns 3 (two copies) and 2 (one copy) of kParameters. Change
  // both places together, or the expected scores no longer match.
  return cost_formulas::mixed_cost(density(x, 0, 0.15), density(x, -0.5, 0.2), kPi);
}

// Share rows as the calling step takes them, as wide as the first row.
Matrix<int> share_rows(const std::vector<std::vector<int>>& rows) { return testutil::int_matrix(rows); }

// A chromosome of 12 copy-number-only markers (frequency 2, so only LRR
// counts) named rs100..rs111 at positions 1000, 1100, ..., and a family of
// father, mother and `children` children, all at LRR 0.
class CallingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params = dir.file("params.txt");
    out = dir.file("cnv.txt");
    testutil::write_file(params, kParameters);
  }
  // Only the first 12 of 100000 slots are filled, so the limit 1..12 expected in the message about
  // marker 13 is not the size of these arrays.
  void map_chromosome(CallingRun& in, int chr) {
    in.map.MarkerName[chr].resize(100000);
    in.map.MarkerPos[chr].resize(100000, 0);
    for (int t = 0; t < kMarkers; ++t) {
      in.map.MarkerName[chr].set(t, "rs" + std::to_string(100 + t));
      in.map.MarkerPos[chr][t] = 1000 + 100 * t;
    }
  }
  void family(int children) {
    lrr.resize(kMarkers, children + 2, 0.0);
    baf.resize(kMarkers, children + 2, 0.0);
    pfb.resize(kMarkers, 2.0);
  }
  void delete_father_and_first_child(int first, int last) {
    // Columns are father 0, mother 1, children from 2. Lowering father and first child together
    // makes an inherited deletion the expected explanation; a second child stays at two copies.
    for (int t = first; t <= last; ++t) lrr[t][0] = lrr[t][2] = -0.5;
  }
  // Reads params and out at the time of the call, so a test can point them elsewhere first. The
  // tests expect 0 when no row was skipped, 1 when one was, and kCallingStopped when the run
  // cannot go on.
  int call(CallingRun& in, const Matrix<int>& rows, int chr = 1) {
    return in.caller.CNVCalling_LASSO(lrr, baf, pfb, 0, 0, rows, kPi, 8, params, chr, out);
  }
  // The line of a deletion of the father's first haplotype, carried by the
  // first child (labels 1 and 3), over markers first..last (zero-based).
  std::string deletion_line(int chr, int first, int last, const std::string& labels,
                            const std::string& children_columns) {
    long long score = 0;
    // The factor 2 stands for the two members with one copy, father and child, at the same LRR.
    // Each marker is cut to a whole number before adding: five markers worth 1.6 would give 5,
    // while cutting the sum would give 8.
    for (int t = first; t <= last; ++t)
      score += static_cast<long long>(100000 * (-2 * one_copy_cost(-0.5)));
    // Markers become one-based and the length counts both end positions: first 3 and last 7 give
    // markers 4 to 8, positions 1300 to 1700 and length 100 * 4 + 1 = 401. The labels must bring
    // their own leading blank.
    return std::to_string(chr) + "\t" + std::to_string(first + 1) + "\t" +
           std::to_string(last + 1) + "\t" + std::to_string(last - first + 1) + "\t" +
           std::to_string(1000 + 100 * first) + "\t" + std::to_string(1000 + 100 * last) + "\t" +
           std::to_string(100 * (last - first) + 1) + "\trs" + std::to_string(100 + first) +
           "\trs" + std::to_string(100 + last) + "\t" + labels + "\t0\t1\t1\t1" +
           children_columns + "\t" + std::to_string(score) + "\n";
  }

  static const int kMarkers = 12;
  testutil::TempDir dir;
  std::string params, out;
  Matrix<double> lrr, baf;
  Vector<double> pfb;
};

TEST_F(CallingTest, ZeroBasedShareRows) {
  Matrix<int> rows = share_rows({{1, 100, 1, 2, 3, 4, 1, 3, 2, 4}});
  // Columns 3 to 6, the parents' labels, are dropped, and the rest go down by one: markers 1 and
  // 100 become 0 and 99, child labels 1 3 2 4 become 0 2 1 3.
  Vector<int> row = ZeroBasedShareRow(rows, 0);
  const int expected[6] = {0, 99, 0, 2, 1, 3};
  ASSERT_EQ(row.size(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(row[i], expected[i]);
  // The check takes the row still one-based, and an empty text means it is accepted. Last marker
  // 100 of 100 is the highest allowed.
  EXPECT_EQ(ShareRowProblem(rows, 0, 4, 100), "");
}

TEST_F(CallingTest, OutputLineFormat) {
  CallingRun in;
  map_chromosome(in, 1);
  family(1);
  delete_father_and_first_child(3, 7);
  EXPECT_EQ(call(in, share_rows({{1, 12, 1, 2, 3, 4, 1, 3}})), 0);
  // State 0 1 1 1, de novo 2; father 1, mother 2, child 1.
  const std::string expected =
      deletion_line(1, 3, 7, " 1 2 3 4 1 3", "\t2\t1\t2\t1");
  EXPECT_EQ(testutil::read_file(out), expected);
  // Spelled out once: tabs between fields, a blank before every label.
  const std::string start = "1\t4\t8\t5\t1300\t1700\t401\trs103\trs107\t 1 2 3 4 1 3\t0\t1\t1\t1\t2\t1\t2\t1\t";
  // Only the part before the score is compared, since the score is computed.
  EXPECT_EQ(expected.substr(0, start.size()), start);
}

TEST_F(CallingTest, TwoChildrenCarryEightLabels) {
  CallingRun in;
  map_chromosome(in, 1);
  family(2);
  delete_father_and_first_child(4, 9);
  EXPECT_EQ(call(in, share_rows({{1, 12, 1, 2, 3, 4, 1, 3, 2, 4}})), 0);
  // Second child (labels 2 and 4): h1 + h3 = 2.
  EXPECT_EQ(testutil::read_file(out),
            deletion_line(1, 4, 9, " 1 2 3 4 1 3 2 4", "\t2\t2\t1\t2\t1\t2"));
}

TEST_F(CallingTest, FirstCallOfARunEmptiesTheFileLaterCallsAppend) {
  testutil::write_file(out, "left over from an earlier run\n");
  {
    // Both chromosomes go through this one object, which is what makes the second call append.
    CallingRun in;
    map_chromosome(in, 1);
    map_chromosome(in, 2);
    family(1);
    delete_father_and_first_child(3, 7);
    call(in, share_rows({{1, 12, 1, 2, 3, 4, 1, 3}}), 1);
    family(1);
    delete_father_and_first_child(2, 9);
    call(in, share_rows({{1, 12, 1, 2, 3, 4, 1, 3}}), 2);
    // The run object is still alive here, so each call must have its lines in the file by the time
    // it returns.
    EXPECT_EQ(testutil::read_file(out),
              deletion_line(1, 3, 7, " 1 2 3 4 1 3", "\t2\t1\t2\t1") +
                  deletion_line(2, 2, 9, " 1 2 3 4 1 3", "\t2\t1\t2\t1"));
  }
  {
    // A new run whose first chromosome has no CNV leaves an empty file.
    CallingRun in;
    map_chromosome(in, 1);
    family(1);
    call(in, share_rows({{1, 12, 1, 2, 3, 4, 1, 3}}), 1);
    // Checked apart from the content, to tell an empty file from one never created.
    EXPECT_TRUE(testutil::file_exists(out));
    EXPECT_EQ(testutil::read_file(out), "");
  }
}

TEST_F(CallingTest, ShareRowsOutsideTheModelAreSkippedWithAMessage) {
  struct Case {
    std::vector<int> row;
    int members;  // columns of the family matrices
    int chromosome;
    const char* message;
  };
  const Case cases[] = {
      {{1, 12, 1, 2, 3, 4, 1, 5}, 3, 1, "label 5 of member 3 lies outside 1..4"},
      {{1, 12, 1, 2, 3, 4, 0, 3}, 3, 1, "label 0 of member 3 lies outside 1..4"},
      {{1, 12, 0, 2, 3, 4, 1, 3}, 3, 1, "label 0 of member 1 lies outside 1..4"},
      {{8, 5, 1, 2, 3, 4, 1, 3}, 3, 1, "first marker 8 lies after the last marker 5"},
      {{1, 13, 1, 2, 3, 4, 1, 3}, 3, 1, "last marker 13 lies outside the chromosome's markers 1..12"},
      {{0, 12, 1, 2, 3, 4, 1, 3}, 3, 1, "first marker 0 lies outside"},
      {{1, 12, 1, 2, 3, 4, 1, 3, 2, 4}, 3, 1, "the row has 10 columns, but the family matrices have 3 members"},
      {{1, 12, 1, 2, 3, 4, 1, 3}, 3, 23, "the chromosome is not one of 1 to 22"},
  };
  for (const Case& c : cases) {
    CallingRun in;
    map_chromosome(in, 1);
    family(c.members - 2);
    delete_father_and_first_child(3, 7);
    // A good row after the bad one is still called.
    std::vector<int> good = {1, 12, 1, 2, 3, 4, 1, 3};
    // All rows share the first row's width, so the good row of 8 columns cannot follow the one of
    // 10; that case runs alone.
    Matrix<int> rows = c.row.size() == good.size() ? share_rows({c.row, good}) : share_rows({c.row});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(call(in, rows, c.chromosome), 1) << "a skipped row makes the call report it";
    std::string err = ::testing::internal::GetCapturedStderr();
    // Rows are counted from 1, and the marker numbers are echoed as given, even when reversed, as
    // in 8 to 5.
    EXPECT_NE(err.find("Chromosome " + std::to_string(c.chromosome) + ", share row 1 (markers " +
                       std::to_string(c.row[0]) + " to " + std::to_string(c.row[1]) + "): "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("the row is skipped"), std::string::npos) << err;
    const std::string written = testutil::read_file(out);
    // On chromosome 23 the good row is refused too, and the 10-column case has no good row, so
    // both leave the file empty.
    if (c.row.size() == good.size() && c.chromosome == 1)
      EXPECT_EQ(written, deletion_line(1, 3, 7, " 1 2 3 4 1 3", "\t2\t1\t2\t1")) << c.message;
    else
      EXPECT_EQ(written, "") << c.message;
  }
}

TEST_F(CallingTest, MoreThanNineChildrenAreSkipped) {
  CallingRun in;
  map_chromosome(in, 1);
  // Ten children give 12 matrix columns, matching the row's 6 + 20 values, so the limit on
  // children is what fails and not the width check.
  family(10);
  std::vector<int> row = {1, 12, 1, 2, 3, 4};
  for (int u = 0; u < 10; ++u) {
    row.push_back(1);
    row.push_back(3);
  }
  ::testing::internal::CaptureStderr();
  call(in, share_rows({row}));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the row has 10 children; at most 9 are supported"), std::string::npos)
      << err;
  EXPECT_EQ(testutil::read_file(out), "");
}

TEST_F(CallingTest, ShortParameterFilesStopTheRun) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Rows and values in the messages count from 1. In the third case the last row has four values,
  // so only two rows are complete.
  const Case cases[] = {
      {"-2 -0.5 0 0.3 0.6\n0.5 0.2 0.15 0.2 0.25\n", "2 complete row(s) of 5 values"},
      {"-2 -0.5 0 0.3\n0.5 0.2 0.15 0.2\n0.03 0.05 0.04 0.06\n", "rows of 4 values"},
      {"-2 -0.5 0 0.3 0.6\n0.5 0.2 0.15 0.2 0.25\n0.03 0.05 0.04 0.06\n",
       "2 complete row(s) of 5 values"},
      // Values that would turn every cost into a value that is not a number.
      {"-2 -0.5 0 0.3 0.6\n0.5 0.2 0 0.2 0.25\n0.03 0.05 0.04 0.06 0\n",
       "row 2, value 3: LRR standard deviation 0 is not a positive finite number"},
      {"-2 -0.5 0 0.3 0.6\n0.5 -0.2 0.15 0.2 0.25\n0.03 0.05 0.04 0.06 0\n",
       "row 2, value 2: LRR standard deviation -0.2 is not a positive finite number"},
      {"-2 -0.5 0 0.3 0.6\n0.5 0.2 0.15 0.2 inf\n0.03 0.05 0.04 0.06 0\n",
       "row 2, value 5: LRR standard deviation inf is not a positive finite number"},
      {"-2 nan 0 0.3 0.6\n0.5 0.2 0.15 0.2 0.25\n0.03 0.05 0.04 0.06 0\n",
       "row 1, value 2: LRR mean nan is not a finite number"},
      {"-2 -0.5 0 0.3 0.6\n0.5 0.2 0.15 0.2 0.25\n0.03 0.05 0.04 -0.06 0\n",
       "row 3, value 4: BAF spread -0.06 is not a positive finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testutil::write_file(params, c.text);
    // A new run for each text keeps one stopped call from affecting the next.
    CallingRun in;
    map_chromosome(in, 1);
    family(1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(call(in, share_rows({{1, 12, 1, 2, 3, 4, 1, 3}})), kCallingStopped);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Parameter file " + params + ": " + c.message), std::string::npos) << err;
  }
}

TEST_F(CallingTest, MissingParameterFileAndUnwritableOutputStopTheRun) {
  CallingRun in;
  map_chromosome(in, 1);
  family(1);
  params = dir.file("no_such_parameters.txt");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(call(in, share_rows({{1, 12, 1, 2, 3, 4, 1, 3}})), kCallingStopped);
  // This message is expected on standard output, while the one for the output file goes to
  // standard error, hence the two kinds of capture.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Can't open " + params + " for reading.\n");
  // The valid parameter file is put back so that the missing folder is the only reason left to
  // stop. The same run object is used again, so the first stop must not keep the second call from
  // trying the output file.
  params = dir.file("params.txt");
  out = dir.file("no_such_folder/cnv.txt");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(call(in, share_rows({{1, 12, 1, 2, 3, 4, 1, 3}})), kCallingStopped);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                "CNV output file " + out + " could not be opened for writing."),
            std::string::npos);
}

}  // namespace
