// Shared stretches from match records, label sequences and stored segments.
#include <gtest/gtest.h>
#include <utility>

#include "IBD_Share.h"
#include "inference_fixture.h"

using inference_fixture::BuildDirect;
using inference_fixture::FromRows;
using inference_fixture::MatchRecord;
using inference_fixture::Person;
using inference_fixture::Rows;
using inference_fixture::Segments;
using Table = std::vector<std::vector<int>>;

namespace {

// Two unrelated genotyped individuals X (index 0) and Y (index 1) and a
// third, Z, that nobody matches.
void Pair(IBD_Share& share, int M, const std::vector<MatchRecord>& records) {
  // The order of this list fixes the indices: X is 0, Y is 1 and Z is 2. The segment tests below
  // fill Haps[2] by hand, so Z must stay third.
  BuildDirect(share, M, {{"X"}, {"Y"}, {"Z"}}, records);
}

// One lookup of X against Y. Rows of expected are {label, first marker, last marker}, and label is
// the value handed to IBD_getmatch, which comes back in the first column except in the placeholder
// row, where it is 0.
struct MatchCase {
  const char* name;
  int M;
  std::vector<MatchRecord> records;
  int label;
  Table expected;
  const char* gapNote;  // expected "Gap length: ..." text, or "" for none
};

}  // namespace

TEST(IBDGetMatch, MergesSnapsAndFallsBackToPlaceholder) {
  // The limits are tried from both sides. 2199 - 2000 = 199 merges, while 2200 - 2000 = 200 does
  // not. An inner record gives 2000 - 5000 = -3000, which also counts as close, and its end 3000
  // replaces 5000. At the map ends, 150 becomes 0, and 9849 becomes 9999 because 10000 - 9849 =
  // 151; 200 and 9799 (distance 201) stay. The placeholder's end 0 is moved to 149 on a map of 150
  // markers, since 150 - 0 is under 200.
  const std::vector<MatchCase> cases = {
      {"gap of 199 merges", 10000, {{"X", "Y", 1000, 2000}, {"X", "Y", 2199, 3000}}, 2,
       {{2, 1000, 3000}}, "Gap length: 199"},
      {"gap of 200 stays apart", 10000, {{"X", "Y", 1000, 2000}, {"X", "Y", 2200, 3000}}, 2,
       {{2, 1000, 2000}, {2, 2200, 3000}}, ""},
      {"record inside the first shortens it", 10000, {{"X", "Y", 1000, 5000}, {"X", "Y", 2000, 3000}},
       1, {{1, 1000, 3000}}, "Gap length: -3000"},
      {"pair named the other way round", 10000, {{"Y", "X", 1000, 2000}}, 0, {{0, 1000, 2000}}, ""},
      {"no record gives the placeholder whatever the label", 10000, {{"X", "Z", 1000, 2000}}, 3,
       {{0, 0, 0}}, ""},
      {"no records at all", 10000, {}, 1, {{0, 0, 0}}, ""},
      {"placeholder on a short map ends at M - 1", 150, {}, 1, {{0, 0, 149}}, ""},
      {"ends near the map ends are snapped", 10000, {{"X", "Y", 150, 2000}, {"X", "Y", 4000, 9849}},
       1, {{1, 0, 2000}, {1, 4000, 9999}}, ""},
      {"200 from the ends is not snapped", 10000, {{"X", "Y", 200, 2000}, {"X", "Y", 4000, 9799}},
       1, {{1, 200, 2000}, {1, 4000, 9799}}, ""},
      {"a record naming a SNP not in the map is left out", 10000,
       {{"X", "Y", 1000, -1}, {"X", "Y", 4000, 5000}}, 1, {{1, 4000, 5000}}, ""},
      {"only records naming SNPs not in the map: placeholder", 10000, {{"X", "Y", -1, 2000}}, 1,
       {{0, 0, 0}}, ""},
      {"records are merged in order of their starts", 10000,
       {{"X", "Y", 5000, 6000}, {"X", "Z", 100, 200}, {"Y", "X", 1000, 2000}}, 1,
       {{1, 1000, 2000}, {1, 5000, 6000}}, ""},
      {"reversed records that touch merge into one forward row", 10000,
       {{"X", "Y", 3100, 6000}, {"X", "Y", 1000, 3000}}, 1, {{1, 1000, 6000}}, "Gap length: 100"},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share share;
    Pair(share, c.M, c.records);
    // Capturing starts after the records are loaded, so err holds only what the lookup itself
    // prints.
    testing::internal::CaptureStderr();
    const Matrix<int> got = share.IBD_getmatch(0, 1, c.label);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Rows(got), c.expected);
    // The placeholder counts as a row, so a pair without usable records still reports match number
    // 1.
    EXPECT_NE(err.find("\nmatch number:" + std::to_string(c.expected.size()) + "\n"),
              std::string::npos)
        << err;
    // An empty note is a check too: no gap message may appear at all, which shows that nothing was
    // merged.
    if (*c.gapNote)
      EXPECT_NE(err.find(c.gapNote), std::string::npos) << err;
    else
      EXPECT_EQ(err.find("Gap length: "), std::string::npos) << err;
  }
}

// The names are printed in the order of the arguments, so the record stored as Y, X also reads "X
// and Y". Both records are listed although they end up as one row (2100 - 2000 = 100), and the gap
// message has no line break of its own: the one after it belongs to the count.
TEST(IBDGetMatch, PrintsEveryRecordInArgumentOrder) {
  IBD_Share share;
  Pair(share, 10000, {{"Y", "X", 1000, 2000}, {"X", "Y", 2100, 3000}});
  testing::internal::CaptureStderr();
  share.IBD_getmatch(0, 1, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "match: X and Y 1000 2000\n"
            "match: X and Y 2100 3000\n"
            "Gap length: 100"
            "\nmatch number:1\n");
}

TEST(IBDGetMatch, SeesRecordsAddedAfterAnEarlierCall) {
  IBD_Share share;
  Pair(share, 10000, {{"X", "Y", 1000, 2000}});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Rows(share.IBD_getmatch(0, 1, 0)), (Table{{0, 1000, 2000}}));
  // Records are appended straight to the vector, so MatchNum has to be raised by hand as well. The
  // second query asks for a different pair from the first, and finds the new record only if the
  // lookup takes account of the longer list.
  share.MatchInfo.push_back({"Z", "X", "rs104000", "rs105000"});
  share.MatchNum = 2;
  EXPECT_EQ(Rows(share.IBD_getmatch(2, 0, 0)), (Table{{0, 4000, 5000}}));
  testing::internal::GetCapturedStderr();
}

TEST(IBDGetMatch, HaplotypeLevelRecordsOfAPairAreJoined) {
  struct Case {
    const char* name;
    std::vector<MatchRecord> records;
    std::vector<char> kind;  // per record: 0 plain, 1 haplotype-level
    Table expected;
  };
  // Haplotype-level records become their union first (touching or
  // overlapping stretches joined, wherever they lie in the file); the
  // stretches so made are then merged like any records of the pair.
  const std::vector<Case> cases = {
      {"two haplotype pairs overlapping", {{"X", "Y", 1000, 5000}, {"X", "Y", 3000, 8000}}, {1, 1},
       {{1, 1000, 8000}}},
      {"a stretch inside another does not shorten it",
       {{"X", "Y", 1000, 8000}, {"X", "Y", 2000, 3000}}, {1, 1}, {{1, 1000, 8000}}},
      {"touching stretches, out of order", {{"X", "Y", 4001, 6000}, {"X", "Y", 1000, 4000}},
       {1, 1}, {{1, 1000, 6000}}},
      {"apart by more than 199 markers", {{"X", "Y", 1000, 2000}, {"Y", "X", 2300, 3000}}, {1, 1},
       {{1, 1000, 2000}, {1, 2300, 3000}}},
      // The same two records read as genotype-level ones keep the design's
      // merge, in which the inner record ends the row.
      {"genotype-level records are not joined", {{"X", "Y", 1000, 8000}, {"X", "Y", 2000, 3000}},
       {0, 0}, {{1, 1000, 3000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share share;
    Pair(share, 10000, c.records);
    // One entry per record, in the same order as the records, and set before the first lookup so
    // that the lookup sees it.
    share.MatchKind = c.kind;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Rows(share.IBD_getmatch(0, 1, 1)), c.expected);
    testing::internal::GetCapturedStderr();
  }
}

TEST(HapSegToHapSeq, FirstSegmentOwnsBoundaryAndGapsTakeNearestLabels) {
  IBD_Share share;
  Pair(share, 20, {});
  // A Seg row is {first label, second label, first marker, last marker} with both ends included.
  // SegNum is kept separately from the vector, so a test that fills Seg by hand must set it too.
  IBD_Share::Haplotype& h = share.Haps[2];
  // (1,3) on 0..5, (2,3) on 5..9, nothing on 10..13, (2,4) on 14..19.
  h.Seg = {{1, 3, 0, 5}, {2, 3, 5, 9}, {2, 4, 14, 19}};
  h.SegNum = 3;
  const Matrix<int> seq = share.HapSegToHapSeq(2);
  ASSERT_EQ(seq.num_rows(), 20);
  std::vector<std::vector<int>> expected;
  for (int m = 0; m < 20; ++m) {
    // Marker 5 lies in both of the first two segments and is expected to carry the labels of the
    // earlier one.
    if (m <= 5)
      expected.push_back({1, 3});
    else if (m <= 11)  // 10 and 11 are nearer to 9; 12 and 13 nearer to 14
      expected.push_back({2, 3});
    else
      expected.push_back({2, 4});
  }
  EXPECT_EQ(Rows(seq), expected);
}

TEST(HapSegToHapSeq, EqualDistanceTakesTheEarlierSideAndEndsTakeTheirNeighbour) {
  IBD_Share share;
  Pair(share, 12, {});
  IBD_Share::Haplotype& h = share.Haps[2];
  h.Seg = {{1, 3, 2, 4}, {2, 4, 8, 9}};
  h.SegNum = 2;
  const Matrix<int> seq = share.HapSegToHapSeq(2);
  // 0, 1 before the first segment; 5 nearer to 4; 6 equally near 4 and 8;
  // 7 nearer to 8; 10, 11 after the last.
  const Table expected = {{1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3},
                          {1, 3}, {2, 4}, {2, 4}, {2, 4}, {2, 4}, {2, 4}};
  EXPECT_EQ(Rows(seq), expected);
}

// With a count of 3 over a single stored segment, reading must stop at the vector's own size.
// Markers 5 to 9 then lie after the last segment and take its labels.
TEST(HapSegToHapSeq, NeverReadsPastTheSegmentVectors) {
  IBD_Share share;
  Pair(share, 10, {});
  IBD_Share::Haplotype& h = share.Haps[2];
  h.Seg = {{5, 6, 0, 4}};
  h.SegNum = 3;  // more than the vector holds
  const Matrix<int> seq = share.HapSegToHapSeq(2);
  for (int m = 0; m < 10; ++m) {
    EXPECT_EQ(seq[m][0], 5);
    EXPECT_EQ(seq[m][1], 6);
  }
  // No segments at all: every label 0.
  share.Haps[2] = IBD_Share::Haplotype();
  const Matrix<int> none = share.HapSegToHapSeq(2);
  for (int m = 0; m < 10; ++m) EXPECT_EQ(none[m][0] + none[m][1], 0);
}

TEST(SaveHaplo, StoresTheRowsAndReplacesStaleEntries) {
  IBD_Share share;
  Pair(share, 100, {});
  // A leftover row with a count of 0: the size check at the end fails if saving appends to the
  // vector instead of replacing its contents.
  share.Haps[2].Seg = {{9, 9, 0, 1}};
  share.Haps[2].SegNum = 0;
  const Table rows = {{1, 3, 0, 40}, {2, 3, 40, 100}};
  EXPECT_EQ(share.SaveHaplo(FromRows(rows, 4), 2), 0);
  EXPECT_EQ(Segments(share, 2), rows);
  EXPECT_EQ(share.Haps[2].Seg.size(), 2u);
}

namespace {

// Label sequences of M markers: father (1, 2) and mother (3, 4), except
// that the father's two labels are both 1 from marker `same` on.
Matrix<int> Labels(int M, int a, int b, int same = -1) {
  Matrix<int> x(M, 2, 0);
  for (int m = 0; m < M; ++m) {
    x[m][0] = a;
    // With same = 300 the rows are (a, b) up to marker 299 and (a, a) from 300 on. The default of
    // -1 keeps b throughout.
    x[m][1] = (same >= 0 && m >= same) ? a : b;
  }
  return x;
}

}  // namespace

TEST(SaveShareSeqToSeg, RunsOfEqualLabelsBecomeSegments) {
  const int M = 1000;
  IBD_Share share;
  BuildDirect(share, M, {{"F"}, {"MO"}, {"C1", "F", "MO"}, {"C2", "F", "MO"}, {"C3", "F", "MO"}}, {});
  // One row per marker and one column per sibling; sibs gives the individual index for each
  // column. Codes 0 and 1 take the father's first label, 2 and 3 his second; even codes take the
  // mother's first label, odd ones her second. So 0 is (1, 3), 1 is (1, 4) and 3 is (2, 4).
  Matrix<int> S(M, 3, 0);
  for (int m = 0; m < M; ++m) {
    S[m][0] = 1;                 // constant
    S[m][1] = m < 500 ? 0 : 3;   // labels change at 500
    S[m][2] = m < M - 1 ? 0 : 3; // a change at the last marker alone
  }
  Vector<int> sibs(3, 0);
  sibs[0] = 2;
  sibs[1] = 3;
  sibs[2] = 4;
  EXPECT_EQ(share.SaveShareSeqToSeg(Labels(M, 1, 2), Labels(M, 3, 4), S, sibs), 0);
  EXPECT_EQ(Segments(share, 2), (Table{{1, 4, 0, M - 1}}));
  // Neighbouring segments share the marker where the labels change: the first ends at 500 and the
  // next starts there. For the third child a change at the last marker makes no segment of its
  // own.
  EXPECT_EQ(Segments(share, 3), (Table{{1, 3, 0, 500}, {2, 4, 500, M - 1}}));
  EXPECT_EQ(Segments(share, 4), (Table{{1, 3, 0, M - 1}}));
}

TEST(SaveShareSeqToSeg, CodesThatKeepTheLabelsDoNotSplitAndComputedSiblingsStay) {
  const int M = 1000;
  IBD_Share share;
  BuildDirect(share, M, {{"F"}, {"MO"}, {"C1", "F", "MO"}, {"C2", "F", "MO"}}, {});
  // C1 already has segments when the sequences are saved. Its column of zeros would give (1, 3),
  // so finding (7, 8) afterwards shows that it was passed over.
  share.SaveHaplo(FromRows({{7, 8, 0, M - 1}}, 4), 2);
  Matrix<int> S(M, 2, 0);
  // From marker 300 on the father's labels are equal, so the switch from
  // code 0 to code 2 at 600 changes no label.
  for (int m = 0; m < M; ++m) S[m][1] = m < 600 ? 0 : 2;
  Vector<int> sibs(2, 0);
  sibs[0] = 2;
  sibs[1] = 3;
  share.SaveShareSeqToSeg(Labels(M, 1, 2, 300), Labels(M, 3, 4), S, sibs);
  EXPECT_EQ(Segments(share, 2), (Table{{7, 8, 0, M - 1}}));
  EXPECT_EQ(Segments(share, 3), (Table{{1, 3, 0, M - 1}}));
}

namespace {

// The match records read straight through, record by record, as the
// stretches of one pair are defined; the indexed lookup must agree with it
// row for row and message for message.
Table ScanAllRecords(const IBD_Share& share, int a, int b, int label, std::string& log) {
  const std::string& ida = share.PedInfo[a].ID;
  const std::string& idb = share.PedInfo[b].ID;
  Table raw;
  for (int r = 0; r < share.MatchNum; ++r) {
    const IBD_Share::Match& record = share.MatchInfo[r];
    const bool match = (record.FirstID == ida && record.SecondID == idb) ||
                       (record.FirstID == idb && record.SecondID == ida);
    if (!match) continue;
    auto s = share.SNPIndex.find(record.FirstSNP);
    auto e = share.SNPIndex.find(record.LastSNP);
    // A record with an unknown SNP at either end is dropped before logging, so it leaves no
    // message and cannot affect the merge.
    if (s == share.SNPIndex.end() || e == share.SNPIndex.end()) continue;
    raw.push_back({label, s->second, e->second});
  }
  // In order of their starts; records of equal start stay in file order.
  for (size_t k = 1; k < raw.size(); ++k)
    for (size_t j = k; j > 0 && raw[j - 1][1] > raw[j][1]; --j) std::swap(raw[j - 1], raw[j]);
  for (const auto& row : raw)
    log += "match: " + ida + " and " + idb + " " + std::to_string(row[1]) + " " +
           std::to_string(row[2]) + "\n";
  Table merged;
  for (const auto& row : raw) {
    // The distance is taken from the end of the last merged row, not from the previous raw record.
    // It is negative for overlaps, which therefore merge as well.
    if (!merged.empty() && row[1] - merged.back()[2] <= 199) {
      log += "Gap length: " + std::to_string(row[1] - merged.back()[2]);
      // The end is overwritten, not raised to the larger value, so a shorter inner record pulls
      // the row's end back.
      merged.back()[2] = row[2];
    } else {
      merged.push_back(row);
    }
  }
  // This must come before the two snapping steps, because the placeholder is snapped like any
  // other row on a short map.
  if (merged.empty()) merged.push_back({0, 0, 0});
  if (merged.front()[1] <= 199) merged.front()[1] = 0;
  // The distance is counted from SNPNum, not from the last marker: with 10000 markers an end of
  // 9801 is moved to 9999 and 9800 is not.
  if (share.SNPNum - merged.back()[2] <= 199) merged.back()[2] = share.SNPNum - 1;
  log += "\nmatch number:" + std::to_string(merged.size()) + "\n";
  return merged;
}

}  // namespace

TEST(IBDGetMatch, IndexedLookupAgreesWithAScanOfEveryRecord) {
  const int M = 5000;
  const std::vector<std::string> ids = {"X", "Y", "Z", "W"};
  std::vector<MatchRecord> records;
  unsigned state = 12345;
  // A fixed seed and wrapping unsigned arithmetic give the same records on every run. The shift
  // discards the low bits, which repeat after short periods in a generator of this kind.
  auto next = [&state](unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % n;
  };
  for (int k = 0; k < 400; ++k) {
    const int s = static_cast<int>(next(M));
    const int e = std::min(M - 1, s + static_cast<int>(next(600)));
    // Braced lists are evaluated from left to right, so the draws happen in a fixed order. About
    // one record in twenty gets a start that is not in the map, and both names may be the same
    // person.
    records.push_back({ids[next(4)], ids[next(4)], next(20) == 0 ? -1 : s, e});
  }
  IBD_Share share;
  BuildDirect(share, M, {{"X"}, {"Y"}, {"Z"}, {"W"}}, records);
  // All sixteen ordered pairs are asked of the same object, including each person against
  // themselves, so later lookups are checked as strictly as the first.
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      SCOPED_TRACE(ids[a] + " " + ids[b]);
      std::string expectedLog;
      const Table expected = ScanAllRecords(share, a, b, a + b, expectedLog);
      testing::internal::CaptureStderr();
      const Table got = Rows(share.IBD_getmatch(a, b, a + b));
      EXPECT_EQ(testing::internal::GetCapturedStderr(), expectedLog);
      EXPECT_EQ(got, expected);
    }
}
