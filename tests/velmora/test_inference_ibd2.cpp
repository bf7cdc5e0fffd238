// The agreement run detector, the segment clean-up and sib-pair IBD2.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "IBD_Share.h"
#include "IBD_Share_runs.h"
#include "inference_fixture.h"

using inference_fixture::BuildDirect;
using inference_fixture::Person;
using inference_fixture::Put;
using inference_fixture::Rows;
using velmora::SegRow;
using velmora::SegRows;
using Table = std::vector<std::vector<int>>;

namespace {

// Brings detector and clean-up output into the nested-vector form of the expected tables, so a
// mismatch is printed as plain numbers.
Table AsTable(const SegRows& rows) {
  Table t;
  for (const SegRow& r : rows) t.push_back({r.tag, r.start, r.end});
  return t;
}

// Flags from (count, flag) pieces, fed from marker s on.
std::vector<bool> Flags(const std::vector<std::pair<int, bool>>& pieces) {
  // Each piece expands to p.first copies of p.second: {{100, true}, {1, false}, {301, true}}
  // becomes 402 flags with the single false at index 100.
  std::vector<bool> flags;
  for (const auto& p : pieces) flags.insert(flags.end(), p.first, p.second);
  return flags;
}

// s is the marker number of the first flag, and the end of the stretch follows from the summed
// piece lengths. A row's last marker minus its first must exceed minCount, so with 200 a run of
// 201 markers (0..200) fails and one of 202 (0..201) passes.
struct RunCase {
  const char* name;
  int s;
  std::vector<std::pair<int, bool>> pieces;
  int minCount;
  int tag;
  Table expected;
};

}  // namespace

// How much disagreement a run survives depends on its length so far: one miss ends it after 100
// markers but not after 300. In the case with two misses they fall on markers 300 and 301; marker
// 302 then closes the first row and opens the second, so both rows contain it.
TEST(AgreementRunDetector, CutsStretchesIntoLongRuns) {
  const std::vector<RunCase> cases = {
      {"201 agreeing markers are not enough", 0, {{201, true}}, 200, 0, {}},
      {"202 agreeing markers make a row", 0, {{202, true}}, 200, 0, {{0, 0, 201}}},
      {"rows keep the stretch's marker numbers", 1000, {{202, true}}, 200, 0, {{0, 1000, 1201}}},
      {"one disagreement after 100 ends the run without a row", 0,
       {{100, true}, {1, false}, {301, true}}, 200, 0, {{0, 101, 401}}},
      {"one disagreement after 300 does not end it", 0, {{300, true}, {1, false}, {101, true}}, 200,
       0, {{0, 0, 401}}},
      {"two disagreements after 300 end it, on the marker that ends it", 0,
       {{300, true}, {2, false}, {399, true}}, 200, 0, {{0, 0, 302}, {0, 302, 700}}},
      {"a run starts at its first agreeing marker", 0, {{50, false}, {250, true}}, 200, 2,
       {{2, 50, 299}}},
      {"a run ends on its last agreeing marker", 0, {{250, true}, {10, false}}, 200, 0,
       {{0, 0, 249}}},
      {"the minimum is a parameter", 0, {{102, true}, {30, false}}, 100, 1, {{1, 0, 101}}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<bool> flags = Flags(c.pieces);
    // The detector is told the last marker, inclusive, up front and closes an open run when that
    // marker arrives. There is no separate finishing call, so a loop that stopped before e would
    // lose the final row.
    const int e = c.s + static_cast<int>(flags.size()) - 1;
    velmora::AgreementRunDetector detector(c.s, e, c.minCount, c.tag);
    SegRows out;
    // Markers count from s but flags from 0, hence the offset: with s = 1000, marker 1000 reads
    // flags[0].
    for (int m = c.s; m <= e; ++m) detector.Feed(m, flags[m - c.s], out);
    EXPECT_EQ(AsTable(out), c.expected);
  }
}

// Markers left out of the tests (a first pass's losses) are counted neither
// way: a run goes on across them, and the stretch's last marker still
// closes it.
TEST(AgreementRunDetector, PassesOverLeftOutMarkers) {
  struct Case {
    const char* name;
    int agree_before, passed, agree_after;
    bool last_passed;  // the stretch ends on passed-over markers
    Table expected;
  };
  // In the second case the run holds 120 + 120 = 240 agreeing markers, enough for a row, and its
  // end 289 counts the 50 skipped ones in between. In the third, markers 250..289 are all skipped,
  // so the row goes back to 249, the last marker that agreed.
  const Case cases[] = {
      {"a run across 300 left-out markers", 150, 300, 150, false, {{0, 0, 599}}},
      {"neither side long enough alone, together they are", 120, 50, 120, false, {{0, 0, 289}}},
      {"left out to the end: the run closes on its last agreeing marker", 250, 40, 0, true,
       {{0, 0, 249}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int e = c.agree_before + c.passed + c.agree_after - 1;
    velmora::AgreementRunDetector detector(0, e, 200, 0);
    SegRows out;
    for (int m = 0; m <= e; ++m) {
      const bool passed = m >= c.agree_before && m < c.agree_before + c.passed;
      // PassOver takes out as well because a skipped marker can be the last of the stretch and
      // must then emit the open run.
      if (passed)
        detector.PassOver(m, out);
      else
        detector.Feed(m, true, out);
    }
    EXPECT_EQ(AsTable(out), c.expected);
  }
}

// An absorbed row is not erased: it keeps its place and numbers and gets tag -1, so users of the
// list have to skip that tag. Joining needs a gap of 1 to 199, measured from the end as grown so
// far; in the chain case 3150 is compared with 3000, not with 2000. Snapping uses a row's own end,
// so 4900, taken over from an absorbed row, stays although it is only 100 from 5000.
TEST(CleanUpRows, SnapsToStretchEndsAndJoinsCloseRowsOfOneTag) {
  struct Case {
    const char* name;
    SegRows rows;
    Table expected;
  };
  // The shared stretch is 0..5000 throughout.
  const std::vector<Case> cases = {
      {"start within 199 of the stretch start", {{0, 150, 1000}}, {{0, 0, 1000}}},
      {"end within 199 of the stretch end", {{0, 1000, 4801}}, {{0, 1000, 5000}}},
      {"200 from the end stays", {{0, 1000, 4800}}, {{0, 1000, 4800}}},
      {"gap of 150 joins", {{0, 1000, 2000}, {0, 2150, 3000}}, {{0, 1000, 3000}, {-1, 2150, 3000}}},
      {"gap of 199 joins, 200 does not",
       {{0, 1000, 2000}, {0, 2199, 3000}, {0, 3200, 4000}},
       {{0, 1000, 3000}, {-1, 2199, 3000}, {0, 3200, 4000}}},
      {"touching rows stay apart", {{0, 1000, 2000}, {0, 2000, 3000}},
       {{0, 1000, 2000}, {0, 2000, 3000}}},
      {"rows of other tags stay apart", {{0, 1000, 2000}, {1, 2100, 3000}},
       {{0, 1000, 2000}, {1, 2100, 3000}}},
      {"an end taken over from an absorbed row is not snapped", {{0, 1000, 4700}, {0, 4750, 4900}},
       {{0, 1000, 4900}, {-1, 4750, 4900}}},
      {"a chain is joined through the grown end",
       {{0, 1000, 2000}, {0, 2100, 3000}, {0, 3150, 3500}},
       {{0, 1000, 3500}, {-1, 2100, 3000}, {-1, 3150, 3500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CleanUpRows edits its argument in place, and the case table is const.
    SegRows rows = c.rows;
    velmora::CleanUpRows(rows, 0, 5000);
    EXPECT_EQ(AsTable(rows), c.expected);
  }
}

namespace {

// X and Y, unrelated founders; their genotypes agree on [from, to) and
// differ elsewhere (X is A/A, Y is C/C). The match record covers the
// stretch s..e.
void AgreeingPair(IBD_Share& share, int M, int from, int to, int s, int e) {
  std::string x(M, 'A');
  std::string y(M, 'C');
  // The upper bound of Put is exclusive while the match record's e is inclusive, so to = 2202 and
  // e = 2201 end on the same marker.
  Put(y, from, to, 'A');
  BuildDirect(share, M, {{"X", "0", "0", x, x}, {"Y", "0", "0", y, y}}, {{"X", "Y", s, e}});
}

}  // namespace

// Only agreement inside the match record counts: in the last case the genotypes agree on 5000
// markers, but the record admits just 2000..2150, too few for a row. When no run qualifies, the
// result is the single row {0, 0, 0} and not an empty matrix.
TEST(SibpairIBD2, FindsRunsOfEqualGenotypesInsideSharedStretches) {
  struct Case {
    const char* name;
    int from, to, s, e;
    Table expected;
  };
  const std::vector<Case> cases = {
      {"a whole stretch of 1000 agreeing markers", 2000, 3000, 2000, 2999, {{0, 2000, 2999}}},
      {"201 agreeing markers yield nothing", 2000, 2201, 2000, 2200, {{0, 0, 0}}},
      {"202 agreeing markers yield one row", 2000, 2202, 2000, 2201, {{0, 2000, 2201}}},
      {"a row 150 markers after the stretch start is snapped to it", 2150, 4001, 2000, 4000,
       {{0, 2000, 4000}}},
      {"agreement outside the shared stretch does not count", 1000, 6000, 2000, 2150, {{0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share share;
    AgreeingPair(share, 10000, c.from, c.to, c.s, c.e);
    // SibpairIBD2 writes progress text to stderr. It is captured to keep the test log readable,
    // and the capture must be closed before the next pass because gtest allows only one at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Rows(share.SibpairIBD2(0, 1)), c.expected);
    testing::internal::GetCapturedStderr();
  }
}

// X and Y are identical on all 3000 markers, so the missing match record alone must keep a row
// from being reported.
TEST(SibpairIBD2, NothingSharedGivesThePlaceholder) {
  IBD_Share share;
  std::string x(3000, 'A');
  BuildDirect(share, 3000, {{"X", "0", "0", x, x}, {"Y", "0", "0", x, x}}, {});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Rows(share.SibpairIBD2(0, 1)), (Table{{0, 0, 0}}));
  testing::internal::GetCapturedStderr();
}

// BuildDirect's code table has no entry for N or X, so the known alleles decide: A against A
// agrees along the whole record, A against C does not.
TEST(SibpairIBD2, AllelesOutsideTheCodeTableAreNotCompared) {
  const int M = 3000;
  std::string a(M, 'A');
  std::string n(M, 'N');
  std::string x(M, 'X');
  std::string c(M, 'C');
  struct Case {
    const char* name;
    // The second haplotype is declared before the first, so the initializers below list Y's
    // uncoded allele before its known one; Person takes them the other way round.
    std::string ySecond;
    std::string yFirst;
    Table expected;
  };
  const std::vector<Case> cases = {
      {"A and N against A and X agree", x, a, {{0, 500, 1500}}},
      {"A and N against C and X differ", x, c, {{0, 0, 0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    IBD_Share share;
    BuildDirect(share, M, {{"X", "0", "0", a, n}, {"Y", "0", "0", k.yFirst, k.ySecond}},
                {{"X", "Y", 500, 1500}});
    testing::internal::CaptureStderr();
    EXPECT_EQ(Rows(share.SibpairIBD2(0, 1)), k.expected);
    testing::internal::GetCapturedStderr();
  }
}

// G has code 3 in BuildDirect's table, and that code is what gets printed, once per record. Marker
// 3 lies outside both stretches, so the printed allele does not depend on where the sharing is.
TEST(SibpairIBD2, PrintsTheFourthAlleleOfTheFirstIndividualPerSharedStretch) {
  IBD_Share share;
  std::string x(1000, 'A');
  x[3] = 'G';
  BuildDirect(share, 1000,
              {{"X", "0", "0", x, x}, {"Y", "0", "0", x, x}},
              {{"X", "Y", 300, 400}, {"X", "Y", 700, 750}});
  testing::internal::CaptureStderr();
  share.SibpairIBD2(0, 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\nmatch number:2\n3\n3\n"), std::string::npos) << err;
}

// Strings of three alleles have no index 3, so 0 is printed in its place. The match number is 1
// although no record was given, as the placeholder row for nothing shared is counted.
TEST(SibpairIBD2, AMapOfFewerThanFourMarkersPrintsAlleleNumberZero) {
  IBD_Share share;
  BuildDirect(share, 3, {{"X", "0", "0", "AAA", "AAA"}, {"Y", "0", "0", "AAA", "AAA"}}, {});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Rows(share.SibpairIBD2(0, 1)), (Table{{0, 0, 0}}));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\nmatch number:1\n0\n"), std::string::npos) << err;
}
