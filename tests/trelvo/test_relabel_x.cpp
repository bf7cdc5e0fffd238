// -relabel and -refine on chromosome X: rows decoded with their X model, a
// mother's crossover in a son placed from the son's signal, and the end of
// a pseudo-autosomal region (a boundary between rows of different models)
// neither moved nor joined across.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "ShareRefine.h"
#include "ShareRelabel.h"
#include "XModel.h"
#include "test_containers.h"
#include "test_util.h"

namespace {

using testutil::vec;

XModel x_model(const std::vector<char>& child_male) {
  XModel model;
  model.x = true;
  model.child_male = child_male;
  return model;
}

// Father, mother and one son on X over 200 markers, with a small fixed
// ripple and homozygous genotypes. The males are at one copy (LRR at the
// one-copy mean). With a loss, the mother lacks her haplotype 3 (file label
// 3) at markers 40..79 (zero-based), and the son carries it up to marker
// crossover - 1 (no copy there), her haplotype 4 from there.
struct XFamily {
  static constexpr int kMarkers = 200;
  Matrix<double> lrr, baf;
  Vector<double> pfb;
  XFamily(bool loss, int crossover) : lrr(kMarkers, 3, 0.0), baf(kMarkers, 3, 0.0), pfb(kMarkers, 0.5) {
    for (int t = 0; t < kMarkers; ++t) {
      const double ripple = 0.03 * std::sin(1.7 * t);
      const bool lost = loss && t >= 40 && t < 80;
      lrr[t][0] = -0.664 + ripple;
      lrr[t][1] = (lost ? -0.664 : 0.0) - ripple;
      lrr[t][2] = (lost && t < crossover ? -3.527 : -0.664) + ripple / 2;
      for (int m = 0; m < 3; ++m) baf[t][m] = (t + m) % 2 == 0 ? 0.0 : 1.0;
    }
  }
};

FamilyDecoder illumina_decoder() {
  return FamilyDecoder(PathWeights(8), vec({-3.527, -0.664, 0, 0.396, 0.678}),
                       vec({1.329, 0.284, 0.160, 0.209, 0.192}),
                       vec({0.016, 0.035, 0.045, 0.042, 0.042}), 0.001, 0, 0);
}

// The son's rows around a boundary at one-based marker `boundary`: his
// father's Y (label 2) with the mother's 3, then with her 4.
Matrix<int> son_rows(int boundary) {
  return testutil::int_matrix({{1, boundary - 1, 1, 2, 3, 4, 2, 3}, {boundary, 200, 1, 2, 3, 4, 2, 4}});
}

RelabelResult relabel(Matrix<int>& rows, const XFamily& family, std::vector<XModel>* models) {
  FamilyDecoder decoder = illumina_decoder();
  testutil::TempDir dir;
  const std::string log_path = dir.file("log");
  std::FILE* log = std::fopen(log_path.c_str(), "w");
  RelabelResult result;
  if (!log) return result;
  result = relabel_share_rows(rows, decoder, 0, 8, family.lrr, family.baf, family.pfb,
                              XFamily::kMarkers, 23, log, models);
  std::fclose(log);
  return result;
}

TEST(RelabelX, TheMothersCrossoverInASonMovesToWhereHisSignalShowsIt) {
  struct Case {
    const char* what;
    int boundary;
    int expected;
  };
  // The loss covers one-based markers 41..80, the son's crossover lies at 61.
  const Case cases[] = {
      {"ten markers after the loss", 91, 61},
      {"inside the loss", 75, 61},
      {"ten markers before the loss", 31, 61},
  };
  const XFamily family(true, 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix<int> rows = son_rows(c.boundary);
    std::vector<XModel> models = {x_model({1}), x_model({1})};
    const RelabelResult result = relabel(rows, family, &models);
    EXPECT_EQ(result.moved, 1);
    ASSERT_EQ(rows.num_rows(), 2);
    EXPECT_EQ(rows[0][1], c.expected - 1);
    EXPECT_EQ(rows[1][0], c.expected);
    EXPECT_EQ(models.size(), 2u);
  }
}

TEST(RelabelX, NoLossNoMove) {
  const XFamily family(false, 60);
  Matrix<int> rows = son_rows(91);
  std::vector<XModel> models = {x_model({1}), x_model({1})};
  const RelabelResult result = relabel(rows, family, &models);
  EXPECT_EQ(result.moved, 0);
  EXPECT_EQ(rows[1][0], 91);
}

TEST(RelabelX, APseudoAutosomalBoundaryStays) {
  // The first row as in a pseudo-autosomal region (autosomal model), the
  // second on X: the boundary at 91 is the region's end, not a crossover.
  const XFamily family(true, 60);
  Matrix<int> rows = son_rows(91);
  std::vector<XModel> models = {XModel(), x_model({1})};
  const RelabelResult result = relabel(rows, family, &models);
  EXPECT_EQ(result.moved, 0);
  EXPECT_EQ(rows[0][1], 90);
  EXPECT_EQ(rows[1][0], 91);
  // Models that do not number the rows leave them as they are.
  std::vector<XModel> too_few = {x_model({1})};
  EXPECT_EQ(relabel(rows, family, &too_few).moved, 0);
  EXPECT_EQ(rows[1][0], 91);
}

TEST(JoinShortRowsX, OnlyRowsOfOneModelAreJoinedAndTheModelsFollow) {
  const std::vector<std::vector<int>> given = {
      {1, 90, 1, 2, 3, 4, 1, 3},
      {91, 94, 1, 2, 3, 4, 2, 3},
      {95, 97, 1, 2, 3, 4, 2, 4},
      {98, 200, 1, 2, 3, 4, 2, 3}};
  // Row 1 autosomal, rows 2 to 4 on X. The short row 2 (4 markers) is not
  // joined to row 1 of the other model; the short row 3 (3 markers) joins
  // row 2 before it, and the joined row of 7 markers is no longer short.
  Matrix<int> rows = testutil::int_matrix(given);
  std::vector<XModel> models = {XModel(), x_model({1}), x_model({1}), x_model({1})};
  const int joined = join_short_rows(rows, 3, 200, 23, stderr, &models);
  EXPECT_EQ(joined, 1);
  ASSERT_EQ(rows.num_rows(), 3);
  EXPECT_EQ(rows[0][1], 90);
  EXPECT_EQ(rows[1][0], 91);
  EXPECT_EQ(rows[1][1], 97);
  EXPECT_EQ(rows[1][7], 3);
  EXPECT_EQ(rows[2][0], 98);
  ASSERT_EQ(models.size(), 3u);
  EXPECT_FALSE(models[0].x);
  EXPECT_TRUE(models[1].x);
  EXPECT_TRUE(models[2].x);

  // A short row after a row of another model is not joined to it.
  Matrix<int> apart = testutil::int_matrix({{1, 90, 1, 2, 3, 4, 1, 3}, {91, 94, 1, 2, 3, 4, 2, 3}});
  std::vector<XModel> two = {XModel(), x_model({1})};
  EXPECT_EQ(join_short_rows(apart, 3, 200, 23, stderr, &two), 0);
  EXPECT_EQ(apart.num_rows(), 2);
  EXPECT_EQ(two.size(), 2u);
}

TEST(RefineX, ABoundaryInsideAStretchMovesOnXAndStaysAtARegionsEnd) {
  const XFamily family(true, 60);
  // The stretch covers the loss (zero-based markers 40..79).
  const std::vector<MarkerStretch> stretches = {{40, 79, 1}};
  struct Case {
    const char* what;
    std::vector<XModel> models;
    int expected;
  };
  const Case cases[] = {
      {"both rows on X", {x_model({1}), x_model({1})}, 61},
      {"a pseudo-autosomal row before an X row", {XModel(), x_model({1})}, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix<int> rows = son_rows(75);
    FamilyDecoder decoder = illumina_decoder();
    const int moved = refine_share_rows(rows, stretches, decoder, 0, family.lrr, family.baf, family.pfb,
                                        XFamily::kMarkers, 23, "stretches.bed", stderr, &c.models);
    EXPECT_EQ(moved, c.expected == 75 ? 0 : 1);
    EXPECT_EQ(rows[0][1], c.expected - 1);
    EXPECT_EQ(rows[1][0], c.expected);
  }
}

TEST(RelabelX, RowModelsAndTheirComparison) {
  const std::vector<XModel> models = {XModel(), x_model({1}), x_model({1}), x_model({0})};
  EXPECT_EQ(row_model(nullptr, 0), nullptr);
  EXPECT_EQ(row_model(&models, 0), nullptr);  // x false: autosomal
  EXPECT_EQ(row_model(&models, 1), &models[1]);
  EXPECT_EQ(row_model(&models, 4), nullptr);
  EXPECT_TRUE(same_row_model(nullptr, 0, 1));
  EXPECT_TRUE(same_row_model(&models, 1, 2));
  EXPECT_FALSE(same_row_model(&models, 0, 1));
  EXPECT_FALSE(same_row_model(&models, 2, 3));
}

}  // namespace
