// Viterbi decoding: marker costs, the forward step's change costs, the cap
// and tie rules, the back-trace and path rows, and the marker confidence.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "test_containers.h"

namespace {

using testutil::ivec;
using testutil::vec;

int hap_index(int h0, int h1, int h2, int h3) { return h0 + 3 * h1 + 9 * h2 + 27 * h3; }

int state_of(const StateSpace& space, int j, int k) {
  for (int s = 0; s < space.states; ++s)
    if (space.allowed[s][0] == j && space.allowed[s][1] == k) return s;
  return -1;
}

// One child with labels (0, 2): the father's first and the mother's first
// haplotype. De novo index k is the child's digit itself; 2 is normal.
class ForwardStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BuildStateSpace(ivec({0, 9, 0, 2}), 0, w.space));
    ApplyPathWeights(PathWeights(8), w);
    count = w.space.states;
    normal = state_of(w.space, 40, 2);
    deletion = state_of(w.space, hap_index(0, 1, 1, 1), 2);
    double_deletion = state_of(w.space, hap_index(0, 0, 1, 1), 2);
    for (int d = 0; d < 5; ++d) denovo[d] = state_of(w.space, 40, d);
    ASSERT_GE(deletion, 0);
    ASSERT_GE(double_deletion, 0);
    marker.assign(count, 0.0);
    cur.assign(count, 0.0);
    back.assign(count, 0);
  }
  // Previous scores: 1e6 everywhere except `from`, which scores 0.
  void step_from(int from) {
    std::vector<double> prev(count, 1e6);
    prev[from] = 0;
    ForwardStep(w, marker.data(), prev.data(), cur.data(), back.data());
  }
  WeightedSpace w;
  int count = 0, normal = -1, deletion = -1, double_deletion = -1;
  int denovo[5] = {};
  std::vector<double> marker, cur;
  std::vector<int> back;
};

TEST_F(ForwardStepTest, PathWeightsForTheChangePenalty) {
  const double expected8[4] = {0.001, 8, 0, 9};
  const double expected0[4] = {0.001, 0, 0, 1};
  Vector<double> w8 = PathWeights(8), w0 = PathWeights(0);
  ASSERT_EQ(w8.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(w8[i], expected8[i]);
    EXPECT_DOUBLE_EQ(w0[i], expected0[i]);
  }
}

TEST_F(ForwardStepTest, EnteringAnEventCostsItsPenalty) {
  step_from(normal);
  EXPECT_DOUBLE_EQ(cur[normal], 0);
  EXPECT_DOUBLE_EQ(cur[deletion], 8);          // one haplotype changes: lambda
  EXPECT_DOUBLE_EQ(cur[double_deletion], 16);  // two haplotypes change
  EXPECT_DOUBLE_EQ(cur[denovo[3]], 9);         // de novo 3: lambda + 1 per copy
  EXPECT_DOUBLE_EQ(cur[denovo[1]], 9);
  EXPECT_DOUBLE_EQ(cur[denovo[0]], 18);
  EXPECT_DOUBLE_EQ(cur[denovo[4]], 18);
  EXPECT_EQ(back[deletion], normal);
  EXPECT_EQ(back[denovo[0]], normal);
}

TEST_F(ForwardStepTest, LeavingAnEventCostsItsPenalty) {
  struct Case {
    int from;
    int to;
    double cost;
  };
  const Case cases[] = {
      {deletion, normal, 8},       {denovo[3], normal, 9}, {denovo[0], normal, 18},
      {denovo[4], normal, 18},     {deletion, denovo[3], 17},  // 8 + 9 in one step
      {double_deletion, normal, 16},
  };
  for (const Case& c : cases) {
    step_from(c.from);
    EXPECT_DOUBLE_EQ(cur[c.to], c.cost) << c.from << " -> " << c.to;
    EXPECT_EQ(back[c.to], c.from);
  }
}

TEST_F(ForwardStepTest, MarkerCostIsAddedOnce) {
  marker[deletion] = 0.5;
  step_from(normal);
  EXPECT_DOUBLE_EQ(cur[deletion], 8.5);
  step_from(deletion);
  EXPECT_DOUBLE_EQ(cur[deletion], 0.5);
  EXPECT_EQ(back[deletion], deletion);
}

TEST_F(ForwardStepTest, TheCapLeavesNoBackPointer) {
  std::vector<double> prev(count, 1e7);
  ForwardStep(w, marker.data(), prev.data(), cur.data(), back.data());
  for (int v = 0; v < count; ++v) {
    EXPECT_EQ(cur[v], 1e7);
    EXPECT_EQ(back[v], -1);
  }
  std::vector<double> zero(count, 0.0);
  marker[deletion] = 1e7;  // a candidate equal to the cap is not taken
  ForwardStep(w, marker.data(), zero.data(), cur.data(), back.data());
  EXPECT_EQ(cur[deletion], 1e7);
  EXPECT_EQ(back[deletion], -1);
  EXPECT_EQ(back[normal], normal);
}

TEST_F(ForwardStepTest, EqualCandidatesKeepTheLowerStateNumber) {
  // Without a haplotype change penalty every inherited predecessor of the
  // normal state offers the same candidate as the normal state itself.
  WeightedSpace free;
  ASSERT_TRUE(BuildStateSpace(ivec({0, 9, 0, 2}), 0, free.space));
  ApplyPathWeights(PathWeights(0), free);
  std::vector<double> prev(count, 0.0);
  ForwardStep(free, marker.data(), prev.data(), cur.data(), back.data());
  EXPECT_EQ(back[normal], 0);
  EXPECT_EQ(cur[normal], 0);
  // De novo steps still cost lambda + 1 = 1 per copy, so a de novo state
  // keeps itself: every other predecessor changes its digit.
  EXPECT_EQ(back[denovo[0]], denovo[0]);
  EXPECT_EQ(cur[denovo[0]], 0);
}

TEST_F(ForwardStepTest, AgreesWithAScanInOrder) {
  // Scores drawn from a few values make ties common; some rounds have one
  // state far ahead of the rest (as along a chromosome) or scores that are
  // not numbers, the first state's among them. The reference walks the
  // predecessor table row in order and keeps a candidate only when strictly
  // below the best so far.
  for (int all_states = 0; all_states < 2; ++all_states) {
    WeightedSpace space;
    ASSERT_TRUE(BuildStateSpace(ivec({0, 9, 0, 2, 1, 3, 0, 3}), all_states, space.space));
    ApplyPathWeights(PathWeights(all_states ? 0 : 8), space);
    Matrix<int> hap, dn;
    Matrix<int> pred =
        getPriviousAllowedStateDenovoCNV(space.space.allowed, 4, 3, hap, dn);
    const Vector<double> weights = PathWeights(all_states ? 0 : 8);
    const int n = space.space.states;
    unsigned seed = 12345;
    auto next = [&seed]() {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % 7;
    };
    for (int round = 0; round < 50; ++round) {
      std::vector<double> prev(n), cost(n), got(n);
      std::vector<int> got_back(n);
      for (int v = 0; v < n; ++v) {
        prev[v] = round % 5 == 0 ? 1e7 - next() : next() * 0.5;
        if (round % 5 == 1) prev[v] += 20;
        cost[v] = next() * 0.25;
      }
      if (round % 5 == 1) prev[(round * 7) % n] -= 20;
      if (round % 5 == 2) prev[round % 3 == 0 ? 0 : (round * 11) % n] = std::nan("");
      ForwardStep(space, cost.data(), prev.data(), got.data(), got_back.data());
      for (int v = 0; v < n; ++v) {
        double best = 1e7;
        int from = -1;
        for (int i = 0; i < n && pred[v][i] >= 0; ++i) {
          const int p = pred[v][i];
          double candidate = prev[p] + cost[v] + hap[v][i] * weights[1] + dn[v][i] * weights[3];
          if (candidate < best) {
            best = candidate;
            from = p;
          }
        }
        EXPECT_EQ(got[v], best) << "round " << round << " state " << v;
        EXPECT_EQ(got_back[v], from) << "round " << round << " state " << v;
      }
    }
  }
}

TEST_F(ForwardStepTest, MarkerCostsAddEmissionAndPrior) {
  // Emission costs: LRR cost of member i at copy number c = 10 i + c, BAF
  // cost = 100 i + 0.1 c.
  std::vector<double> lrr(15), baf(15);
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 5; ++c) {
      lrr[5 * i + c] = 10 * i + c;
      baf[5 * i + c] = 100 * i + 0.1 * c;
    }
  MarkerCosts(w, lrr.data(), baf.data(), marker.data());
  // Deletion (0, 1, 1, 1): father 1, mother 2, child h0 + h2 = 1.
  EXPECT_NEAR(marker[deletion], (1 + 12 + 0.1 + 100.2) + (21 + 200.1) + 0.001, 1e-9);
  // De novo 4 in the child: father 2, mother 2, child 4; no prior.
  EXPECT_NEAR(marker[denovo[4]], (2 + 12 + 0.2 + 100.2) + (24 + 200.4), 1e-9);
  EXPECT_NEAR(marker[double_deletion], (0 + 12 + 0 + 100.2) + (21 + 200.1) + 0.002, 1e-9);
}

// ---- whole decodes --------------------------------------------------------

const Vector<double> kMeans = vec({-2, -0.5, 0, 0.3, 0.6});
const Vector<double> kSds = vec({0.5, 0.2, 0.15, 0.2, 0.25});
const Vector<double> kBafSds = vec({0.03, 0.05, 0.04, 0.06, 0});
const double kPi = 0.001;

// A family of father, mother and `children` children over `markers` markers,
// everybody normal: LRR 0, BAF cycling 0.02, 0.5, 0.98.
struct Family {
  Family(int markers, int children)
      : lrr(markers, children + 2, 0.0), baf(markers, children + 2, 0.0), pfb(markers, 0.5) {
    const double cycle[3] = {0.02, 0.5, 0.98};
    for (int t = 0; t < markers; ++t)
      for (int i = 0; i < children + 2; ++i) baf[t][i] = cycle[(t + i) % 3];
  }
  // One copy in these members over markers first..last: LRR -0.5, BAF at
  // the bounds.
  void deletion(std::vector<int> members, int first, int last) {
    for (int t = first; t <= last; ++t)
      for (int i : members) {
        lrr[t][i] = -0.5;
        baf[t][i] = t % 2 ? 0.02 : 0.98;
      }
  }
  void duplication(int member, int first, int last) {
    for (int t = first; t <= last; ++t) {
      lrr[t][member] = 0.3;
      baf[t][member] = t % 2 ? 1.0 / 3 : 2.0 / 3;
    }
  }
  Matrix<double> lrr, baf;
  Vector<double> pfb;
};

void decode(const Family& f, std::vector<int> row, Matrix<int>& path, Vector<double>& conf,
            int baf_max = 0, int all_states = 0) {
  DecodeCNVNuclearFamilyDenovoCNVUpdatedNew(ivec(row), f.baf, f.lrr, PathWeights(8), kMeans, kSds,
                                            kBafSds, kPi, f.pfb, baf_max, all_states, path, conf);
}

void expect_row(const Matrix<int>& path, int t, std::vector<int> expected) {
  ASSERT_EQ(path.num_cols(), static_cast<int>(expected.size()));
  for (size_t c = 0; c < expected.size(); ++c)
    EXPECT_EQ(path[t][static_cast<int>(c)], expected[c]) << "row " << t << " column " << c;
}

TEST(ModelDecode, InheritedDeletionFollowsTheChildsLabels) {
  // Father and child (labels (0, 2)) lose a copy over markers 10..17, so the
  // father's first haplotype is deleted there.
  for (int first : {0, 4}) {
    for (int baf_max : {0, 1}) {
      Family f(30, 1);
      f.deletion({0, 2}, 10, 17);
      Matrix<int> path;
      Vector<double> conf;
      decode(f, {first, 29, 0, 2}, path, conf, baf_max);
      ASSERT_EQ(path.num_rows(), 30);
      ASSERT_EQ(conf.size(), 30);
      for (int t = first; t <= 29; ++t) {
        if (t >= 10 && t <= 17)
          expect_row(path, t, {0, 1, 1, 1, 2});
        else
          expect_row(path, t, {1, 1, 1, 1, 2});
      }
      for (int t = 0; t < 30; ++t) {
        if (t >= 10 && t <= 17) {
          EXPECT_GT(conf[t], 0) << t;
        } else {
          EXPECT_EQ(conf[t], 0) << t;  // all-normal state, and rows below F
        }
      }
      // The confidence of one deletion marker: the father's and the child's
      // costs of copy number 1 (the mother keeps 2, which costs 0).
      Matrix<double> lc(3, 5, 0.0), bc(3, 5, 0.0);
      Vector<double> lrr_row = f.lrr.getRow(12), baf_row = f.baf.getRow(12);
      if (baf_max)
        ComputeLogLikelihoodMax(lrr_row, kMeans, kSds, kBafSds, baf_row, kPi, 0.0001, 0, lc, bc);
      else
        ComputeLogLikelihood(lrr_row, kMeans, kSds, kBafSds, baf_row, kPi, 0.0001, 0.5, lc, bc);
      EXPECT_NEAR(conf[12], -(lc[0][1] + bc[0][1] + lc[2][1] + bc[2][1]), 1e-12);
    }
  }
}

TEST(ModelDecode, DenovoDuplicationInTheSecondChild) {
  Family f(40, 2);
  f.duplication(3, 20, 29);
  Matrix<int> path;
  Vector<double> conf;
  decode(f, {0, 39, 0, 2, 1, 3}, path, conf);
  ASSERT_EQ(path.num_rows(), 40);
  for (int t = 0; t <= 39; ++t) {
    if (t >= 20 && t <= 29)
      expect_row(path, t, {1, 1, 1, 1, 2, 3});
    else
      expect_row(path, t, {1, 1, 1, 1, 2, 2});
  }
}

TEST(ModelDecode, AllStatesFlagAdmitsADeletedAndADoubledHaplotype) {
  // The father passes a deleted first haplotype to the first child (labels
  // (0, 2): one copy) and a doubled second one to the second child (labels
  // (1, 3): three copies) while keeping two copies himself. Only the
  // all-states flag admits h = (0, 2, 1, 1).
  Family f(20, 2);
  f.deletion({2}, 6, 13);
  f.duplication(3, 6, 13);
  for (int t = 6; t <= 13; ++t) f.baf[t][0] = t % 2 ? 0.02 : 0.98;
  Matrix<int> path;
  Vector<double> conf;
  decode(f, {0, 19, 0, 2, 1, 3}, path, conf, 0, 1);
  for (int t = 0; t < 20; ++t) {
    if (t >= 6 && t <= 13)
      expect_row(path, t, {0, 2, 1, 1, 2, 2});
    else
      expect_row(path, t, {1, 1, 1, 1, 2, 2});
  }
  decode(f, {0, 19, 0, 2, 1, 3}, path, conf, 0, 0);
  for (int t = 6; t <= 13; ++t) EXPECT_FALSE(path[t][0] == 0 && path[t][1] == 2) << t;
}

TEST(ModelDecode, SegmentsOfOneAndTwoMarkers) {
  Family f(12, 1);
  f.deletion({0, 2}, 0, 11);
  Matrix<int> path;
  Vector<double> conf;
  decode(f, {5, 5, 0, 2}, path, conf);  // one marker: the all-normal state only
  ASSERT_EQ(path.num_rows(), 6);
  expect_row(path, 5, {1, 1, 1, 1, 2});
  EXPECT_EQ(conf.size(), 6);
  EXPECT_EQ(conf[5], 0);
  decode(f, {5, 6, 0, 2}, path, conf);  // two markers: row F is the best state at E
  ASSERT_EQ(path.num_rows(), 7);
  expect_row(path, 5, {0, 1, 1, 1, 2});
  expect_row(path, 6, {1, 1, 1, 1, 2});
  decode(f, {0, 0, 0, 2}, path, conf);  // the chromosome's first marker alone
  ASSERT_EQ(path.num_rows(), 1);
  expect_row(path, 0, {1, 1, 1, 1, 2});
}

TEST(ModelDecode, WithoutBafDataTheLowestTiedStateWins) {
  // BAF -1000 everywhere: all emission costs are 0, the normal state and the
  // one-child de novo states score 0, and the lowest of them is de novo 0.
  for (int first : {0, 3}) {
    Family f(10, 1);
    for (int t = 0; t < 10; ++t)
      for (int i = 0; i < 3; ++i) {
        f.baf[t][i] = -1000;
        f.lrr[t][i] = t % 2 ? -0.6 : 0.4;
      }
    Matrix<int> path;
    Vector<double> conf;
    decode(f, {first, 9, 0, 2}, path, conf);
    for (int t = first; t < 9; ++t) expect_row(path, t, {1, 1, 1, 1, 0});
    expect_row(path, 9, {1, 1, 1, 1, 2});
    for (int t = 0; t < 10; ++t) EXPECT_EQ(conf[t], 0);
    EXPECT_EQ(SaveCNVSegments(ivec({first, 9, 0, 2}), path, conf, "CNVOUT_SEG.txt")[0][0], -1000);
  }
}

TEST(ModelDecode, FinalScoresCarryThePriorAtEveryMarker) {
  // Six markers without data: staying in an inherited state costs 0.001 per
  // abnormal haplotype copy and marker; entering it late would cost 8.
  Family f(10, 1);
  for (int t = 0; t < 10; ++t)
    for (int i = 0; i < 3; ++i) f.baf[t][i] = -1000;
  FamilyDecoder decoder(PathWeights(8), kMeans, kSds, kBafSds, kPi, 0, 0);
  Matrix<int> path;
  Vector<double> conf;
  ASSERT_TRUE(decoder.decode(ivec({3, 8, 0, 2}), f.baf, f.lrr, f.pfb, path, conf));
  StateSpace space;
  ASSERT_TRUE(BuildStateSpace(ivec({3, 8, 0, 2}), 0, space));
  const std::vector<double>& score = decoder.final_scores();
  ASSERT_EQ(static_cast<int>(score.size()), space.states);
  EXPECT_EQ(score[state_of(space, 40, 2)], 0);
  EXPECT_EQ(score[state_of(space, 40, 0)], 0);
  EXPECT_NEAR(score[state_of(space, hap_index(0, 1, 1, 1), 2)], 6 * 0.001, 1e-12);
  EXPECT_NEAR(score[state_of(space, hap_index(0, 0, 1, 1), 2)], 6 * 0.002, 1e-12);
  EXPECT_NEAR(score[state_of(space, hap_index(2, 2, 1, 1), 2)], 6 * 0.002, 1e-12);
}

TEST(ModelDecode, BackPointersOfMinusOneAreNotFollowed) {
  // LRR values that are not numbers make every candidate fail the cap test:
  // all back pointers are -1, all scores 1e7, and the trace keeps state 0,
  // h = (0, 0, 0, 0), for every row.
  Family f(8, 1);
  for (int t = 0; t < 8; ++t)
    for (int i = 0; i < 3; ++i) f.lrr[t][i] = std::numeric_limits<double>::quiet_NaN();
  for (int first : {0, 2}) {
    FamilyDecoder decoder(PathWeights(8), kMeans, kSds, kBafSds, kPi, 0, 0);
    Matrix<int> path;
    Vector<double> conf;
    ASSERT_TRUE(decoder.decode(ivec({first, 7, 0, 2}), f.baf, f.lrr, f.pfb, path, conf));
    for (double s : decoder.final_scores()) EXPECT_EQ(s, 1e7);
    for (int t = first; t < 7; ++t) expect_row(path, t, {0, 0, 0, 0, 2});
    expect_row(path, 7, {1, 1, 1, 1, 2});
  }
}

TEST(ModelDecode, RowsOutsideTheModelAreRefused) {
  Family f(10, 1);
  const std::vector<int> rows[] = {
      {5, 4, 0, 2},   // first after last
      {0, 10, 0, 2},  // beyond the matrices
      {-1, 5, 0, 2},  // before the chromosome
      {0, 9, 0, 4},   // label 4
      {0, 9, 0, 2, 1, 3},  // two children, three matrix columns
  };
  for (const std::vector<int>& r : rows) {
    Matrix<int> path(3, 3, 7);
    Vector<double> conf(3, 1.0);
    decode(f, r, path, conf);
    EXPECT_EQ(path.num_rows(), 0);
    EXPECT_EQ(conf.size(), 0);
    EXPECT_EQ(SaveCNVSegments(ivec(r), path, conf, "x")[0][0], -1000);
  }
}

TEST(ModelDecode, ReusedTablesGiveTheSameResult) {
  Family f(60, 2);
  f.deletion({0, 2}, 10, 17);
  f.duplication(3, 40, 49);
  const std::vector<int> rows[] = {
      {0, 29, 0, 2, 1, 3}, {30, 59, 0, 2, 1, 3}, {0, 59, 0, 3, 1, 2}, {5, 25, 0, 2, 1, 3}};
  FamilyDecoder decoder(PathWeights(8), kMeans, kSds, kBafSds, kPi, 0, 0);
  for (const std::vector<int>& r : rows) {
    Matrix<int> kept, fresh;
    Vector<double> kept_conf, fresh_conf;
    ASSERT_TRUE(decoder.decode(ivec(r), f.baf, f.lrr, f.pfb, kept, kept_conf));
    decode(f, r, fresh, fresh_conf);
    ASSERT_EQ(kept.num_rows(), fresh.num_rows());
    for (int t = r[0]; t <= r[1]; ++t) {
      for (int c = 0; c < kept.num_cols(); ++c) EXPECT_EQ(kept[t][c], fresh[t][c]);
      EXPECT_EQ(kept_conf[t], fresh_conf[t]);
    }
    // The decoder's confidence equals the stand-alone confidence pass.
    Vector<double> again = ComputeConfidenceScoreDenovoCNV(ivec(r), f.baf, f.lrr, kMeans, kSds,
                                                           kBafSds, kPi, f.pfb, kept, 0);
    ASSERT_EQ(again.size(), kept_conf.size());
    for (int t = 0; t < again.size(); ++t) EXPECT_EQ(again[t], kept_conf[t]);
  }
  EXPECT_EQ(decoder.tables_built(), 2);
}

TEST(ModelConfidence, DeletionRowOfTheFatherAndChild) {
  // One child (0, 2), path row (0, 1, 1, 1, 2): father 1, mother 2, child 1.
  Family f(3, 1);
  f.deletion({0, 2}, 1, 1);
  f.lrr[1][1] = 0.2;  // the mother's data do not matter: she keeps copy number 2
  Matrix<int> path(3, 5, 0);
  const int rows[3][5] = {{1, 1, 1, 1, 2}, {0, 1, 1, 1, 2}, {1, 1, 1, 1, 2}};
  for (int t = 0; t < 3; ++t)
    for (int c = 0; c < 5; ++c) path[t][c] = rows[t][c];
  Vector<double> conf = ComputeConfidenceScoreDenovoCNV(ivec({0, 2, 0, 2}), f.baf, f.lrr, kMeans,
                                                        kSds, kBafSds, kPi, f.pfb, path, 0);
  ASSERT_EQ(conf.size(), 3);
  Matrix<double> lc(3, 5, 0.0), bc(3, 5, 0.0);
  ComputeLogLikelihood(f.lrr.getRow(1), kMeans, kSds, kBafSds, f.baf.getRow(1), kPi, 0.0001, 0.5,
                       lc, bc);
  EXPECT_EQ(conf[0], 0);
  EXPECT_DOUBLE_EQ(conf[1], -(lc[0][1] + bc[0][1] + lc[2][1] + bc[2][1]));
  EXPECT_EQ(conf[2], 0);
  // Without BAF data the confidence is 0 whatever the state.
  for (int i = 0; i < 3; ++i) f.baf[1][i] = -1000;
  conf = ComputeConfidenceScoreDenovoCNV(ivec({0, 2, 0, 2}), f.baf, f.lrr, kMeans, kSds, kBafSds,
                                         kPi, f.pfb, path, 0);
  EXPECT_EQ(conf[1], 0);
}

}  // namespace
