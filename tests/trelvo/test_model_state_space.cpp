// Joint copy-number states: digit tables, the allowed-state list of a share
// row and the predecessor table.
#include <gtest/gtest.h>

#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "test_containers.h"

namespace {

using testutil::ivec;

// Packs four haplotype copy numbers (0 to 2) into one base-3 number with h0 as the lowest digit.
// One copy of each gives 1 + 3 + 9 + 27 = 40, the j of the normal state; h0 deleted gives 39.
int hap_index(int h0, int h1, int h2, int h3) { return h0 + 3 * h1 + 9 * h2 + 27 * h3; }

// State number of (j, k) in an allowed-state list, -1 when not admitted.
int state_of(const Matrix<int>& allowed, int j, int k) {
  // Linear search, because a state's number is its row in the list and shifts with the labels and
  // all_states. Callers that expect a state to exist must check for -1 before using the result as
  // an index.
  for (int s = 0; s < allowed.num_rows(); ++s)
    if (allowed[s][0] == j && allowed[s][1] == k) return s;
  return -1;
}

// Position of p in row s of the predecessor table, -1 when absent.
int pred_position(const Matrix<int>& pred, int s, int p) {
  // The negative padding ends a row, but a completely filled row has none, so the column bound is
  // needed as well. The position returned also indexes the haplotype-change and de novo-change
  // tables.
  for (int i = 0; i < pred.num_cols() && pred[s][i] >= 0; ++i)
    if (pred[s][i] == p) return i;
  return -1;
}

TEST(ModelDigits, IndexMatrixHoldsDigitsLeastSignificantFirst) {
  Matrix<int> h = getIndexMatrix(3, 4);
  ASSERT_EQ(h.num_rows(), 81);
  ASSERT_EQ(h.num_cols(), 4);
  const int row40[4] = {1, 1, 1, 1};
  const int row5[4] = {2, 1, 0, 0};
  // 80 = 3^4 - 1 is the last row, so all its digits are 2. Row 5 above is 2 + 3 x 1.
  const int row80[4] = {2, 2, 2, 2};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(h[40][c], row40[c]);
    EXPECT_EQ(h[5][c], row5[c]);
    EXPECT_EQ(h[80][c], row80[c]);
    EXPECT_EQ(h[0][c], 0);
  }
  Matrix<int> d = getIndexMatrix(5, 2);
  ASSERT_EQ(d.num_rows(), 25);
  EXPECT_EQ(d[12][0], 2);  // (5^2 - 1) / 2: both children without a de novo event
  EXPECT_EQ(d[12][1], 2);
  // 23 = 3 + 5 x 4, so the first child has digit 3 and the second digit 4.
  EXPECT_EQ(d[23][0], 3);
  EXPECT_EQ(d[23][1], 4);
  // With no digits there is still one combination (5^0 = 1), so the table keeps one row of zero
  // columns and a childless family still gets states.
  Matrix<int> none = getIndexMatrix(5, 0);
  EXPECT_EQ(none.num_rows(), 1);
  EXPECT_EQ(none.num_cols(), 0);
}

// Runs through the nine pairs of copy numbers 0 to 2; just (0, 2) and (2, 0) may give 1, in either
// order.
TEST(ModelDigits, ZeroAndTwo) {
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(isZeroAndTwo(a, b), (a == 0 && b == 2) || (a == 2 && b == 0) ? 1 : 0)
          << a << "," << b;
}

struct CountCase {
  std::vector<int> labels;  // two per child, zero-based
  // 1 admits all 81 haplotype combinations; 0 drops those where two haplotypes of one parent, or
  // the two a child inherits, are a zero and a two.
  int all_states;
  int expected;
};

// A count is the abnormal haplotype states, one apiece, plus the normal haplotypes with 1 + 4 x
// children de novo states. One child with all states gives 80 + 5 = 85. For labels (0, 2), (1, 3)
// without the flag, 35 combinations pass the filter, so 34 + 9 = 43.
TEST(ModelStates, StateCountsOfTheLabelSets) {
  const CountCase cases[] = {
      {{0, 2}, 1, 85},
      {{0, 2, 1, 3}, 1, 89},
      {{0, 2, 1, 3, 0, 3}, 1, 93},
      {{1, 3}, 1, 85},
      {{0, 2}, 0, 45},
      {{0, 2, 1, 3}, 0, 43},
      {{0, 2, 0, 2}, 0, 49},
      {{0, 2, 1, 3, 0, 3}, 0, 45},
      {{}, 1, 81},  // no children: one de novo index
      {{}, 0, 49},  // 7 x 7 parent pairs without a (0, 2) haplotype pair
  };
  for (const CountCase& c : cases) {
    // A share row starts with its first and last marker; the labels follow, two per child.
    std::vector<int> row = {0, 9};
    row.insert(row.end(), c.labels.begin(), c.labels.end());
    Matrix<int> allowed = getCurrentAllowedStateDenovoCNV(ivec(row), 1, c.all_states);
    EXPECT_EQ(allowed.num_rows(), c.expected)
        << "children " << c.labels.size() / 2 << " all-states " << c.all_states;
    EXPECT_EQ(allowed.num_cols(), 2);
  }
}

TEST(ModelStates, ListIsOrderedAndHoldsOnlyAdmittedStates) {
  for (int all_states = 0; all_states < 2; ++all_states) {
    Vector<int> row = ivec({0, 9, 0, 2, 1, 3});
    Matrix<int> allowed = getCurrentAllowedStateDenovoCNV(row, 1, all_states);
    for (int s = 1; s < allowed.num_rows(); ++s) {
      // Strictly ascending by j, then k, which also rules out duplicate states.
      bool ascending = allowed[s - 1][0] < allowed[s][0] ||
                       (allowed[s - 1][0] == allowed[s][0] && allowed[s - 1][1] < allowed[s][1]);
      EXPECT_TRUE(ascending) << "state " << s;
    }
    for (int s = 0; s < allowed.num_rows(); ++s) {
      const int j = allowed[s][0], k = allowed[s][1];
      const int h[4] = {j % 3, j / 3 % 3, j / 9 % 3, j / 27};
      const int d[2] = {k % 5, k / 5};
      // De novo digits may leave 2 only on normal haplotypes, so an inherited CNV is paired with
      // the single index 12 = 2 + 5 x 2.
      if (j != 40) {
        EXPECT_EQ(k, 12) << "inherited CNV with a de novo event, state " << s;
      } else {
        // At most one child may be off digit 2, matching the maximum of 1 passed when the list was
        // built.
        EXPECT_LE((d[0] != 2) + (d[1] != 2), 1) << "two de novo events, state " << s;
      }
      if (all_states == 0) {
        // The first line tests the father's pair (h0, h1) and the mother's (h2, h3), the second
        // the pairs inherited by the children labelled (0, 2) and (1, 3).
        EXPECT_FALSE(isZeroAndTwo(h[0], h[1]) || isZeroAndTwo(h[2], h[3]));
        EXPECT_FALSE(isZeroAndTwo(h[0], h[2]) || isZeroAndTwo(h[1], h[3]));
      }
    }
    // The all-normal state: haplotype index 40, de novo index (5^2 - 1) / 2.
    EXPECT_GE(state_of(allowed, 40, 12), 0);
  }
  // With the all-states flag the first states are (0, 12), (1, 12), ... and
  // j = 40 carries de novo indices 2, 7, 10, 11, 12, 13, 14, 17, 22.
  Matrix<int> all = getCurrentAllowedStateDenovoCNV(ivec({0, 9, 0, 2, 1, 3}), 1, 1);
  EXPECT_EQ(all[0][0], 0);
  EXPECT_EQ(all[0][1], 12);
  // Indices 10 to 14 vary the first child with the second at 2; 2, 7, 12, 17 and 22 vary the
  // second. They share 12, which leaves nine.
  const int expected_k[9] = {2, 7, 10, 11, 12, 13, 14, 17, 22};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(all[40 + i][0], 40);
    EXPECT_EQ(all[40 + i][1], expected_k[i]);
  }
  // Forty states for j = 0 to 39 and nine for j = 40 come first, so j = 41 starts at row 49.
  EXPECT_EQ(all[49][0], 41);
}

TEST(ModelStates, MaximumDenovoCountWidensOrNarrowsTheNormalHaplotypes) {
  Vector<int> row = ivec({0, 9, 0, 2, 1, 3});
  // 80 inherited states + every de novo index of j = 40.
  EXPECT_EQ(getCurrentAllowedStateDenovoCNV(row, 2, 1).num_rows(), 80 + 25);
  // A maximum of 0 leaves just the event-free index at j = 40: 80 + 1.
  EXPECT_EQ(getCurrentAllowedStateDenovoCNV(row, 0, 1).num_rows(), 81);
  // A negative maximum is exceeded even by the all-normal state (count 0):
  // only the 80 inherited states remain.
  EXPECT_EQ(getCurrentAllowedStateDenovoCNV(row, -1, 1).num_rows(), 80);
}

// An unusable row yields an empty list rather than an error, and BuildStateSpace reports the same
// condition by returning false.
TEST(ModelStates, RowsOutsideTheModelGiveNoStates) {
  const std::vector<int> rows[] = {
      {0, 9, 0, 4},                                                    // label 4
      {0, 9, -1, 2},                                                   // label -1
      {0, 9, 0},                                                       // odd length
      {0, 9, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2},  // ten children
  };
  for (const std::vector<int>& r : rows)
    EXPECT_EQ(getCurrentAllowedStateDenovoCNV(ivec(r), 1, 1).num_rows(), 0);
  StateSpace space;
  EXPECT_FALSE(BuildStateSpace(ivec({0, 9, 0, 4}), 1, space));
  // Nine children are still in the model: 81 + 4 x 9 states.
  std::vector<int> nine = {0, 9};
  for (int u = 0; u < 9; ++u) {
    nine.push_back(0);
    nine.push_back(2);
  }
  EXPECT_EQ(getCurrentAllowedStateDenovoCNV(ivec(nine), 1, 1).num_rows(), 81 + 36);
}

// Holds one state list and its predecessor tables. Entry i of row s in hap and denovo describes
// the step from state pred[s][i] to s. A new build replaces them all, so state numbers looked up
// earlier no longer apply.
class PredecessorTest : public ::testing::Test {
 protected:
  void build(std::vector<int> row, int all_states, int max_hap_change = 4) {
    allowed = getCurrentAllowedStateDenovoCNV(ivec(row), 1, all_states);
    // The row has 2 + 2 x children entries; for one child, 4 / 2 - 1 = 1.
    children = static_cast<int>(row.size()) / 2 - 1;
    pred = getPriviousAllowedStateDenovoCNV(allowed, max_hap_change, children, hap, denovo);
  }
  Matrix<int> allowed, pred, hap, denovo;
  int children = 0;
};

// Leaving a deletion and opening a de novo gain in one step is admitted in both directions, and is
// counted as one haplotype change and one de novo change.
TEST_F(PredecessorTest, DeletionAndDenovoStatesPrecedeEachOther) {
  build({0, 9, 0, 2}, 1);
  const int deletion = state_of(allowed, hap_index(0, 1, 1, 1), 2);
  const int denovo3 = state_of(allowed, 40, 3);
  ASSERT_GE(deletion, 0);
  ASSERT_GE(denovo3, 0);
  int i = pred_position(pred, deletion, denovo3);
  ASSERT_GE(i, 0);
  EXPECT_EQ(hap[deletion][i], 1);
  EXPECT_EQ(denovo[deletion][i], 1);
  i = pred_position(pred, denovo3, deletion);
  ASSERT_GE(i, 0);
  EXPECT_EQ(hap[denovo3][i], 1);
  EXPECT_EQ(denovo[denovo3][i], 1);
}

// A haplotype cannot jump between 0 and 2 copies, nor a de novo digit between the loss side (0, 1)
// and the gain side (3, 4), without passing through the normal value.
TEST_F(PredecessorTest, RefusedSteps) {
  build({0, 9, 0, 2}, 1);
  const int h0_zero = state_of(allowed, hap_index(0, 1, 1, 1), 2);
  const int h0_two = state_of(allowed, hap_index(2, 1, 1, 1), 2);
  EXPECT_LT(pred_position(pred, h0_two, h0_zero), 0);  // 0 -> 2 copies at once
  EXPECT_LT(pred_position(pred, h0_zero, h0_two), 0);
  const int d0 = state_of(allowed, 40, 0), d4 = state_of(allowed, 40, 4);
  const int d1 = state_of(allowed, 40, 1), d3 = state_of(allowed, 40, 3);
  EXPECT_LT(pred_position(pred, d4, d0), 0);  // de novo 0 -> 4
  EXPECT_LT(pred_position(pred, d3, d1), 0);  // de novo 1 -> 3
  EXPECT_LT(pred_position(pred, d1, d3), 0);

  build({0, 9, 0, 2, 1, 3}, 1);
  const int first = state_of(allowed, 40, 3 + 5 * 2);   // child 0 at 3
  const int second = state_of(allowed, 40, 2 + 5 * 3);  // child 1 at 3
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // Going from k = 13 to k = 17 returns child 0 to digit 2 while child 1 leaves it, which makes
  // two changes in one step.
  EXPECT_LT(pred_position(pred, second, first), 0);  // two children change at once
}

TEST_F(PredecessorTest, AllFourHaplotypesMayChangeByOneCopy) {
  build({0, 9, 0, 2}, 1);
  const int all_zero = state_of(allowed, hap_index(0, 0, 0, 0), 2);
  const int normal = state_of(allowed, 40, 2);
  int i = pred_position(pred, all_zero, normal);
  ASSERT_GE(i, 0);
  // The change is summed over the haplotypes: four drops from 1 to 0 give 4, just within the
  // default maximum.
  EXPECT_EQ(hap[all_zero][i], 4);
  EXPECT_EQ(denovo[all_zero][i], 0);
  build({0, 9, 0, 2}, 1, 3);  // a maximum of 3 refuses it
  EXPECT_LT(pred_position(pred, all_zero, normal), 0);
}

TEST_F(PredecessorTest, RowsAreAscendingWithSelfAndNormalAdmitsAll) {
  for (int all_states = 0; all_states < 2; ++all_states) {
    build({0, 9, 0, 2, 1, 3}, all_states);
    const int count = allowed.num_rows();
    ASSERT_EQ(pred.num_rows(), count);
    ASSERT_EQ(pred.num_cols(), count);
    ASSERT_EQ(hap.num_rows(), count);
    ASSERT_EQ(denovo.num_cols(), count);
    for (int s = 0; s < count; ++s) {
      int i = 0;
      for (; i < count && pred[s][i] >= 0; ++i) {
        if (i > 0) {
          EXPECT_LT(pred[s][i - 1], pred[s][i]);
        }
      }
      // Past the last predecessor the three tables must hold their padding, since readers find the
      // end of a row by the -1.
      for (int rest = i; rest < count; ++rest) {
        EXPECT_EQ(pred[s][rest], -1);
        EXPECT_EQ(hap[s][rest], 0);
        EXPECT_EQ(denovo[s][rest], 0);
      }
      // Staying in the same state must be possible and count as no change, or a run could not
      // extend over several markers.
      int self = pred_position(pred, s, s);
      ASSERT_GE(self, 0) << "state " << s;
      EXPECT_EQ(hap[s][self], 0);
      EXPECT_EQ(denovo[s][self], 0);
    }
    const int normal = state_of(allowed, 40, 12);
    // The normal state can follow any state, so its row is full and, being ascending, equals the
    // column numbers.
    for (int i = 0; i < count; ++i) EXPECT_EQ(pred[normal][i], i);
  }
}

// The decoder's state space stores the predecessor rows end to end, without padding. This must
// agree, entry by entry and in order, with the square tables built for at most one de novo event
// and four haplotype changes.
TEST_F(PredecessorTest, CompactTablesOfTheDecoderMatchTheFullTables) {
  for (int all_states = 0; all_states < 2; ++all_states) {
    std::vector<int> row = {0, 9, 0, 2, 1, 3, 0, 3};
    build(row, all_states);
    StateSpace space;
    ASSERT_TRUE(BuildStateSpace(ivec(row), all_states, space));
    ASSERT_EQ(space.states, allowed.num_rows());
    EXPECT_EQ(space.allowed[space.normal_state][0], 40);
    EXPECT_EQ(space.allowed[space.normal_state][1], 62);  // (5^3 - 1) / 2
    for (int s = 0; s < space.states; ++s) {
      int i = 0;
      // Row s occupies pred_start[s] up to but excluding pred_start[s + 1], so e walks the packed
      // arrays while i walks the padded row.
      for (int e = space.pred_start[s]; e < space.pred_start[s + 1]; ++e, ++i) {
        EXPECT_EQ(space.pred[e], pred[s][i]);
        EXPECT_EQ(space.hap_change[e], hap[s][i]);
        EXPECT_EQ(space.denovo_change[e], denovo[s][i]);
      }
      // Catches a packed row that stops too early. The size test comes first because a full row
      // has no column left to read.
      EXPECT_TRUE(i == space.states || pred[s][i] == -1);
      // Copy numbers: father h0 + h1, mother h2 + h3, child h[a] + h[b] + d - 2.
      const int* h = space.digits_of(s);
      const int* cn = space.copy_of(s);
      EXPECT_EQ(cn[0], h[0] + h[1]);
      EXPECT_EQ(cn[1], h[2] + h[3]);
      // The digits from h[4] on are the children's de novo digits, where 2 means no event: a
      // normal child has 1 + 1 + 2 - 2 = 2 copies, and digit 0 brings it to 0.
      EXPECT_EQ(cn[2], h[0] + h[2] + h[4] - 2);
      EXPECT_EQ(cn[3], h[1] + h[3] + h[5] - 2);
      EXPECT_EQ(cn[4], h[0] + h[3] + h[6] - 2);
    }
  }
}

}  // namespace
