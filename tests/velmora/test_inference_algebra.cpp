// Segment list algebra, case by case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IBD_Share.h"
#include "inference_fixture.h"

using inference_fixture::BuildDirect;
using inference_fixture::FromRows;
using inference_fixture::Rows;
using Table = std::vector<std::vector<int>>;

namespace {

// An object with a map of M markers and one founder P (labels 1, 2).
void WithMap(IBD_Share& share, int M) { BuildDirect(share, M, {{"P"}}, {}); }

}  // namespace

// Rows here are {tag, start, end}, and h is the haplotype the input rows are expected to carry.
// With h = 0, the hole between 3000 and 5000 becomes {1, 3000, 5000} and the tail after 7999
// becomes {1, 7999, 10000}. Filler rows take their ends from their neighbours, so adjacent rows
// share a boundary number, and the last row ends on M itself rather than on M - 1.
TEST(MergeGrandOne, FillsGapsWithTheOtherHaplotypeAndClosesTheMap) {
  struct Case {
    const char* name;
    Table rows;
    int h;
    Table expected;
  };
  const std::vector<Case> cases = {
      {"gaps and the tail take 1 - h", {{0, 0, 3000}, {0, 5000, 7999}}, 0,
       {{0, 0, 3000}, {1, 3000, 5000}, {0, 5000, 7999}, {1, 7999, 10000}}},
      {"a last row ending within 99 of M is stretched to M", {{0, 0, 3000}, {0, 5000, 9950}}, 0,
       {{0, 0, 3000}, {1, 3000, 5000}, {0, 5000, 10000}}},
      {"the placeholder row is an ordinary row", {{0, 0, 0}}, 1, {{0, 0, 0}, {0, 0, 10000}}},
      {"a leading gap with h = 1", {{1, 2000, 9999}}, 1, {{0, 0, 2000}, {1, 2000, 10000}}},
      {"no rows at all", {}, 1, {{0, 0, 10000}}},
      {"a row starting before the last end gets no gap row", {{0, 0, 4000}, {0, 3000, 6000}}, 0,
       {{0, 0, 4000}, {0, 3000, 6000}, {1, 6000, 10000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own object: BuildDirect appends to the SNP, PED and allele vectors, so a
    // reused one would still hold the entries of the case before.
    IBD_Share share;
    WithMap(share, 10000);
    EXPECT_EQ(Rows(share.MergeGrandOne(FromRows(c.rows, 3), c.h)), c.expected);
  }
}

// A boundary between neighbours is the integer mean of one row's end and the next row's start,
// whether they leave a gap or overlap: 3000 and 3100 give 3050, 5100 and 4900 give 5000. The outer
// ends are pulled to 0 and M. In the placeholder case both rows start at 0, so the grandmother
// comes first and the boundary is (9999 + 0) / 2 = 4999.
TEST(MergeGrandTwo, InterleavesByStartAndSplitsGapsInTheMiddle) {
  struct Case {
    const char* name;
    Table grandfather;
    Table grandmother;
    Table expected;
  };
  const std::vector<Case> cases = {
      {"grandmother row after the last grandfather row stays",
       {{0, 0, 3000}, {0, 6000, 8000}},
       {{1, 3100, 5900}, {1, 8100, 9999}},
       {{0, 0, 3050}, {1, 3050, 5950}, {0, 5950, 8050}, {1, 8050, 10000}}},
      {"equal starts put the grandmother first", {{0, 4000, 9000}}, {{1, 4000, 6000}},
       {{1, 0, 5000}, {0, 5000, 10000}}},
      {"overlaps are split at their middle too", {{0, 0, 5100}}, {{1, 4900, 9999}},
       {{0, 0, 5000}, {1, 5000, 10000}}},
      {"placeholder rows take part", {{0, 0, 0}}, {{1, 0, 9999}}, {{1, 0, 4999}, {0, 4999, 10000}}},
      {"one side only", {{0, 0, 9999}}, {}, {{0, 0, 10000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share share;
    WithMap(share, 10000);
    EXPECT_EQ(Rows(share.MergeGrandTwo(FromRows(c.grandfather, 3), FromRows(c.grandmother, 3))),
              c.expected);
  }
}

// With no row on either side there is nothing to stretch over the map, so the caller gets an empty
// matrix and has to check for it. The message is compared in full, leading newline included.
TEST(MergeGrandTwo, BothEmptyReportsAndReturnsNoRows) {
  IBD_Share share;
  WithMap(share, 10000);
  testing::internal::CaptureStderr();
  const Matrix<int> got = share.MergeGrandTwo(Matrix<int>(0, 3, 0), Matrix<int>(0, 3, 0));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nNo share with two grand parents !\n");
  EXPECT_EQ(got.num_rows(), 0);
}

// An index row {h, start, end} picks the parent's first or second label over that range, and the
// result is {label, start, end}. In the second case {1, 4000, 10000} crosses the parent's boundary
// at 5000, so it yields label 4 up to 5000 and label 6 from there, ending at the parent's 9999 and
// not at 10000.
TEST(GetHaplo, IntersectsIndicesWithTheParentsSegments) {
  struct Case {
    const char* name;
    Table segments;  // the parent's stored segments
    Table indices;
    Table expected;
  };
  const std::vector<Case> cases = {
      {"second haplotype of a one-segment parent", {{3, 4, 0, 9999}}, {{1, 0, 10000}},
       {{4, 0, 9999}}},
      {"rows cut at the parent's boundaries", {{3, 4, 0, 5000}, {3, 6, 5000, 9999}},
       {{0, 0, 4000}, {1, 4000, 10000}},
       {{3, 0, 4000}, {4, 4000, 5000}, {6, 5000, 9999}}},
      {"empty pieces are dropped", {{3, 4, 0, 5000}, {5, 6, 5000, 9999}}, {{0, 0, 5000}},
       {{3, 0, 5000}}},
      {"rows with another tag name no haplotype", {{3, 4, 0, 9999}}, {{-1, -1, -1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share share;
    WithMap(share, 10000);
    // P leaves WithMap with founder labels already stored, so they are cleared to make the case's
    // segments the only ones. The reset wipes the ID too, which is why it is set again.
    share.Haps[0] = IBD_Share::Haplotype();
    share.Haps[0].ID = "P";
    share.SaveHaplo(FromRows(c.segments, 4), 0);
    EXPECT_EQ(Rows(share.GetHaplo(FromRows(c.indices, 3), 0)), c.expected);
  }
}

TEST(CombinHaplo, IntersectsAndAbsorbsShortPieces) {
  struct Case {
    const char* name;
    Table paternal;
    Table maternal;
    Table expected;
  };
  const std::vector<Case> cases = {
      {"one change on the mother's side", {{5, 0, 10000}}, {{7, 0, 4000}, {8, 4000, 10000}},
       {{5, 7, 0, 4000}, {5, 8, 4000, 10000}}},
      {"a short maternal piece widens the row before it", {{5, 0, 10000}},
       {{7, 0, 4000}, {9, 4000, 4150}, {8, 4150, 10000}},
       {{5, 7, 0, 4150}, {5, 8, 4150, 10000}}},
      {"a short first piece is dropped", {{5, 0, 10000}}, {{7, 0, 150}, {8, 150, 10000}},
       {{5, 8, 150, 10000}}},
      {"a piece of exactly 200 is short, 201 is not", {{5, 0, 10000}},
       {{7, 0, 3000}, {9, 3000, 3200}, {7, 3200, 3401}, {8, 3401, 10000}},
       {{5, 7, 0, 3200}, {5, 7, 3200, 3401}, {5, 8, 3401, 10000}}},
      {"a map of 200 markers gives no rows", {{1, 0, 199}}, {{3, 0, 199}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share share;
    WithMap(share, 10000);
    EXPECT_EQ(Rows(share.CombinHaplo(FromRows(c.paternal, 3), FromRows(c.maternal, 3))), c.expected);
  }
}

// The input tag 3 does not survive; leftovers carry 0. A left piece ends two past the IBD2 start
// (2000 gives 2002), and a right piece starts on the IBD2 end itself.
TEST(Subtraction, LeavesTheStretchesOutsideIBD2) {
  struct Case {
    const char* name;
    Table shared;
    Table ibd2;
    Table expected;
  };
  const std::vector<Case> cases = {
      {"placeholder IBD2 leaves the stretch", {{3, 1000, 5000}}, {{0, 0, 0}}, {{0, 1000, 5000}}},
      {"one IBD2 row in the middle", {{3, 1000, 5000}}, {{0, 2000, 3000}},
       {{0, 1000, 2002}, {0, 3000, 5000}}},
      {"IBD2 over the whole stretch leaves nothing", {{3, 1000, 5000}}, {{0, 900, 5100}}, {}},
      {"leftovers of 200 markers or less are dropped", {{3, 1000, 5000}}, {{0, 1150, 4850}}, {}},
      {"several shared rows", {{3, 0, 2000}, {3, 6000, 9000}}, {{0, 1000, 7000}},
       {{0, 0, 1002}, {0, 7000, 9000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share share;
    WithMap(share, 10000);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Rows(share.Subtraction(FromRows(c.shared, 3), FromRows(c.ibd2, 3))), c.expected);
    const std::string err = testing::internal::GetCapturedStderr();
    // The counts are those of the input rows, so a placeholder IBD2 row is reported as one
    // segment.
    EXPECT_EQ(err, "\nHere: " + std::to_string(c.shared.size()) + " share segments. " +
                       std::to_string(c.ibd2.size()) + "  IBD=2 Segments\n");
  }
}

TEST(Subtraction, GrowsPastAHundredRows) {
  IBD_Share share;
  WithMap(share, 100000);
  // 150 IBD2 rows inside one long shared stretch leave 151 pieces.
  Table ibd2;
  // IBD2 rows are 300 long and 600 apart, which leaves inner pieces of 302, such as 800..1102.
  // That is above the 200 limit, so none is dropped: one piece before the first row, 149 between
  // rows and one after the last make 151.
  for (int k = 0; k < 150; ++k) ibd2.push_back({0, 500 + 600 * k, 800 + 600 * k});
  testing::internal::CaptureStderr();
  const Matrix<int> got = share.Subtraction(FromRows({{3, 0, 99999}}, 3), FromRows(ibd2, 3));
  testing::internal::GetCapturedStderr();
  // A wrong count has to stop the test here, because front() and back() on an empty list would be
  // undefined.
  ASSERT_EQ(got.num_rows(), 151);
  EXPECT_EQ(Rows(got).front(), (std::vector<int>{0, 0, 502}));
  EXPECT_EQ(Rows(got).back(), (std::vector<int>{0, 800 + 600 * 149, 99999}));
}
