// A child's labels from its grandparents, its uncles and aunts, or its
// parents' first haplotypes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IBD_Share.h"
#include "inference_fixture.h"

using inference_fixture::BuildDirect;
using inference_fixture::FromRows;
using inference_fixture::MatchRecord;
using inference_fixture::Rows;
using inference_fixture::Segments;
using Table = std::vector<std::vector<int>>;

TEST(IBDSetSibHaplotype, FirstChildOfTwoFoundersTakesBothFirstLabels) {
  IBD_Share share;
  BuildDirect(share, 1000, {{"F"}, {"MO"}, {"C", "F", "MO"}}, {});
  testing::internal::CaptureStderr();
  EXPECT_EQ(share.IBD_SetSibHaplotype(2), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Segments(share, 2), (Table{{1, 3, 0, 999}}));
  EXPECT_EQ(err,
            "\n...................................................SSH\nComputing: C  "
            "\n There are  -1 uncles.(Father)0\n"
            "\n There are  -1 uncles.(Mother)0\n"
            "\nC is Computed.\n");
}

TEST(IBDSetSibHaplotype, WaitsForAParentWithoutSegments) {
  IBD_Share share;
  BuildDirect(share, 1000, {{"F"}, {"MO"}, {"C", "F", "MO"}}, {});
  share.Haps[1] = IBD_Share::Haplotype();
  testing::internal::CaptureStderr();
  EXPECT_EQ(share.IBD_SetSibHaplotype(2), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "\n...................................................SSH\nComputing: C  "
            "\tCompute:  Mother: MO First! \n");
  EXPECT_EQ(share.Haps[2].SegNum, 0);
}

TEST(IBDSetSibHaplotype, OneGenotypedGrandparentGivesItsStretchesTheFirstHaplotype) {
  const int M = 10000;
  IBD_Share share;
  // GM has no PED line; she is added as GF's partner and labelled (5, 6).
  BuildDirect(share, M, {{"GF"}, {"F", "GF", "GM"}, {"MO"}, {"C", "F", "MO"}},
              {{"GF", "C", 0, 3999}});
  testing::internal::CaptureStderr();
  ASSERT_EQ(share.IBD_SetSibHaplotype(1), 0);  // F: (1, 5)
  ASSERT_EQ(share.IBD_SetSibHaplotype(3), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Segments(share, 1), (Table{{1, 5, 0, M - 1}}));
  EXPECT_EQ(Segments(share, 3), (Table{{1, 3, 0, 3999}, {5, 3, 3999, M - 1}}));
}

namespace {

// F and U are the children of ungenotyped GF and GM (added as founders);
// C is the child of F and the founder MO. F's labels are (5, 7) everywhere;
// U gets the given segments unless they are empty.
void UncleFamily(IBD_Share& share, int M, const Table& uncle, const std::vector<MatchRecord>& records) {
  BuildDirect(share, M, {{"F", "GF", "GM"}, {"U", "GF", "GM"}, {"MO"}, {"C", "F", "MO"}}, records);
  share.SaveHaplo(FromRows({{5, 7, 0, M - 1}}, 4), 0);
  if (!uncle.empty()) share.SaveHaplo(FromRows(uncle, 4), 1);
}

}  // namespace

TEST(GetSibHaploBYUncles, ReadsThePhaseFromInformativeMarkers) {
  const int M = 1000;
  const std::vector<MatchRecord> whole = {{"U", "C", 0, M - 1}};
  struct Case {
    const char* name;
    int M;
    Table uncle;
    std::vector<MatchRecord> records;
    Table expected;
  };
  const std::vector<Case> cases = {
      {"(5, 7) and (5, 9) shared with C: the first haplotype", M, {{5, 9, 0, M - 1}}, whole,
       {{0, 0, M}}},
      // The placeholder row (0, 0, 0) of "no match" still covers marker 0.
      {"(5, 7) and (5, 9) not shared with C: the second haplotype", M, {{5, 9, 0, M - 1}}, {},
       {{0, 0, 100}, {1, 100, M}}},
      {"an uncle equal to the father is not informative", M, {{5, 7, 0, M - 1}}, {}, {{0, 0, M}}},
      {"a 60-marker run within the first 100 markers is ignored", M,
       {{5, 9, 0, 30}, {6, 7, 30, 90}, {5, 9, 90, M - 1}}, whole, {{0, 0, M}}},
      {"the same run 150 markers in makes a row of 100", M,
       {{5, 9, 0, 150}, {6, 7, 150, 210}, {5, 9, 210, M - 1}}, whole,
       {{0, 0, 151}, {1, 151, 251}, {0, 251, M}}},
      {"a map of 100 markers or fewer gives one row", 80, {{6, 7, 0, 79}}, {}, {{1, 0, 80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share share;
    UncleFamily(share, c.M, c.uncle, c.records);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Rows(share.GetSibHaploBYUncles(0, 3)), c.expected);
    testing::internal::GetCapturedStderr();
  }
}

TEST(IBDSetSibHaplotype, WaitsForAnUncleWithoutSegments) {
  IBD_Share share;
  UncleFamily(share, 1000, {}, {});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Rows(share.GetSibHaploBYUncles(0, 3)), (Table{{-1, -1, -1}}));
  EXPECT_EQ(share.IBD_SetSibHaplotype(3), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("\n There are  1 uncles.(Father)GF\n\n Use Uncle information.\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("\nCompute Uncle: First!\n"), std::string::npos) << err;
  EXPECT_EQ(share.Haps[3].SegNum, 0);
}

TEST(IBDSetSibHaplotype, UsesTheUncleListForTheFathersSide) {
  const int M = 1000;
  IBD_Share share;
  UncleFamily(share, M, {{5, 9, 0, M - 1}}, {});
  testing::internal::CaptureStderr();
  EXPECT_EQ(share.IBD_SetSibHaplotype(3), 0);
  testing::internal::GetCapturedStderr();
  // MO is the first founder: (1, 2). The uncle rows (0, 0, 100), (1, 100, M)
  // give F's 5 and then 7; the first piece is only 100 markers long, so
  // it is dropped and the child starts at marker 100.
  EXPECT_EQ(Segments(share, 3), (Table{{7, 1, 100, M - 1}}));
}
