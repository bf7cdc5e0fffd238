// The calling step with one X model per share row: the lines of X rows
// carry absolute copy numbers and the father's Y as 0, a male at one copy
// is no call, and rows whose labels or models do not fit are named and
// skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "XModel.h"
#include "calling_run.h"
#include "test_containers.h"
#include "test_util.h"

namespace {

const double kPi = 0.001;
const char* kParameters =
    "-2 -0.5 0 0.3 0.6\n"
    "0.5 0.2 0.15 0.2 0.25\n"
    "0.03 0.05 0.04 0.06 0\n";

XModel x_model(const std::vector<char>& child_male) {
  XModel model;
  model.x = true;
  model.child_male = child_male;
  return model;
}

// 12 copy-number-only markers rs100..rs111 at 1000, 1100, ... on chromosome
// 1 (the caller takes the model from the rows, not from the chromosome's
// number); father and son at one copy (LRR -0.5), the mother at two.
class XCallingTest : public ::testing::Test {
 protected:
  static constexpr int kMarkers = 12;
  void SetUp() override {
    params = dir.file("params.txt");
    out = dir.file("cnv.txt");
    testutil::write_file(params, kParameters);
    lrr.resize(kMarkers, 3, 0.0);
    baf.resize(kMarkers, 3, 0.0);
    pfb.resize(kMarkers, 2.0);
    for (int t = 0; t < kMarkers; ++t) lrr[t][0] = lrr[t][2] = -0.5;
  }
  // A run of its own per call, so that each call's lines are the file's.
  int call(const Matrix<int>& rows, const std::vector<XModel>* models) {
    CallingRun in;
    in.map.MarkerName[1].resize(100000);
    in.map.MarkerPos[1].resize(100000, 0);
    for (int t = 0; t < kMarkers; ++t) {
      in.map.MarkerName[1].set(t, "rs" + std::to_string(100 + t));
      in.map.MarkerPos[1][t] = 1000 + 100 * t;
    }
    return in.caller.CNVCalling_LASSO(lrr, baf, pfb, 0, 0, rows, kPi, 8, params, 1, out, models);
  }
  testutil::TempDir dir;
  std::string params, out;
  Matrix<double> lrr, baf;
  Vector<double> pfb;
};

TEST_F(XCallingTest, ASonsDeletionIsWrittenWithAbsoluteCopyNumbers) {
  for (int t = 3; t <= 7; ++t) lrr[t][2] = -2;
  const std::vector<XModel> models = {x_model({1})};
  // The son carries the father's Y (label 2) and the mother's label 3.
  EXPECT_EQ(call(testutil::int_matrix({{1, 12, 1, 2, 3, 4, 2, 3}}), &models), 0);
  // Per marker the costs of the members' copy numbers (the emission step's,
  // tested on their own), summed as the confidence sums them: the members at
  // their normal copy numbers less the decoded. Only the son's differ: his
  // one copy against none, in the male form of the costs (the markers carry
  // no BAF information).
  EmissionModel model;
  ASSERT_TRUE(model.init(testutil::vec({-2, -0.5, 0, 0.3, 0.6}), testutil::vec({0.5, 0.2, 0.15, 0.2, 0.25}),
                         testutil::vec({0.03, 0.05, 0.04, 0.06, 0}), kPi, 0.0001));
  const double son_lrr = -2, son_baf = 0;
  double lc[5], bc[5];
  model.family_x_costs(&son_lrr, &son_baf, 1, 0, 2.0, std::vector<char>{1}, lc, bc);
  const double value = lc[1] + bc[1] - (lc[0] + bc[0]);
  const long long score = 5 * static_cast<long long>(100000 * value);
  EXPECT_GT(value, 0);
  // h = (1, 0, 1, 1), the son's de novo digit 1; copy numbers father 1,
  // mother 2, son 0.
  EXPECT_EQ(testutil::read_file(out),
            "1\t4\t8\t5\t1300\t1700\t401\trs103\trs107\t 1 2 3 4 2 3\t1\t0\t1\t1\t1\t1\t2\t0\t" +
                std::to_string(score) + "\n");
}

TEST_F(XCallingTest, MalesAtOneCopyAreNoCall) {
  const Matrix<int> rows = testutil::int_matrix({{1, 12, 1, 2, 3, 4, 2, 3}});
  const std::vector<XModel> models = {x_model({1})};
  EXPECT_EQ(call(rows, &models), 0);
  EXPECT_EQ(testutil::read_file(out), "");
  // The same rows as autosomal (no models, or a model with x false) call
  // the males' single copies as losses.
  EXPECT_EQ(call(rows, nullptr), 0);
  const std::string autosomal = testutil::read_file(out);
  EXPECT_NE(autosomal, "");
  const std::vector<XModel> not_x(1);
  EXPECT_EQ(call(rows, &not_x), 0);
  EXPECT_EQ(testutil::read_file(out), autosomal);

}

TEST_F(XCallingTest, RowsThatDoNotFitTheirModelAreSkipped) {
  struct Case {
    std::vector<std::vector<int>> rows;
    std::vector<XModel> models;
    const char* message;
  };
  const Case cases[] = {
      {{{1, 12, 1, 2, 3, 4, 1, 3}}, {x_model({1})},
       "the paternal label of child 1 (a son) does not match its sex on chromosome X"},
      {{{1, 12, 1, 2, 3, 4, 2, 3}}, {x_model({0})},
       "the paternal label of child 1 (a daughter) does not match its sex on chromosome X"},
      {{{1, 12, 1, 2, 3, 4, 2, 3}}, {x_model({1, 0})},
       "the chromosome X model gives the sex of 2 children, but the row has 1"},
      {{{1, 12, 1, 2, 3, 4, 2, 3}}, {x_model({1}), x_model({1})},
       "the chromosome X models do not match the share rows (2 models for 1 rows)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(call(testutil::int_matrix(c.rows), &c.models), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("Chromosome 1, share row 1 (markers 1 to 12): ") + c.message +
                       "; the row is skipped."),
              std::string::npos)
        << err;
    EXPECT_EQ(testutil::read_file(out), "");
  }
}

}  // namespace
