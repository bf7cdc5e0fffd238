// Share-row labels tried again around the calls (-relabel): short rows
// joined, boundaries near a call moved to where the family's signal fits
// the labels, calls at a row's first marker that do not pay for their entry
// left out, and -relabel in a whole run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "ShareRelabel.h"
#include "test_containers.h"
#include "test_util.h"

namespace {

using testutil::vec;

// Father, mother and one child over 200 markers with a small fixed ripple
// and homozygous genotypes (which fit one copy and two alike). With a loss,
// the father lacks a copy of his first haplotype at markers 40..79
// (zero-based) and the child carries that haplotype up to marker
// crossover - 1, his second one from there. `gain_first` .. `gain_last`
// (when not -1) are markers where the child alone shows a gain: LRR
// `gain_lrr`, the genotypes still homozygous (as three copies alike).
struct Family {
  static const int kMarkers = 200;
  Matrix<double> lrr, baf;
  Vector<double> pfb;
  Family(bool loss, int crossover, int gain_first = -1, int gain_last = -1, double gain_lrr = 0)
      : lrr(kMarkers, 3, 0.0), baf(kMarkers, 3, 0.0), pfb(kMarkers, 0.5) {
    for (int t = 0; t < kMarkers; ++t) {
      const double ripple = 0.03 * std::sin(1.7 * t);
      const bool lost = loss && t >= 40 && t < 80;
      lrr[t][0] = (lost ? -0.664 : 0.0) + ripple;
      lrr[t][1] = -ripple;
      lrr[t][2] = (lost && t < crossover ? -0.664 : 0.0) + ripple / 2;
      for (int m = 0; m < 3; ++m) baf[t][m] = (t + m) % 2 == 0 ? 0.0 : 1.0;
      if (t >= gain_first && t <= gain_last) lrr[t][2] = gain_lrr;
    }
  }
};

FamilyDecoder illumina_decoder() {
  return FamilyDecoder(PathWeights(8), vec({-3.527, -0.664, 0, 0.396, 0.678}),
                       vec({1.329, 0.284, 0.160, 0.209, 0.192}),
                       vec({0.016, 0.035, 0.045, 0.042, 0.042}), 0.001, 0, 0);
}

// What a call of relabel_share_rows tells, read back from its log.
struct Relabelled {
  RelabelResult result;
  std::string log;
};

Relabelled relabel(Matrix<int>& rows, const Family& family) {
  testutil::TempDir dir;
  const std::string log_path = dir.file("log");
  std::FILE* log = std::fopen(log_path.c_str(), "w");
  Relabelled out;
  if (!log) return out;
  FamilyDecoder decoder = illumina_decoder();
  out.result = relabel_share_rows(rows, decoder, 0, 8, family.lrr, family.baf, family.pfb,
                                  Family::kMarkers, 2, log);
  std::fclose(log);
  out.log = testutil::read_file(log_path);
  return out;
}

TEST(JoinShortRows, ARowOfFewerThanFiveMarkersJoinsItsNeighbour) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> given, expected;
  };
  const std::vector<Case> cases = {
      {"a short row joins the row before",
       {{1, 90, 1, 2, 3, 4, 1, 3}, {91, 94, 1, 2, 3, 4, 2, 3}, {95, 200, 1, 2, 3, 4, 2, 4}},
       {{1, 94, 1, 2, 3, 4, 1, 3}, {95, 200, 1, 2, 3, 4, 2, 4}}},
      {"a short first row joins the row after",
       {{1, 3, 1, 2, 3, 4, 1, 3}, {4, 200, 1, 2, 3, 4, 2, 3}},
       {{1, 200, 1, 2, 3, 4, 2, 3}}},
      {"two short rows in a row join the row before",
       {{1, 90, 1, 2, 3, 4, 1, 3}, {91, 91, 1, 2, 3, 4, 2, 3}, {92, 93, 1, 2, 3, 4, 1, 4},
        {94, 200, 1, 2, 3, 4, 2, 4}},
       {{1, 93, 1, 2, 3, 4, 1, 3}, {94, 200, 1, 2, 3, 4, 2, 4}}},
      {"five markers are enough",
       {{1, 90, 1, 2, 3, 4, 1, 3}, {91, 95, 1, 2, 3, 4, 2, 3}, {96, 200, 1, 2, 3, 4, 2, 4}},
       {{1, 90, 1, 2, 3, 4, 1, 3}, {91, 95, 1, 2, 3, 4, 2, 3}, {96, 200, 1, 2, 3, 4, 2, 4}}},
      {"markers between the rows: the short row joins the row after",
       {{1, 88, 1, 2, 3, 4, 1, 3}, {91, 94, 1, 2, 3, 4, 2, 3}, {95, 200, 1, 2, 3, 4, 2, 4}},
       {{1, 88, 1, 2, 3, 4, 1, 3}, {91, 200, 1, 2, 3, 4, 2, 4}}},
      {"rows the model cannot take stay, and take no row",
       {{1, 90, 1, 2, 3, 4, 1, 5}, {91, 94, 1, 2, 3, 4, 2, 3}, {95, 200, 1, 2, 3, 4, 0, 4}},
       {{1, 90, 1, 2, 3, 4, 1, 5}, {91, 94, 1, 2, 3, 4, 2, 3}, {95, 200, 1, 2, 3, 4, 0, 4}}},
      {"a short row the model cannot take stays",
       {{1, 90, 1, 2, 3, 4, 1, 3}, {91, 94, 1, 2, 3, 4, 2, 5}, {95, 200, 1, 2, 3, 4, 2, 4}},
       {{1, 90, 1, 2, 3, 4, 1, 3}, {91, 94, 1, 2, 3, 4, 2, 5}, {95, 200, 1, 2, 3, 4, 2, 4}}},
  };
  for (const Case& c : cases) {
    Matrix<int> rows = testutil::int_matrix(c.given);
    const int joined = join_short_rows(rows, 3, 200, 2, stderr);
    EXPECT_EQ(joined, static_cast<int>(c.given.size() - c.expected.size())) << c.what;
    ASSERT_EQ(rows.num_rows(), static_cast<int>(c.expected.size())) << c.what;
    for (int r = 0; r < rows.num_rows(); ++r)
      for (int col = 0; col < 8; ++col) EXPECT_EQ(rows[r][col], c.expected[r][col]) << c.what;
  }
}

TEST(RelabelShareRows, ABoundaryNearACallMovesToTheCrossoverTheLrrShows) {
  struct Case {
    const char* what;
    bool loss;
    int boundary;  // one-based first marker of the second row as given
    int expected;  // after
  };
  // The loss covers one-based markers 41..80 and the child's crossover lies
  // at 61; a boundary within 100 markers of the calls is searched over them.
  const std::vector<Case> cases = {
      {"ten markers after the loss", true, 91, 61},
      {"inside the loss", true, 75, 61},
      {"ten markers before the loss", true, 31, 61},
      {"100 markers after the loss", true, 181, 61},
      {"101 markers after the loss: not the call's", true, 182, 182},
      {"no loss, no call: the boundary stays", false, 91, 91},
  };
  for (const Case& c : cases) {
    const Family family(c.loss, 60);
    Matrix<int> rows = testutil::int_matrix(
        {{1, c.boundary - 1, 1, 2, 3, 4, 1, 3}, {c.boundary, 200, 1, 2, 3, 4, 2, 3}});
    const Relabelled r = relabel(rows, family);
    EXPECT_EQ(r.result.moved, c.expected == c.boundary ? 0 : 1) << c.what;
    EXPECT_EQ(r.result.joined, 0) << c.what;
    EXPECT_TRUE(r.result.unpaid_starts.empty()) << c.what;
    ASSERT_EQ(rows.num_rows(), 2) << c.what;
    EXPECT_EQ(rows[0][1], c.expected - 1) << c.what;
    EXPECT_EQ(rows[1][0], c.expected) << c.what;
    EXPECT_EQ(rows[0][7], 3) << c.what;
    EXPECT_EQ(rows[1][6], 2) << c.what;
    if (r.result.moved)
      EXPECT_NE(r.log.find("\nChromosome 2: the boundary between share rows 1 and 2 moved from "
                           "marker " + std::to_string(c.boundary) + " to 61 (a call near it; searched "),
                std::string::npos)
          << r.log;
    else
      EXPECT_EQ(r.log, "") << c.what;
  }
}

TEST(RelabelShareRows, ACallAtARowStartMustPayForItsEntry) {
  // The child alone shows a gain of `length` markers; the rows meet at 101.
  // A call inside a row pays for entering and leaving its state (9 each for
  // a de novo gain at -lam 8), one at a row's first marker only for leaving
  // it. With the entry paid, a gain at a row's start stays exactly when the
  // same gain inside the row (at 121) is called. At LRR 0.5 each marker
  // gives about 3.75 for three copies (the LRR's 4.4 less the homozygous
  // genotype's 0.7): three markers 11.3, five 18.8.
  struct Case {
    double lrr;
    int length;
    bool kept;  // called at the row's start with its entry paid
  };
  const std::vector<Case> cases = {
      {0.5, 3, false}, {0.5, 4, false}, {0.5, 5, true}, {0.5, 12, true},
      {0.4, 8, false}, {0.4, 12, true}, {0.7, 3, false}, {0.7, 4, true},
  };
  const std::vector<std::vector<int>> given = {{1, 100, 1, 2, 3, 4, 1, 3},
                                               {101, 200, 1, 2, 3, 4, 2, 3}};
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.lrr) + " x " + std::to_string(c.length);
    Matrix<int> rows = testutil::int_matrix(given);
    const Vector<int> second = ZeroBasedShareRow(rows, 1);
    // The plain decoding calls the gain at the row's start in every case,
    // inside the row only when it pays for both changes.
    const Family at_start(false, 0, 100, 99 + c.length, c.lrr);
    const Family inside(false, 0, 120, 119 + c.length, c.lrr);
    FamilyDecoder decoder = illumina_decoder();
    const std::vector<RowCall> plain = decode_row_calls(decoder, PathWeights(8), second,
                                                        at_start.lrr, at_start.baf, at_start.pfb);
    ASSERT_EQ(plain.size(), 1u) << what;
    EXPECT_EQ(plain[0].first, 100) << what;
    EXPECT_EQ(plain[0].last, 99 + c.length) << what;
    EXPECT_DOUBLE_EQ(plain[0].entry_cost, 9) << what;
    EXPECT_EQ(plain[0].score > 18e5, c.kept) << what << " " << plain[0].score;
    EXPECT_EQ(decode_row_calls(decoder, PathWeights(8), second, inside.lrr, inside.baf, inside.pfb)
                  .size(),
              c.kept ? 1u : 0u)
        << what;
    const Relabelled r = relabel(rows, at_start);
    EXPECT_EQ(r.result.moved, 0) << what;
    EXPECT_EQ(r.result.unpaid_starts, c.kept ? std::vector<int>{} : std::vector<int>{100}) << what;
    if (!c.kept)
      EXPECT_NE(r.log.find("\nChromosome 2: the call at markers 101 to " +
                           std::to_string(100 + c.length) +
                           ", at the start of share row 2, is left out: its score "),
                std::string::npos)
          << r.log;
    else
      EXPECT_EQ(r.log, "") << what;
  }
}

TEST(RelabelShareRows, ACallThatGoesOnFromTheRowBeforeNeedNotPay) {
  // The father's loss at 41..80 with the child's crossover at 61 and the
  // rows meeting at 61: the second row's call at its first marker goes on
  // from the first row's call, which ends at that row's last marker.
  const Family family(true, 60);
  Matrix<int> rows =
      testutil::int_matrix({{1, 60, 1, 2, 3, 4, 1, 3}, {61, 200, 1, 2, 3, 4, 2, 3}});
  FamilyDecoder decoder = illumina_decoder();
  const std::vector<RowCall> first = decode_row_calls(
      decoder, PathWeights(8), ZeroBasedShareRow(rows, 0), family.lrr, family.baf, family.pfb);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].last, 59);
  const Relabelled r = relabel(rows, family);
  EXPECT_TRUE(r.result.unpaid_starts.empty()) << r.log;
  EXPECT_EQ(r.result.moved, 0) << r.log;
}

TEST(FamilyDecoderDecodeAfter, GoesOnFromTheScoresItIsGiven) {
  // A weak gain of the child at markers 100..102 (zero-based), the segment
  // 100..199: decoded from scratch it enters the gain for free.
  const Family family(false, 0, 100, 102, 0.5);
  const Vector<int> row = testutil::ivec({100, 199, 1, 2});
  StateSpace space;
  ASSERT_TRUE(BuildStateSpace(row, 0, space));
  FamilyDecoder decoder = illumina_decoder();
  Matrix<int> path, path_after;
  Vector<double> confidence, confidence_after;
  ASSERT_TRUE(decoder.decode(row, family.baf, family.lrr, family.pfb, path, confidence));
  const std::vector<double> scores = decoder.final_scores();
  EXPECT_EQ(SaveCNVSegments(row, path, confidence, "")[0][0], 100);
  // From scores of 0 for every state: the same bits as decode.
  const std::vector<double> zeros(static_cast<size_t>(space.states), 0.0);
  ASSERT_TRUE(decoder.decode_after(zeros, row, family.baf, family.lrr, family.pfb, path_after,
                                   confidence_after));
  EXPECT_EQ(decoder.final_scores(), scores);
  ASSERT_EQ(path_after.num_rows(), path.num_rows());
  for (int t = 100; t < 200; ++t)
    for (int c = 0; c < path.num_cols(); ++c) EXPECT_EQ(path_after[t][c], path[t][c]) << t;
  // Going on from the all-normal state alone, the gain must pay its entry
  // too, and its evidence (11.3) is less than entry and exit (18).
  std::vector<double> normal(static_cast<size_t>(space.states), 1e10);
  normal[static_cast<size_t>(space.normal_state)] = 0;
  ASSERT_TRUE(decoder.decode_after(normal, row, family.baf, family.lrr, family.pfb, path_after,
                                   confidence_after));
  EXPECT_LT(SaveCNVSegments(row, path_after, confidence_after, "")[0][0], 0);
  for (int t = 100; t < 200; ++t)
    for (int c = 0; c < path.num_cols(); ++c) EXPECT_EQ(path_after[t][c], c < 4 ? 1 : 2) << t;
  // Scores of another label set's size, or a segment at the chromosome's
  // first marker, are refused.
  EXPECT_FALSE(decoder.decode_after(std::vector<double>(3, 0.0), row, family.baf, family.lrr,
                                    family.pfb, path_after, confidence_after));
  EXPECT_EQ(path_after.num_rows(), 0);
  EXPECT_FALSE(decoder.decode_after(zeros, testutil::ivec({0, 199, 1, 2}), family.baf, family.lrr,
                                    family.pfb, path_after, confidence_after));
}

TEST(DropCallsStartingAt, LinesWhoseFirstMarkerIsListedGo) {
  const std::string lines =
      "2\t41\t60\t20\tx\n"
      "2\t101\t103\t3\ty\n"
      "2\t1101\t1103\t3\tz\n";
  EXPECT_EQ(drop_calls_starting_at(lines, {}), lines);
  EXPECT_EQ(drop_calls_starting_at(lines, {100}), "2\t41\t60\t20\tx\n2\t1101\t1103\t3\tz\n");
  EXPECT_EQ(drop_calls_starting_at(lines, {40, 1100}), "2\t101\t103\t3\ty\n");
  EXPECT_EQ(drop_calls_starting_at(lines, {59}), lines);  // a last marker is no first
  EXPECT_EQ(drop_calls_starting_at("", {40}), "");
}

// The loss family as files: a marker map of chromosome 2 (rs1..rs200 at
// 1000, 2000, ...), the three members' signal files, the share list cut at
// rs91 as the sharing left it (ten markers after the loss), the parameters.
class RelabelRun : public testing::Test {
 protected:
  void SetUp() override {
    const Family family(true, 60);
    std::string map = "Name\tChr\tPosition\tPFB\n";
    std::string signal[3];
    for (int m = 0; m < 3; ++m) signal[m] = "Name\tB Allele Freq\tLog R Ratio\n";
    char line[128];
    for (int t = 0; t < Family::kMarkers; ++t) {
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
  }
  void put(const std::string& name, const std::string& text) { testutil::write_file(dir.file(name), text); }
  testutil::RunResult trelvo(const std::vector<std::string>& extra, const std::string& out) {
    std::vector<std::string> args = {"-share", "share.txt", "-filelist", "list.txt", "-parafile",
                                     "para.txt", "-pfb", "map.pfb", "-outfile", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return testutil::run(TRELVO_BIN, args, dir.path());
  }
  // Per calls line: first and last marker, the labels, the founder
  // haplotypes' states, the child's de novo digit and the copy numbers.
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

TEST_F(RelabelRun, OneLossOneFounderHaplotypeWithTheChildsCrossoverInside) {
  testutil::RunResult plain = trelvo({}, "plain.txt");
  ASSERT_EQ(plain.status, 0) << plain.err;
  testutil::RunResult relabelled = trelvo({"-relabel"}, "relabelled.txt");
  ASSERT_EQ(relabelled.status, 0) << relabelled.err;
  EXPECT_NE(relabelled.err.find("\nChromosome 2: the boundary between share rows 1 and 2 moved "
                                "from marker 91 to 61 (a call near it; searched from marker 41 to 91).\n"),
            std::string::npos)
      << relabelled.err;
  // Cut at 91, the child carries the father's first haplotype up to 90, so
  // where the child's LRR rises (61) the loss moves to the father's second
  // haplotype: two events, the second false. Cut at 61, the father's first
  // haplotype is lost all along and the child carries it up to 60.
  EXPECT_EQ(calls("plain.txt"), (std::vector<std::string>{
                                    "41-60 [ 1 2 3 4 1 3 ] 0 1 1 1 2 1 2 1",
                                    "61-80 [ 1 2 3 4 1 3 ] 1 0 1 1 2 1 2 2"}));
  EXPECT_EQ(calls("relabelled.txt"), (std::vector<std::string>{
                                         "41-60 [ 1 2 3 4 1 3 ] 0 1 1 1 2 1 2 1",
                                         "61-80 [ 1 2 3 4 2 3 ] 0 1 1 1 2 1 2 2"}));
  // Side by side, the same calls and messages.
  testutil::RunResult threaded = trelvo({"-relabel", "-threads", "4"}, "threaded.txt");
  ASSERT_EQ(threaded.status, 0);
  EXPECT_EQ(testutil::read_file(dir.file("threaded.txt")),
            testutil::read_file(dir.file("relabelled.txt")));
  EXPECT_NE(threaded.err.find("moved from marker 91 to 61"), std::string::npos);
}

}  // namespace
