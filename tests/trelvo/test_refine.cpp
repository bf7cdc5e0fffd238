// Share-row boundaries inside left-out stretches: the boundary search, the
// stretches on a chromosome's markers, the move on a hand-made family whose
// LRR shows where the crossover lies, and -refine in a whole run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "ShareRefine.h"
#include "test_containers.h"
#include "test_util.h"

namespace {

using testutil::ivec;
using testutil::vec;

TEST(PickBoundary, CoarseThenFineFindsTheCheapestMarker) {
  struct Case {
    const char* what;
    int lo, hi, current;
    int dip;  // cost |k - dip|, or flat when -1
    int expected;
  };
  const std::vector<Case> cases = {
      {"dip between coarse steps", 40, 130, 130, 87, 87},
      {"dip on a coarse step", 40, 130, 130, 60, 60},
      {"dip at the low end", 40, 130, 100, 40, 40},
      {"dip at the high end, off the coarse grid", 40, 127, 40, 127, 127},
      {"dip beyond the range: its nearest end", 40, 130, 70, 300, 130},
      {"flat: the boundary stays", 40, 130, 93, -1, 93},
      {"one marker", 55, 55, 55, 10, 55},
  };
  for (const Case& c : cases) {
    std::vector<int> asked;
    const auto cost = [&](int k) {
      asked.push_back(k);
      EXPECT_GE(k, c.lo) << c.what;
      EXPECT_LE(k, c.hi) << c.what;
      return c.dip < 0 ? 5.0 : std::abs(k - c.dip) * 1.5 + 100.0;
    };
    EXPECT_EQ(pick_boundary(cost, c.lo, c.hi, c.current), c.expected) << c.what;
    // Each marker is decoded once, and no more than the coarse grid, its end
    // and the fine step need.
    std::vector<int> sorted = asked;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.what;
    EXPECT_LE(static_cast<int>(asked.size()), (c.hi - c.lo) / 10 + 2 + 1 + 21) << c.what;
  }
}

TEST(PickBoundary, ADifferenceOfRoundingKeepsTheBoundary) {
  const auto cost = [](int k) { return k == 50 ? 1000.0 - 1e-10 : 1000.0; };
  EXPECT_EQ(pick_boundary(cost, 40, 60, 45), 45);
  const auto clearly = [](int k) { return k == 50 ? 999.0 : 1000.0; };
  EXPECT_EQ(pick_boundary(clearly, 40, 60, 45), 50);
}

TEST(StretchesOnMarkers, PositionsToMarkersWithFlankAndClipping) {
  // Markers 0..9 at 100, 200, ..., 1000.
  Vector<int> positions(10, 0);
  for (int i = 0; i < 10; ++i) positions[i] = 100 * (i + 1);
  std::vector<Region> regions = {
      {"2", 300, 500, 1},     // markers 2..4
      {"chr2", 250, 260, 2},  // no marker inside
      {"3", 100, 1000, 3},    // another chromosome
      {"chr2", 50, 150, 4},   // marker 0; the flank is clipped
      {"2", 950, 5000, 5},    // marker 9; clipped
      {"2", 700, 700, 6},     // marker 6 alone
  };
  const std::vector<MarkerStretch> got = stretches_on_markers(regions, 2, positions, 10, 1);
  struct Expected {
    int first, last;
    long line;
  };
  const std::vector<Expected> expected = {{1, 5, 1}, {0, 1, 4}, {8, 9, 5}, {5, 7, 6}};
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, expected[i].first) << i;
    EXPECT_EQ(got[i].last, expected[i].last) << i;
    EXPECT_EQ(got[i].line, expected[i].line) << i;
  }
  // Only the markers the calling step can use count.
  const std::vector<MarkerStretch> fewer = stretches_on_markers(regions, 2, positions, 5, 1);
  ASSERT_EQ(fewer.size(), 2u);
  EXPECT_EQ(fewer[0].last, 4);
  EXPECT_EQ(fewer[1].last, 1);
}

// A family of father, mother and one child over 200 markers. The father
// lost a copy of his first haplotype at markers 40..79 (zero-based); the
// child carries that haplotype up to marker crossover - 1 and his second
// one from there, so the child's LRR shows one copy at 40..crossover-1 only.
// The sharing, blind inside the stretch, placed the boundary elsewhere.
struct HandMadeFamily {
  static const int kMarkers = 200;
  Matrix<double> lrr, baf;
  Vector<double> pfb;
  HandMadeFamily(bool father_loss, int crossover) : lrr(kMarkers, 3, 0.0), baf(kMarkers, 3, 0.0), pfb(kMarkers, 0.5) {
    for (int t = 0; t < kMarkers; ++t) {
      // A small fixed ripple, and homozygous genotypes that fit one copy and
      // two alike.
      const double ripple = 0.03 * std::sin(1.7 * t);
      const bool lost = father_loss && t >= 40 && t < 80;
      lrr[t][0] = (lost ? -0.664 : 0.0) + ripple;
      lrr[t][1] = -ripple;
      lrr[t][2] = (lost && t < crossover ? -0.664 : 0.0) + ripple / 2;
      for (int m = 0; m < 3; ++m) baf[t][m] = (t + m) % 2 == 0 ? 0.0 : 1.0;
    }
  }
};

FamilyDecoder illumina_decoder() {
  return FamilyDecoder(PathWeights(8), vec({-3.527, -0.664, 0, 0.396, 0.678}),
                       vec({1.329, 0.284, 0.160, 0.209, 0.192}),
                       vec({0.016, 0.035, 0.045, 0.042, 0.042}), 0.001, 0, 0);
}

TEST(RefineShareRows, TheBoundaryMovesToTheCrossoverTheLrrShows) {
  struct Case {
    const char* what;
    bool father_loss;
    int crossover;     // zero-based first marker of the child's second haplotype
    int boundary;      // one-based first marker of the second row as given
    int stretch_last;  // zero-based, flank included
    int expected;      // one-based first marker of the second row after
  };
  const std::vector<Case> cases = {
      {"sharing put it at the stretch's end", true, 60, 90, 89, 61},
      {"sharing put it at the stretch's start", true, 47, 31, 89, 48},
      {"the crossover just inside the loss", true, 42, 81, 89, 43},
      {"no loss: nothing tells, the boundary stays", false, 60, 91, 89, 91},
      {"the boundary right after the stretch moves", true, 60, 91, 89, 61},
      {"the boundary outside every stretch stays", true, 60, 91, 80, 91},
  };
  for (const Case& c : cases) {
    const HandMadeFamily family(c.father_loss, c.crossover);
    // File form: first and last marker, then the labels of father, mother
    // and child; the child's first label is his paternal haplotype.
    Matrix<int> rows = testutil::int_matrix(
        {{1, c.boundary - 1, 1, 2, 3, 4, 1, 3}, {c.boundary, 200, 1, 2, 3, 4, 2, 3}});
    FamilyDecoder decoder = illumina_decoder();
    ASSERT_TRUE(decoder.ready());
    const std::vector<MarkerStretch> stretches = {{30, c.stretch_last, 7}};
    testutil::TempDir dir;
    const std::string log_path = dir.file("log");
    std::FILE* log = std::fopen(log_path.c_str(), "w");
    ASSERT_NE(log, nullptr);
    const int moved = refine_share_rows(rows, stretches, decoder, 0, family.lrr, family.baf,
                                        family.pfb, HandMadeFamily::kMarkers, 2, "loss.bed", log);
    std::fclose(log);
    EXPECT_EQ(moved, c.expected == c.boundary ? 0 : 1) << c.what;
    EXPECT_EQ(rows[0][0], 1) << c.what;
    EXPECT_EQ(rows[0][1], c.expected - 1) << c.what;
    EXPECT_EQ(rows[1][0], c.expected) << c.what;
    EXPECT_EQ(rows[1][1], 200) << c.what;
    const int labels[2][6] = {{1, 2, 3, 4, 1, 3}, {1, 2, 3, 4, 2, 3}};
    for (int r = 0; r < 2; ++r)
      for (int col = 2; col < 8; ++col) EXPECT_EQ(rows[r][col], labels[r][col - 2]) << c.what;
    const std::string told = testutil::read_file(log_path);
    if (moved)
      EXPECT_EQ(told, "\nChromosome 2: the boundary between share rows 1 and 2 moved from marker " +
                          std::to_string(c.boundary) + " to " + std::to_string(c.expected) +
                          " (stretch of loss.bed, line 7).\n")
          << c.what;
    else
      EXPECT_EQ(told, "") << c.what;
  }
}

TEST(RefineShareRows, RowsWithTheSameLabelsOrAGapBetweenThemStay) {
  const HandMadeFamily family(true, 60);
  const std::vector<MarkerStretch> stretches = {{30, 89, 1}};
  const std::vector<std::vector<std::vector<int>>> cases = {
      {{1, 90, 1, 2, 3, 4, 1, 3}, {91, 200, 1, 2, 3, 4, 1, 3}},  // same labels
      {{1, 88, 1, 2, 3, 4, 1, 3}, {91, 200, 1, 2, 3, 4, 2, 3}},  // markers 89, 90 in no row
      {{1, 90, 1, 2, 3, 4, 1, 3}, {91, 200, 1, 2, 3, 4, 2, 5}},  // a label outside 1..4
  };
  for (const auto& given : cases) {
    Matrix<int> rows = testutil::int_matrix(given);
    FamilyDecoder decoder = illumina_decoder();
    EXPECT_EQ(refine_share_rows(rows, stretches, decoder, 0, family.lrr, family.baf, family.pfb,
                                HandMadeFamily::kMarkers, 2, "loss.bed", stderr),
              0);
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 8; ++col) EXPECT_EQ(rows[r][col], given[r][col]);
  }
}

TEST(SplitDecodingCost, LowestAtTheCrossover) {
  const HandMadeFamily family(true, 60);
  FamilyDecoder decoder = illumina_decoder();
  const Vector<int> before = ivec({0, 89, 0, 2});
  const Vector<int> after = ivec({90, 199, 1, 2});
  const double at = split_decoding_cost(decoder, 0, before, after, family.lrr, family.baf,
                                        family.pfb, 0, 199, 60);
  for (int k : {40, 50, 59, 61, 70, 90})
    EXPECT_GT(split_decoding_cost(decoder, 0, before, after, family.lrr, family.baf, family.pfb, 0,
                                  199, k),
              at + 1)
        << k;
}


// The hand-made family as files: a marker map of chromosome 2 (rs1..rs200
// at 1000, 2000, ...), the three members' signal files, the share list cut
// at rs91 as the sharing left it, and the parameters.
class RefineRun : public testing::Test {
 protected:
  void SetUp() override {
    const HandMadeFamily family(true, 60);
    std::string map = "Name\tChr\tPosition\tPFB\n";
    std::string signal[3];
    for (int m = 0; m < 3; ++m) signal[m] = "Name\tB Allele Freq\tLog R Ratio\n";
    char line[128];
    for (int t = 0; t < HandMadeFamily::kMarkers; ++t) {
      std::snprintf(line, sizeof line, "rs%d\t2\t%d\t0.5\n", t + 1, 1000 * (t + 1));
      map += line;
      for (int m = 0; m < 3; ++m) {
        std::snprintf(line, sizeof line, "rs%d %g %.4f\n", t + 1, family.baf[t][m], family.lrr[t][m]);
        signal[m] += line;
      }
    }
    put("map.pfb", map);
    put("f.txt", signal[0]);
    put("m.txt", signal[1]);
    put("c.txt", signal[2]);
    put("list.txt", "f.txt F\nm.txt M\nc.txt C\n");
    put("share.txt", "2\trs1 rs90 \t 1 2 3 4 1 3 \n2\trs91 rs200 \t 1 2 3 4 2 3 \n");
    put("para.txt", "-3.527 -0.664 0 0.396 0.678\n1.329 0.284 0.160 0.209 0.192\n"
                    "0.016 0.035 0.045 0.042 0.042\n");
    // The father's loss at markers 41..80 (one-based): positions 41000..80000.
    put("loss.bed", "# the first calling's losses\nchr2\t40999\t80000\n");
  }
  void put(const std::string& name, const std::string& text) { testutil::write_file(dir.file(name), text); }
  testutil::RunResult trelvo(const std::vector<std::string>& extra, const std::string& out) {
    std::vector<std::string> args = {"-share", "share.txt", "-filelist", "list.txt", "-parafile",
                                     "para.txt", "-pfb", "map.pfb", "-outfile", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return testutil::run(TRELVO_BIN, args, dir.path());
  }
  // Per calls line: first and last marker, the labels, the founder
  // haplotypes' states, the child's de novo digit and the copy numbers of
  // father, mother and child.
  std::vector<std::string> calls(const std::string& out) {
    std::vector<std::string> lines;
    const std::string text = testutil::read_file(dir.file(out));
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::vector<std::string> fields;
      for (size_t f = at; f <= end;) {
        size_t tab = std::min(text.find('\t', f), end);
        fields.push_back(text.substr(f, tab - f));
        f = tab + 1;
      }
      at = end + 1;
      std::string line = fields[1] + "-" + fields[2] + " [" + fields[9] + " ]";
      for (size_t f = 10; f < 18 && f < fields.size(); ++f) line += " " + fields[f];
      lines.push_back(line);
    }
    return lines;
  }
  testutil::TempDir dir;
};

TEST_F(RefineRun, TheCallFollowsTheMovedBoundary) {
  testutil::RunResult plain = trelvo({}, "plain.txt");
  ASSERT_EQ(plain.status, 0) << plain.err;
  testutil::RunResult refined = trelvo({"-refine", "loss.bed"}, "refined.txt");
  ASSERT_EQ(refined.status, 0) << refined.err;
  EXPECT_NE(refined.err.find("\nChromosome 2: the boundary between share rows 1 and 2 moved from "
                             "marker 91 to 61 (stretch of loss.bed, line 2).\n"),
            std::string::npos)
      << refined.err;
  EXPECT_EQ(plain.err.find("moved from marker"), std::string::npos);
  // Cut at 91, the first row says the child carries the father's first
  // haplotype up to 90, so where the child's LRR rises (61) the model can
  // only move the loss to the father's second haplotype: two events. Cut at
  // 61, the father's first haplotype is lost all along (one event), and the
  // child carries it up to 60. (States 0 1 1 1: the first founder haplotype
  // lost; the child's de novo digit 2; copy numbers of father, mother, child.)
  EXPECT_EQ(calls("plain.txt"), (std::vector<std::string>{
                                    "41-60 [ 1 2 3 4 1 3 ] 0 1 1 1 2 1 2 1",
                                    "61-80 [ 1 2 3 4 1 3 ] 1 0 1 1 2 1 2 2"}));
  EXPECT_EQ(calls("refined.txt"), (std::vector<std::string>{
                                      "41-60 [ 1 2 3 4 1 3 ] 0 1 1 1 2 1 2 1",
                                      "61-80 [ 1 2 3 4 2 3 ] 0 1 1 1 2 1 2 2"}));
  // Chromosomes refined side by side give the same calls.
  testutil::RunResult threaded = trelvo({"-refine", "loss.bed", "-threads", "4"}, "threaded.txt");
  ASSERT_EQ(threaded.status, 0);
  EXPECT_EQ(testutil::read_file(dir.file("threaded.txt")), testutil::read_file(dir.file("refined.txt")));
  EXPECT_NE(threaded.err.find("moved from marker 91 to 61"), std::string::npos);
}

TEST_F(RefineRun, AStretchFileAtFaultStopsTheRunBeforeAnySampleIsLoaded) {
  put("short.bed", "chr2\t100\n");
  put("backwards.bed", "2\t500\t400\n");
  struct Case {
    const char* file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"absent.bed", "\n-refine: absent.bed: cannot be opened\n"},
      {"short.bed", "\n-refine: short.bed line 1: a BED line needs chromosome, start and end\n"},
      {"backwards.bed", "\n-refine: backwards.bed line 1: the end must lie after the start\n"},
  };
  for (const Case& c : cases) {
    testutil::RunResult r = trelvo({"-refine", c.file}, "out.txt");
    EXPECT_EQ(r.status, 1) << c.file;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Reading File"), std::string::npos) << c.file;
    EXPECT_FALSE(testutil::file_exists(dir.file("out.txt"))) << c.file;
  }
}

TEST_F(RefineRun, StretchesAwayFromEveryBoundaryChangeNothing) {
  put("far.bed", "2\t150000\t170000\n3\t1\t100000\n");
  testutil::RunResult plain = trelvo({}, "plain.txt");
  testutil::RunResult far = trelvo({"-refine", "far.bed"}, "far.txt");
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(far.status, 0);
  EXPECT_EQ(testutil::read_file(dir.file("plain.txt")), testutil::read_file(dir.file("far.txt")));
}

}  // namespace
