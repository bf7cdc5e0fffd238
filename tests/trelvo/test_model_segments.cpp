// Segment extraction on hand-made decoded paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FamilyModel.h"
#include "test_containers.h"

namespace {

using testutil::ivec;

// A path of rows 0..last for `children` children, all-normal, and a marker
// confidence of 0.01 x (t + 1) + 0.000004 per marker t (so that truncation
// of 100000 x confidence is visible: 1000 (t + 1) + 0.4 -> 1000 (t + 1)).
struct PathFixture {
  PathFixture(int last, int children)
      : path(last + 1, children + 4, 0), conf(last + 1, 0.0), width(children + 4) {
    for (int t = 0; t <= last; ++t) {
      set(t, t, normal());
      conf[t] = 0.01 * (t + 1) + 0.000004;
    }
  }
  std::vector<int> normal() const {
    std::vector<int> row(width, 2);
    for (int x = 0; x < 4; ++x) row[x] = 1;
    return row;
  }
  void set(int from, int to, std::vector<int> row) {
    for (int t = from; t <= to; ++t)
      for (int c = 0; c < width; ++c) path[t][c] = row[static_cast<size_t>(c)];
  }
  long long score(int from, int to) const {  // sum of truncated contributions
    long long sum = 0;
    for (int t = from; t <= to; ++t) sum += 1000LL * (t + 1);
    return sum;
  }
  Matrix<int> path;
  Vector<double> conf;
  int width;
};

void expect_segment(const Matrix<long long>& table, int r, std::vector<long long> expected) {
  ASSERT_GT(table.num_rows(), r);
  ASSERT_EQ(table.num_cols(), static_cast<int>(expected.size()));
  for (size_t c = 0; c < expected.size(); ++c)
    EXPECT_EQ(table[r][static_cast<int>(c)], expected[c]) << "row " << r << " column " << c;
}

bool is_empty_table(const Matrix<long long>& table, int width) {
  if (table.num_rows() != 1 || table.num_cols() != width) return false;
  for (int c = 0; c < width; ++c)
    if (table[0][c] != -1000) return false;
  return true;
}

const Vector<int> kOneChild = ivec({10, 19, 0, 2});  // F = 10, E = F + 9

TEST(ModelSegments, DeletionInsideTheShareSegment) {
  PathFixture f(19, 1);
  f.set(13, 16, {0, 1, 1, 1, 2});
  Matrix<long long> table = SaveCNVSegments(kOneChild, f.path, f.conf, "CNVOUT_SEG.txt");
  ASSERT_EQ(table.num_rows(), 1);
  // Markers, states, father 1, mother 2, child h0 + h2 = 1, confidence.
  expect_segment(table, 0, {13, 16, 0, 1, 1, 1, 2, 1, 2, 1, f.score(13, 16)});
}

TEST(ModelSegments, ARunUpToTheLastButOneMarkerEndsAtTheLast) {
  PathFixture f(19, 1);
  f.set(15, 18, {0, 1, 1, 1, 2});
  Matrix<long long> table = SaveCNVSegments(kOneChild, f.path, f.conf, "");
  ASSERT_EQ(table.num_rows(), 1);
  expect_segment(table, 0, {15, 19, 0, 1, 1, 1, 2, 1, 2, 1, f.score(15, 19)});
}

TEST(ModelSegments, RunsThatCannotBeReported) {
  struct Case {
    const char* what;
    int from, to;
  };
  const Case cases[] = {
      {"two markers", 12, 13},
      {"one marker", 12, 12},
      {"no abnormal run", 0, -1},
  };
  for (const Case& c : cases) {
    PathFixture f(19, 1);
    if (c.to >= c.from) f.set(c.from, c.to, {2, 1, 1, 1, 2});
    EXPECT_TRUE(is_empty_table(SaveCNVSegments(kOneChild, f.path, f.conf, ""), 11)) << c.what;
  }
}

TEST(ModelSegments, ARunAbnormalFromTheFirstMarkerIsReported) {
  // The decoder enters states at F for free, so a CNV that begins a few
  // markers into the share row is decoded as abnormal from F.
  PathFixture f(19, 1);
  f.set(10, 14, {2, 1, 1, 1, 2});
  Matrix<long long> table = SaveCNVSegments(kOneChild, f.path, f.conf, "");
  ASSERT_EQ(table.num_rows(), 1);
  // Father 3, mother 2, child h0 + h2 = 3.
  expect_segment(table, 0, {10, 14, 2, 1, 1, 1, 2, 3, 2, 3, f.score(10, 14)});

  // Two abnormal markers at F are still too short; a run from F that the
  // data do not favour (confidence score 0: a tie won at the free start) is
  // not reported.
  PathFixture g(19, 1);
  g.set(10, 11, {2, 1, 1, 1, 2});
  EXPECT_TRUE(is_empty_table(SaveCNVSegments(kOneChild, g.path, g.conf, ""), 11));
  PathFixture h(19, 1);
  h.set(10, 14, {2, 1, 1, 1, 2});
  for (int t = 10; t <= 14; ++t) h.conf[t] = 0.0;
  EXPECT_TRUE(is_empty_table(SaveCNVSegments(kOneChild, h.path, h.conf, ""), 11));
  // The same run starting one marker later needs no such support.
  h.set(10, 10, h.normal());
  ASSERT_EQ(SaveCNVSegments(kOneChild, h.path, h.conf, "").num_rows(), 1);
  expect_segment(SaveCNVSegments(kOneChild, h.path, h.conf, ""), 0, {11, 14, 2, 1, 1, 1, 2, 3, 2, 3, 0});
}

TEST(ModelSegments, ThreeMarkersAreRetained) {
  PathFixture f(19, 1);
  f.set(12, 14, {1, 1, 2, 1, 2});  // mother's first haplotype doubled
  Matrix<long long> table = SaveCNVSegments(kOneChild, f.path, f.conf, "");
  ASSERT_EQ(table.num_rows(), 1);
  expect_segment(table, 0, {12, 14, 1, 1, 2, 1, 2, 2, 3, 3, f.score(12, 14)});
}

TEST(ModelSegments, AShortRunFollowedByAnotherState) {
  // Two markers of a deletion, then a de novo 3 that opens where it begins.
  PathFixture f(19, 1);
  f.set(11, 12, {0, 1, 1, 1, 2});
  f.set(13, 16, {1, 1, 1, 1, 3});
  Matrix<long long> table = SaveCNVSegments(kOneChild, f.path, f.conf, "");
  ASSERT_EQ(table.num_rows(), 1);
  expect_segment(table, 0, {13, 16, 1, 1, 1, 1, 3, 2, 2, 3, f.score(13, 16)});
}

TEST(ModelSegments, TwoAbnormalStatesInARowFormTwoSegments) {
  PathFixture f(19, 1);
  f.set(11, 13, {0, 1, 1, 1, 2});
  f.set(14, 17, {1, 1, 1, 1, 3});
  Matrix<long long> table = SaveCNVSegments(kOneChild, f.path, f.conf, "");
  ASSERT_EQ(table.num_rows(), 2);
  expect_segment(table, 0, {11, 13, 0, 1, 1, 1, 2, 1, 2, 1, f.score(11, 13)});
  expect_segment(table, 1, {14, 17, 1, 1, 1, 1, 3, 2, 2, 3, f.score(14, 17)});
}

TEST(ModelSegments, DenovoCopyNumberOfTheSecondChild) {
  PathFixture f(30, 2);
  f.set(5, 9, {1, 1, 1, 1, 2, 0});
  Matrix<long long> table = SaveCNVSegments(ivec({0, 30, 0, 2, 1, 3}), f.path, f.conf, "");
  ASSERT_EQ(table.num_rows(), 1);
  ASSERT_EQ(table.num_cols(), 13);
  // Children: the first keeps h0 + h2 = 2, the second takes its digit 0.
  expect_segment(table, 0, {5, 9, 1, 1, 1, 1, 2, 0, 2, 2, 2, 0, f.score(5, 9)});
}

TEST(ModelSegments, ContributionsAreTruncatedTowardZero) {
  PathFixture f(19, 1);
  f.set(12, 15, {0, 1, 1, 1, 2});
  const double values[4] = {0.0000199, -0.0000199, -0.123456, std::nan("")};
  for (int i = 0; i < 4; ++i) f.conf[12 + i] = values[i];
  Matrix<long long> table = SaveCNVSegments(kOneChild, f.path, f.conf, "");
  ASSERT_EQ(table.num_rows(), 1);
  // 1.99 -> 1, -1.99 -> -1, -12345.6 -> -12345; a value that is not a number
  // contributes nothing.
  EXPECT_EQ(table[0][10], 1 - 1 - 12345);
}

TEST(ModelSegments, ScoresBeyondThirtyTwoBits) {
  PathFixture f(19, 1);
  f.set(12, 16, {0, 1, 1, 1, 2});
  for (int t = 12; t <= 16; ++t) f.conf[t] = 30000;  // 3e9 per marker
  Matrix<long long> table = SaveCNVSegments(kOneChild, f.path, f.conf, "");
  ASSERT_EQ(table.num_rows(), 1);
  EXPECT_EQ(table[0][10], 15000000000LL);
}

TEST(ModelSegments, MoreThanTenThousandSegments) {
  // 10050 deletions of three markers, each followed by a normal marker.
  const int segments = 10050;
  const int last = 4 * segments + 1;
  PathFixture f(last, 1);
  for (int s = 0; s < segments; ++s) f.set(4 * s + 1, 4 * s + 3, {0, 1, 1, 1, 2});
  for (int t = 0; t <= last; ++t) f.conf[t] = 0.00001;  // 1 per marker
  Matrix<long long> table = SaveCNVSegments(ivec({0, last, 0, 2}), f.path, f.conf, "");
  ASSERT_EQ(table.num_rows(), segments);
  for (int s : {0, 9999, 10000, segments - 1}) {
    EXPECT_EQ(table[s][0], 4 * s + 1);
    EXPECT_EQ(table[s][1], 4 * s + 3);
    EXPECT_EQ(table[s][10], 3);
  }
}

TEST(ModelSegments, PathsThatDoNotCoverTheShareRowGiveNoSegments) {
  PathFixture f(9, 1);
  f.set(3, 6, {0, 1, 1, 1, 2});
  EXPECT_TRUE(is_empty_table(SaveCNVSegments(kOneChild, f.path, f.conf, ""), 11));
  EXPECT_TRUE(is_empty_table(SaveCNVSegments(ivec({0, 9, 0, 5}), f.path, f.conf, ""), 11));
}

}  // namespace
