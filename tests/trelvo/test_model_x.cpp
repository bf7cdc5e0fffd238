// The family model on chromosome X outside the pseudo-autosomal regions: the
// joint states, the normal state, the marker confidence, the segments, and
// deletions and duplications of males decoded from signal at the parameter
// file's means.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "XModel.h"
#include "cost_formulas.h"
#include "test_containers.h"

namespace {

using testutil::ivec;
using testutil::vec;

int hap_index(int h0, int h1, int h2, int h3) { return h0 + 3 * h1 + 9 * h2 + 27 * h3; }

XModel x_model(const std::vector<char>& child_male) {
  XModel model;
  model.x = true;
  model.child_male = child_male;
  return model;
}

// Zero-based share row of markers 0..last with the children's labels.
Vector<int> row_of(int last, const std::vector<int>& labels) {
  std::vector<int> row = {0, last};
  row.insert(row.end(), labels.begin(), labels.end());
  return ivec(row);
}

struct XCountCase {
  const char* family;
  std::vector<int> labels;
  std::vector<char> male;
  int all_states;
  int expected;
};

// The counts by hand. On X h1 = 0, so the haplotype states are the 27
// triples (h0, h2, h3). Without all_states the zero-and-two test removes
// (h2, h3) in {(0, 2), (2, 0)} (the mother) and, for a daughter with labels
// (0, m), (h0, hm) in {(0, 2), (2, 0)}; nothing for the father or a son. Every
// abnormal haplotype state is one state; the normal one (1, 0, 1, 1) holds
// the de novo states: no event, a son's digits 1, 3, 4 (digit 0 would leave
// him copy number -1) and a daughter's 0, 1, 3, 4.
TEST(XModelStates, StateCountsByHand) {
  const XCountCase cases[] = {
      // Parents: 3 x 7 = 21 haplotype states, 20 abnormal + 1 normal.
      {"no children", {}, {}, 0, 21},
      {"no children, all states", {}, {}, 1, 27},
      // A son adds no test: 20 + (1 + 3).
      {"one son", {1, 2}, {1}, 0, 24},
      // All 27 haplotype states: 26 + (1 + 3).
      {"one son, all states", {1, 2}, {1}, 1, 30},
      // Daughter (0, 2): h2 = 0 leaves h3, h0 in {0, 1}: 4; h2 = 1: 9; h2 = 2:
      // h3, h0 in {1, 2}: 4. 17 = 16 + 1, then (1 + 4) de novo states.
      {"one daughter", {0, 2}, {0}, 0, 21},
      // Son (1, 2), daughter (0, 3): h3 = 0: h2, h0 in {0, 1}: 4; h3 = 1: 9;
      // h3 = 2: 4. 16 abnormal, then 1 + 3 + 4 de novo states.
      {"son and daughter", {1, 2, 0, 3}, {1, 0}, 0, 24},
      {"son and daughter, all states", {1, 2, 0, 3}, {1, 0}, 1, 34},
      // Two sons: 20 + 1 + 3 + 3.
      {"two sons", {1, 2, 1, 3}, {1, 1}, 0, 27},
  };
  for (const XCountCase& c : cases) {
    SCOPED_TRACE(c.family);
    const XModel model = x_model(c.male);
    const Matrix<int> allowed =
        getCurrentAllowedStateDenovoCNV(row_of(9, c.labels), 1, c.all_states, &model);
    EXPECT_EQ(allowed.num_rows(), c.expected);
    StateSpace space;
    ASSERT_TRUE(BuildStateSpace(row_of(9, c.labels), c.all_states, space, &model));
    EXPECT_EQ(space.states, c.expected);
  }
}

TEST(XModelStates, EveryStateKeepsTheFathersYEmptyAndCopyNumbersInRange) {
  // Son (1, 2), daughter (0, 3).
  const XModel model = x_model({1, 0});
  StateSpace space;
  ASSERT_TRUE(BuildStateSpace(row_of(9, {1, 2, 0, 3}), 0, space, &model));
  for (int s = 0; s < space.states; ++s) {
    const int* h = space.digits_of(s);
    const int* cn = space.copy_of(s);
    EXPECT_EQ(h[1], 0) << "state " << s;
    for (int i = 0; i < 4; ++i) {
      EXPECT_GE(cn[i], 0) << "state " << s << ", member " << i;
      EXPECT_LE(cn[i], 4) << "state " << s << ", member " << i;
    }
    EXPECT_EQ(cn[0], h[0]);                   // the father: his X alone
    EXPECT_EQ(cn[2], h[2] + h[4] - 2);        // the son: the mother's haplotype 2 alone
    EXPECT_EQ(cn[3], h[0] + h[3] + h[5] - 2); // the daughter: the father's X and haplotype 3
  }
}

TEST(XModelStates, TheNormalState) {
  const XModel model = x_model({1, 0});
  StateSpace space;
  ASSERT_TRUE(BuildStateSpace(row_of(9, {1, 2, 0, 3}), 0, space, &model));
  ASSERT_GE(space.normal_state, 0);
  EXPECT_TRUE(space.x);
  EXPECT_EQ(NormalHaplotypeState(&model), 37);
  EXPECT_EQ(space.allowed[space.normal_state][0], hap_index(1, 0, 1, 1));
  EXPECT_EQ(space.allowed[space.normal_state][1], 12);  // both de novo digits 2
  const int* cn = space.copy_of(space.normal_state);
  EXPECT_EQ(cn[0], 1);
  EXPECT_EQ(cn[1], 2);
  EXPECT_EQ(cn[2], 1);
  EXPECT_EQ(cn[3], 2);
  EXPECT_EQ(space.hap_dev[space.normal_state], 0);
  // A father's X deletion is one copy away from the normal state.
  for (int s = 0; s < space.states; ++s)
    if (space.allowed[s][0] == hap_index(0, 0, 1, 1)) {
      EXPECT_EQ(space.hap_dev[s], 1);
    }
}

TEST(XModelStates, LabelsThatDoNotMatchTheSexAreRefused) {
  struct Case {
    std::vector<int> labels;
    std::vector<char> male;
    int mismatch;  // XLabelMismatch
  };
  const Case cases[] = {
      {{1, 2, 0, 3}, {1, 0}, 0},
      {{2, 1, 3, 0}, {1, 0}, 0},   // either column
      {{0, 2}, {1}, 1},            // a son cannot carry the father's X
      {{1, 3}, {0}, 1},            // a daughter cannot carry his Y
      {{1, 2, 1, 3}, {1, 0}, 2},
      {{1, 0}, {1}, 1},            // both of the father's
      {{2, 3}, {0}, 1},            // both of the mother's
      {{1, 2}, {1, 0}, -1},        // two sexes for one child
  };
  for (const Case& c : cases) {
    const XModel model = x_model(c.male);
    const Vector<int> row = row_of(9, c.labels);
    EXPECT_EQ(XLabelMismatch(row, &model), c.mismatch);
    StateSpace space;
    EXPECT_EQ(BuildStateSpace(row, 0, space, &model), c.mismatch == 0);
    EXPECT_EQ(getCurrentAllowedStateDenovoCNV(row, 1, 0, &model).num_rows() > 0, c.mismatch == 0);
  }
  // Without an X model (or with x false) the labels are as on an autosome.
  XModel autosomal;
  EXPECT_EQ(XLabelMismatch(row_of(9, {0, 2}), nullptr), 0);
  EXPECT_EQ(XLabelMismatch(row_of(9, {0, 2}), &autosomal), 0);
}

TEST(XModelStates, AnAutosomalModelGivesTheAutosomalStates) {
  XModel autosomal;
  const Vector<int> row = row_of(9, {0, 2, 1, 3});
  const Matrix<int> plain = getCurrentAllowedStateDenovoCNV(row, 1, 0);
  const Matrix<int> with_model = getCurrentAllowedStateDenovoCNV(row, 1, 0, &autosomal);
  ASSERT_EQ(plain.num_rows(), 43);
  ASSERT_EQ(with_model.num_rows(), plain.num_rows());
  for (int s = 0; s < plain.num_rows(); ++s) {
    EXPECT_EQ(with_model[s][0], plain[s][0]);
    EXPECT_EQ(with_model[s][1], plain[s][1]);
  }
}

TEST(XModelConfidence, AgainstEachMembersNormalCopyNumber) {
  // Son (1, 2), daughter (0, 3); costs chosen so that every sum is exact.
  std::vector<double> lrr(20), baf(20, 0.0);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 5; ++c) lrr[5 * i + c] = 8 * i + c;
  const int labels[4] = {1, 2, 0, 3};
  const XModel model = x_model({1, 0});
  // The normal path: every member at its normal copy number scores 0.
  const int normal[6] = {1, 0, 1, 1, 2, 2};
  EXPECT_EQ(MarkerConfidence(lrr.data(), baf.data(), normal, labels, 2, &model), 0);
  // The son's de novo deletion (digit 1: copy number 0): his cost at copy
  // number 1 (8 * 2 + 1) against copy number 0 (8 * 2).
  const int son_deleted[6] = {1, 0, 1, 1, 1, 2};
  EXPECT_EQ(MarkerConfidence(lrr.data(), baf.data(), son_deleted, labels, 2, &model), 1);
  // The father's X duplicated (h0 = 2): father 1 -> 2, daughter 2 -> 3.
  const int father_gained[6] = {2, 0, 1, 1, 2, 2};
  EXPECT_EQ(MarkerConfidence(lrr.data(), baf.data(), father_gained, labels, 2, &model), -2);
  // The autosomal form takes copy number 2 for everybody: 2 + 10 + 18 + 26
  // against the father's 1, the mother's 10, the son's 17 (one copy) and the
  // daughter's 26.
  EXPECT_EQ(MarkerConfidence(lrr.data(), baf.data(), normal, labels, 2), 2);
}

TEST(XModelSegments, AbsoluteCopyNumbersAndNoCallAtNormalCopyNumbers) {
  // Son (1, 2), daughter (0, 3), markers 0..9; confidence 1 per marker.
  const Vector<int> row = row_of(9, {1, 2, 0, 3});
  const XModel model = x_model({1, 0});
  const Vector<double> confidence(10, 1.0);
  const auto path_with = [](const std::vector<int>& state, int first, int last) {
    Matrix<int> path(10, 6, 0);
    const int normal[6] = {1, 0, 1, 1, 2, 2};
    for (int t = 0; t < 10; ++t)
      for (int c = 0; c < 6; ++c) path[t][c] = t >= first && t <= last ? state[c] : normal[c];
    return path;
  };
  struct Case {
    const char* event;
    std::vector<int> state;
    std::vector<long long> copy_numbers;  // father, mother, son, daughter; empty: no call
  };
  const Case cases[] = {
      {"son's de novo deletion", {1, 0, 1, 1, 1, 2}, {1, 2, 0, 2}},
      {"son's de novo duplication", {1, 0, 1, 1, 3, 2}, {1, 2, 2, 2}},
      {"father's X deleted", {0, 0, 1, 1, 2, 2}, {0, 2, 1, 1}},
      {"father's X duplicated", {2, 0, 1, 1, 2, 2}, {2, 2, 1, 3}},
      {"mother's haplotype 2 deleted", {1, 0, 0, 1, 2, 2}, {1, 1, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    const Matrix<long long> segments =
        SaveCNVSegments(row, path_with(c.state, 3, 7), confidence, std::string(), &model);
    ASSERT_EQ(segments.num_cols(), 13);
    ASSERT_EQ(segments.num_rows(), 1);
    EXPECT_EQ(segments[0][0], 3);
    EXPECT_EQ(segments[0][1], 7);
    for (int c2 = 0; c2 < 6; ++c2) EXPECT_EQ(segments[0][2 + c2], c.state[c2]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(segments[0][8 + i], c.copy_numbers[i]) << "member " << i;
    EXPECT_EQ(segments[0][12], 500000);
  }
  // The normal path of X holds no segment; read as autosomal it is the
  // father's second haplotype lost everywhere.
  const Matrix<int> normal = path_with({1, 0, 1, 1, 2, 2}, 0, -1);
  EXPECT_EQ(SaveCNVSegments(row, normal, confidence, std::string(), &model)[0][0], -1000);
  EXPECT_EQ(SaveCNVSegments(row, normal, confidence, std::string())[0][0], 0);

  // Parents alone, the mother's copies both on one haplotype (a state of
  // all_states): nobody is off the normal copy number, so no call on X.
  Matrix<int> moved(10, 4, 0);
  for (int t = 0; t < 10; ++t) {
    const bool inside = t >= 3 && t <= 7;
    moved[t][0] = 1;
    moved[t][2] = inside ? 2 : 1;
    moved[t][3] = inside ? 0 : 1;
  }
  const XModel parents = x_model({});
  EXPECT_EQ(SaveCNVSegments(row_of(9, {}), moved, confidence, std::string(), &parents)[0][0], -1000);
}

// A male's costs on X by hand: every copy number against one reference
// (copy number 2 with the weight pi), and the genotypes of one copy at every
// copy number from 1 up.
TEST(XModelEmission, AMalesCostsByHand) {
  using cost_formulas::density;
  const Vector<double> means = vec({-3.527, -0.664, 0, 0.396, 0.678});
  const Vector<double> sds = vec({1.329, 0.284, 0.160, 0.209, 0.192});
  const Vector<double> baf_sds = vec({0.016, 0.035, 0.045, 0.042, 0.042});
  const double pi = 0.001, pi0 = 0.0001, hom_sd = 0.016;
  EmissionModel model;
  ASSERT_TRUE(model.init(means, sds, baf_sds, pi, pi0));
  const auto mixed = [](double lik, double w) { return std::log((1 - w) * lik + w); };
  const std::vector<char> one_male = {1};
  struct Case {
    double lrr, baf, pfb;
    int baf_max;
    double one_copy;  // the BAF likelihood of every copy number from 1 up; < 0: no BAF cost
  };
  const double p = 0.3, q = 0.7;
  const double half = std::exp(-0.6931472);  // a bound's density 1/2, as the model writes it
  const Case cases[] = {
      {-0.66, 0.0, p, 0, q * half},
      {-1.3, 1.0, p, 0, p * half},
      {0.02, 0.01, p, 0, q * density(0.01, 0, hom_sd) + p * density(0.01, 1, hom_sd)},
      {-3.1, 0.5, p, 0, q * density(0.5, 0, hom_sd) + p * density(0.5, 1, hom_sd)},
      {0.4, 0.98, p, 1, density(0.98, 1, hom_sd)},  // the better of the two
      {-0.7, 1.0, p, 1, half},
      {-0.7, 0.5, 2.0, 0, -1},  // a copy-number-only marker
      {-0.7, 0.5, 2.0, 1, -1},
      {-0.7, 0.5, 1.2, 0, -1},  // no frequency at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LRR " << c.lrr << " BAF " << c.baf << " pfb " << c.pfb
                                    << " baf_max " << c.baf_max);
    double lrr_cost[5], baf_cost[5];
    model.family_x_costs(&c.lrr, &c.baf, 1, c.baf_max, c.pfb, one_male, lrr_cost, baf_cost);
    const double reference = mixed(density(c.lrr, means[2], sds[2]), pi);
    for (int k = 0; k < 5; ++k)
      EXPECT_NEAR(lrr_cost[k], reference - mixed(density(c.lrr, means[k], sds[k]), k == 0 ? pi0 : pi), 1e-9)
          << "LRR, copy number " << k;
    const double baf_zero = c.one_copy < 0 ? 0 : mixed(c.one_copy, pi) - mixed(1, pi0);
    EXPECT_NEAR(baf_cost[0], baf_zero, 1e-9);
    for (int k = 1; k < 5; ++k) EXPECT_NEAR(baf_cost[k], 0, 1e-12) << "BAF, copy number " << k;
  }
  // A missing BAF costs nothing, as for anyone.
  const double lrr_value = -0.7, missing = -1000;
  double lrr_cost[5], baf_cost[5];
  model.family_x_costs(&lrr_value, &missing, 1, 0, p, one_male, lrr_cost, baf_cost);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(lrr_cost[k] + baf_cost[k], 0);

  // In a family only the father's and the sons' costs change.
  const XModel x = x_model({1, 0});
  std::vector<char> male;
  MaleXMembers(&x, 4, male);
  ASSERT_EQ(male, std::vector<char>({1, 0, 1, 0}));
  const double lrr[4] = {-0.7, 0.1, -0.8, 0.0}, baf[4] = {1.0, 0.5, 0.0, 1.0};
  double plain_lrr[20], plain_baf[20], x_lrr[20], x_baf[20];
  model.costs(lrr, baf, 4, 0, 0.5, plain_lrr, plain_baf);
  model.family_x_costs(lrr, baf, 4, 0, 0.5, male, x_lrr, x_baf);
  for (int i : {1, 3})
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(x_lrr[5 * i + k], plain_lrr[5 * i + k]);
      EXPECT_EQ(x_baf[5 * i + k], plain_baf[5 * i + k]);
    }
  for (int i : {0, 2}) {
    double one_lrr[5], one_baf[5];
    model.family_x_costs(&lrr[i], &baf[i], 1, 0, 0.5, one_male, one_lrr, one_baf);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(x_lrr[5 * i + k], one_lrr[k]);
      EXPECT_EQ(x_baf[5 * i + k], one_baf[k]);
    }
    // At a male's normal LRR copy number 0 costs more than the two-copy form
    // gives it: the same reference as the others.
    EXPECT_GT(x_lrr[5 * i], plain_lrr[5 * i] + 1);
  }
  // Off X nobody is taken as male.
  MaleXMembers(nullptr, 4, male);
  EXPECT_TRUE(male.empty());
  XModel autosomal;
  MaleXMembers(&autosomal, 4, male);
  EXPECT_TRUE(male.empty());
}

// Signal of a family at the parameter file's means (share/
// illumina_parameters.txt) with noise at its spreads: each member's copy
// number per marker, genotypes drawn at frequency 0.5. The males (the father
// and the son of the family here, members 0 and 2) carry one X: all their
// copies hold the same allele.
class XDecodeTest : public ::testing::Test {
 protected:
  static constexpr int kMarkers = 300;
  void SetUp() override {
    means = vec({-3.527, -0.664, 0, 0.396, 0.678});
    sds = vec({1.329, 0.284, 0.160, 0.209, 0.192});
    baf_sds = vec({0.016, 0.035, 0.045, 0.042, 0.042});
    pfb.resize(kMarkers, 0.5);
  }
  // copy[m][t]: copy number of member m at marker t.
  void simulate(const std::vector<std::vector<int>>& copy, unsigned seed) {
    const int members = static_cast<int>(copy.size());
    lrr.resize(kMarkers, members, 0.0);
    baf.resize(kMarkers, members, 0.0);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 1);
    std::uniform_real_distribution<double> uniform(0, 1);
    for (int m = 0; m < members; ++m)
      for (int t = 0; t < kMarkers; ++t) {
        const int cn = copy[m][t];
        lrr[t][m] = means[cn] + scale * sds[cn] * noise(random);
        if (cn == 0) {
          baf[t][m] = uniform(random);
          continue;
        }
        int b = 0;
        if (m == 0 || m == 2)
          b = uniform(random) < 0.5 ? cn : 0;
        else
          for (int a = 0; a < cn; ++a) b += uniform(random) < 0.5;
        const double spread = b == 0 || b == cn ? baf_sds[0] : baf_sds[cn == 2 ? 1 : 2];
        const double value = static_cast<double>(b) / cn + scale * spread * noise(random);
        baf[t][m] = std::min(1.0, std::max(0.0, value));
      }
  }
  Matrix<long long> decode(const Vector<int>& row, const XModel* model) {
    Matrix<int> path;
    Vector<double> confidence;
    DecodeCNVNuclearFamilyDenovoCNVUpdatedNew(row, baf, lrr, PathWeights(8), means, sds, baf_sds,
                                              0.001, pfb, 0, 0, path, confidence, model);
    EXPECT_EQ(path.num_rows(), static_cast<int>(kMarkers));
    // The confidence computed on its own from the path is the decoder's.
    const Vector<double> again = ComputeConfidenceScoreDenovoCNV(row, baf, lrr, means, sds, baf_sds,
                                                                 0.001, pfb, path, 0, model);
    EXPECT_EQ(again.size(), confidence.size());
    for (int t = 0; t < again.size() && t < confidence.size(); ++t)
      EXPECT_EQ(again[t], confidence[t]) << "marker " << t;
    return SaveCNVSegments(row, path, confidence, std::string(), model);
  }
  Vector<double> means, sds, baf_sds, pfb;
  Matrix<double> lrr, baf;
  double scale = 1.0;  // noise in units of the parameter file's spreads
};

TEST_F(XDecodeTest, MaleDeletionsAndDuplicationsAreCalled) {
  // Father, mother, son (1, 2), daughter (0, 3); an event over markers
  // 100..159. Normal copy numbers: 1, 2, 1, 2.
  struct Case {
    const char* event;
    std::vector<int> event_copy;  // members' copy numbers inside the event
    std::vector<int> state;       // h0..h3, son's and daughter's de novo digits
  };
  const Case cases[] = {
      {"son's de novo deletion", {1, 2, 0, 2}, {1, 0, 1, 1, 1, 2}},
      {"son's de novo duplication", {1, 2, 2, 2}, {1, 0, 1, 1, 3, 2}},
      {"father's X deleted, daughter down to one", {0, 2, 1, 1}, {0, 0, 1, 1, 2, 2}},
      {"father's X duplicated, daughter up to three", {2, 2, 1, 3}, {2, 0, 1, 1, 2, 2}},
      {"mother's haplotype 2 deleted, son down to none", {1, 1, 0, 2}, {1, 0, 0, 1, 2, 2}},
  };
  const XModel model = x_model({1, 0});
  const Vector<int> row = row_of(kMarkers - 1, {1, 2, 0, 3});
  const int normal_copy[4] = {1, 2, 1, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    for (unsigned seed = 1; seed <= 10; ++seed) {
      std::vector<std::vector<int>> copy(4, std::vector<int>(kMarkers));
      for (int m = 0; m < 4; ++m)
        for (int t = 0; t < kMarkers; ++t)
          copy[m][t] = t >= 100 && t < 160 ? c.event_copy[m] : normal_copy[m];
      simulate(copy, seed);
      const Matrix<long long> segments = decode(row, &model);
      ASSERT_EQ(segments.num_rows(), 1) << "seed " << seed;
      EXPECT_NEAR(segments[0][0], 100, 2) << "seed " << seed;
      EXPECT_NEAR(segments[0][1], 159, 2) << "seed " << seed;
      for (int i = 0; i < 6; ++i) EXPECT_EQ(segments[0][2 + i], c.state[i]) << "seed " << seed;
      for (int m = 0; m < 4; ++m) EXPECT_EQ(segments[0][8 + m], c.event_copy[m]) << "seed " << seed;
      EXPECT_GT(segments[0][12], 0) << "seed " << seed;
    }
  }
}

TEST_F(XDecodeTest, MalesAtOneCopyAreNoCall) {
  std::vector<std::vector<int>> copy = {std::vector<int>(kMarkers, 1), std::vector<int>(kMarkers, 2),
                                        std::vector<int>(kMarkers, 1), std::vector<int>(kMarkers, 2)};
  simulate(copy, 7);
  const XModel model = x_model({1, 0});
  const Matrix<long long> segments = decode(row_of(kMarkers - 1, {1, 2, 0, 3}), &model);
  ASSERT_EQ(segments.num_rows(), 1);
  EXPECT_EQ(segments[0][0], -1000);
  // The autosomal model reads the same signal as losses of the males.
  const Matrix<long long> autosomal = decode(row_of(kMarkers - 1, {1, 2, 0, 3}), nullptr);
  EXPECT_GE(autosomal[0][0], 0);
}

// A son's X read as one copy: a dip of his LRR with his homozygous BAF is no
// total loss, and a short duplication of his X (homozygous too) is called.
TEST_F(XDecodeTest, ASonsHomozygousBafIsNoEvidenceOfALoss) {
  const XModel model = x_model({1, 0});
  const Vector<int> row = row_of(kMarkers - 1, {1, 2, 0, 3});
  struct Case {
    const char* stretch;
    int first, last;
    double lrr;       // the son's LRR over the stretch
    int called_copy;  // the son's copy number called there; -1: no call
  };
  const Case cases[] = {
      {"12 markers at LRR -1.1", 100, 111, -1.1, -1},
      {"6 markers at copy number 2's mean", 200, 205, 0.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stretch);
    std::vector<std::vector<int>> copy = {std::vector<int>(kMarkers, 1), std::vector<int>(kMarkers, 2),
                                          std::vector<int>(kMarkers, 1), std::vector<int>(kMarkers, 2)};
    simulate(copy, 5);
    for (int t = c.first; t <= c.last; ++t) {
      lrr[t][2] = c.lrr;
      baf[t][2] = t % 2 ? 1.0 : 0.0;
    }
    const Matrix<long long> segments = decode(row, &model);
    if (c.called_copy < 0) {
      ASSERT_EQ(segments.num_rows(), 1);
      EXPECT_EQ(segments[0][0], -1000);
      continue;
    }
    ASSERT_EQ(segments.num_rows(), 1);
    EXPECT_NEAR(segments[0][0], c.first, 1);
    EXPECT_NEAR(segments[0][1], c.last, 1);
    EXPECT_EQ(segments[0][8 + 2], c.called_copy);
    EXPECT_EQ(segments[0][6], 3);  // the son's de novo digit
  }
}

TEST_F(XDecodeTest, TheDecoderKeepsXAndAutosomalTablesApart) {
  std::vector<std::vector<int>> copy = {std::vector<int>(kMarkers, 1), std::vector<int>(kMarkers, 2),
                                        std::vector<int>(kMarkers, 1), std::vector<int>(kMarkers, 2)};
  simulate(copy, 3);
  FamilyDecoder decoder(PathWeights(8), means, sds, baf_sds, 0.001, 0, 0);
  ASSERT_TRUE(decoder.ready());
  const XModel model = x_model({1, 0});
  const Vector<int> row = row_of(kMarkers - 1, {1, 2, 0, 3});
  Matrix<int> path;
  Vector<double> confidence;
  ASSERT_TRUE(decoder.decode(row, baf, lrr, pfb, path, confidence, &model));
  EXPECT_EQ(decoder.final_scores().size(), 24u);
  const int last_row[6] = {1, 0, 1, 1, 2, 2};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(path[kMarkers - 1][c], last_row[c]);
  ASSERT_TRUE(decoder.decode(row, baf, lrr, pfb, path, confidence));
  EXPECT_NE(decoder.final_scores().size(), 24u);
  EXPECT_EQ(path[kMarkers - 1][1], 1);
  ASSERT_TRUE(decoder.decode(row, baf, lrr, pfb, path, confidence, &model));
  EXPECT_EQ(decoder.tables_built(), 2);
  // A son given the father's X is refused.
  EXPECT_FALSE(decoder.decode(row_of(kMarkers - 1, {0, 2, 0, 3}), baf, lrr, pfb, path, confidence,
                              &model));
  EXPECT_EQ(path.num_rows(), 0);
}

}  // namespace
