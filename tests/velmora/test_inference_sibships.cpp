// Sibships coded against their reference sibling, with chosen genotypes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IBD_Share.h"
#include "inference_fixture.h"

using inference_fixture::BuildDirect;
using inference_fixture::MatchRecord;
using inference_fixture::Person;
using inference_fixture::Put;
using inference_fixture::Rows;
using inference_fixture::Segments;
using Table = std::vector<std::vector<int>>;

namespace {

// Father F is A/C and mother MO G/T at every marker. The reference R is
// A/G; the sibling C is C/T (no test holds) except where the test puts
// other alleles. With both parents genotyped the indices are F 0, MO 1,
// R 2, C 3; without MO's PED line she is added after the others (index 3)
// and R and C move down by one. Labels: F (1, 2), MO (3, 4) either way.
struct Sibship {
  int M;
  std::string cFirst;
  std::string cSecond;
  Sibship(int markers) : M(markers), cFirst(markers, 'C'), cSecond(markers, 'T') {}
  void Alleles(int from, int to, char first, char second) {
    Put(cFirst, from, to, first);
    Put(cSecond, from, to, second);
  }
  void Build(IBD_Share& share, const std::vector<MatchRecord>& records, bool motherGenotyped = true) {
    std::vector<Person> persons;
    persons.push_back({"F", "0", "0", std::string(M, 'A'), std::string(M, 'C')});
    if (motherGenotyped) persons.push_back({"MO", "0", "0", std::string(M, 'G'), std::string(M, 'T')});
    persons.push_back({"R", "F", "MO", std::string(M, 'A'), std::string(M, 'G')});
    persons.push_back({"C", "F", "MO", cFirst, cSecond});
    BuildDirect(share, M, persons, records);
  }
};

int Index(const IBD_Share& share, const std::string& id) { return share.SampleIndex.at(id); }

}  // namespace

TEST(IBDTwoParentsOffsprings, IdenticalSiblingTakesTheReferenceCodeButNotOnTheLastMarker) {
  Sibship fam(3000);
  fam.Alleles(1000, 2000, 'A', 'G');  // C = R over the shared stretch
  IBD_Share share;
  fam.Build(share, {{"R", "C", 1000, 1999}});
  testing::internal::CaptureStderr();
  ASSERT_EQ(share.IBD_SetSibHaplotype(2), 0);
  EXPECT_EQ(share.IBD_TwoParentsOffsprings(3), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Segments(share, 2), (Table{{1, 3, 0, 2999}}));
  // Outside: code 3 (2, 4). Inside: R's code 0 (1, 3), except marker 1999,
  // which keeps the default 2 (2, 3).
  EXPECT_EQ(Segments(share, 3),
            (Table{{2, 4, 0, 1000}, {1, 3, 1000, 1999}, {2, 3, 1999, 2000}, {2, 4, 2000, 2999}}));
  EXPECT_NE(err.find("\n....................................................PPO\nComputing: C  "),
            std::string::npos);
  EXPECT_NE(err.find("\nmatch number:1\n\n2 3SNP id :1000 to 1999\n"), std::string::npos) << err;
  EXPECT_NE(err.find("SNP id :1000 to 1999\n"), std::string::npos);
  EXPECT_EQ(err.find("Temp seg1"), std::string::npos);
}

TEST(IBDTwoParentsOffsprings, AMotherRunSwitchesTheMaternalHaplotypeOverTheRun) {
  Sibship fam(4000);
  fam.Alleles(1500, 1620, 'A', 'T');  // the mother's even-count test holds
  IBD_Share share;
  fam.Build(share, {{"R", "C", 500, 3499}});
  testing::internal::CaptureStderr();
  ASSERT_EQ(share.IBD_SetSibHaplotype(2), 0);
  EXPECT_EQ(share.IBD_TwoParentsOffsprings(3), 0);
  testing::internal::GetCapturedStderr();
  // Run 1500..1619: code 1 (1, 4) but for its last marker; the rest of the
  // shared stretch the default 2 (2, 3); outside 3 (2, 4).
  EXPECT_EQ(Segments(share, 3), (Table{{2, 4, 0, 500},
                                       {2, 3, 500, 1500},
                                       {1, 4, 1500, 1619},
                                       {2, 3, 1619, 3500},
                                       {2, 4, 3500, 3999}}));
}

TEST(IBDTwoParentsOffsprings, WaitsForTheReferenceSibling) {
  Sibship fam(1000);
  IBD_Share share;
  fam.Build(share, {});
  testing::internal::CaptureStderr();
  EXPECT_EQ(share.IBD_TwoParentsOffsprings(3), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(" Brother: R First! \n"), std::string::npos) << err;
  EXPECT_EQ(share.Haps[3].SegNum, 0);
}

TEST(IBDOneParentOffsprings, NoLongRunLeavesTheReferenceWithTheMaternalSideSwitched) {
  Sibship fam(3000);
  IBD_Share share;
  fam.Build(share, {{"R", "C", 1000, 1999}}, false);
  const int r = Index(share, "R");
  const int c = Index(share, "C");
  ASSERT_EQ(Index(share, "MO"), 3);  // added after the genotyped, labels (3, 4)
  testing::internal::CaptureStderr();
  ASSERT_EQ(share.IBD_SetSibHaplotype(r), 0);
  EXPECT_EQ(share.IBD_OneParentOffsprings(c), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Segments(share, c), (Table{{2, 4, 0, 1000}, {1, 4, 1000, 2000}, {2, 4, 2000, 2999}}));
  EXPECT_NE(err.find("\n....................................................PO\nComputing: C  "),
            std::string::npos);
  EXPECT_EQ(err.find("Temp seg1"), std::string::npos);
}

TEST(IBDOneParentOffsprings, IsolationPassDropsShortRowsFarFromTheRowBefore) {
  struct Case {
    const char* name;
    int runStart;
    std::vector<int> expected;  // C's labels in the middle of the short run
  };
  // A same-genotype run 1000..1399 (tag 0), then a father run of 151
  // markers (tag 2) 300 or 100 markers after it.
  const std::vector<Case> cases = {
      {"300 markers after: dropped, the default code 1 stays", 1699, {1, 4}},
      {"100 markers after: kept, code 2", 1499, {2, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Sibship fam(4000);
    fam.Alleles(1000, 1400, 'A', 'G');
    fam.Alleles(k.runStart, k.runStart + 151, 'C', 'G');
    IBD_Share share;
    fam.Build(share, {{"R", "C", 500, 3499}}, false);
    const int r = Index(share, "R");
    const int c = Index(share, "C");
    testing::internal::CaptureStderr();
    ASSERT_EQ(share.IBD_SetSibHaplotype(r), 0);
    EXPECT_EQ(share.IBD_OneParentOffsprings(c), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const Matrix<int> labels = share.HapSegToHapSeq(c);
    EXPECT_EQ((std::vector<int>{labels[1200][0], labels[1200][1]}), (std::vector<int>{1, 3}));
    EXPECT_EQ((std::vector<int>{labels[k.runStart + 75][0], labels[k.runStart + 75][1]}),
              k.expected);
    EXPECT_EQ((std::vector<int>{labels[3000][0], labels[3000][1]}), (std::vector<int>{1, 4}));
    // Both rows are dumped before the clean-up.
    const std::string dump = "\n Temp seg1:  \t  0\t  1000\t  1399\n Temp seg1:  \t  2\t  " +
                             std::to_string(k.runStart) + "\t  " +
                             std::to_string(k.runStart + 150) + "\n";
    EXPECT_NE(err.find(dump), std::string::npos) << err;
  }
}

namespace {

// R and C, children of PA and MA, who have no PED lines (added as founders
// PA (1, 2), MA (3, 4)). C equals R on [same, same + 1000).
void UngenotypedParents(IBD_Share& share, int M, int same, const std::vector<MatchRecord>& records) {
  std::string first(M, 'C');
  std::string second(M, 'C');
  Put(first, same, same + 1000, 'A');
  Put(second, same, same + 1000, 'A');
  BuildDirect(share, M,
              {{"R", "PA", "MA", std::string(M, 'A'), std::string(M, 'A')},
               {"C", "PA", "MA", first, second}},
              records);
}

}  // namespace

TEST(IBDOffsprings, IBD2TakesTheReferenceCodeAndTheRestOfTheStretchCodeOne) {
  const int M = 6000;
  IBD_Share share;
  UngenotypedParents(share, M, 1000, {{"R", "C", 1000, 3999}});
  testing::internal::CaptureStderr();
  ASSERT_EQ(share.IBD_SetSibHaplotype(0), 0);
  EXPECT_EQ(share.IBD_Offsprings(1), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Segments(share, 0), (Table{{1, 3, 0, M - 1}}));
  EXPECT_EQ(Segments(share, 1),
            (Table{{2, 4, 0, 1000}, {1, 3, 1000, 1999}, {1, 4, 1999, 3999}, {2, 4, 3999, M - 1}}));
  EXPECT_NE(err.find("\nThere are 1 IBD=2 segment.\n0\t1000\t1999\n"), std::string::npos) << err;
  EXPECT_NE(err.find("\nThere are 1 undetected segment.\n0\t1999\t3999\n"), std::string::npos)
      << err;
}

TEST(IBDOffsprings, NothingSharedGivesBothSecondLabels) {
  const int M = 3000;
  IBD_Share share;
  UngenotypedParents(share, M, 1000, {});
  testing::internal::CaptureStderr();
  ASSERT_EQ(share.IBD_SetSibHaplotype(0), 0);
  EXPECT_EQ(share.IBD_Offsprings(1), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Segments(share, 1), (Table{{2, 4, 0, M - 1}}));
}

TEST(IBDOffsprings, WaitsForAParentWithoutSegments) {
  IBD_Share share;
  UngenotypedParents(share, 1000, 100, {});
  share.Haps[2] = IBD_Share::Haplotype();  // PA
  testing::internal::CaptureStderr();
  EXPECT_EQ(share.IBD_Offsprings(1), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "\n...................................................OF\nComputing: C  "
            "\tCompute:  Father: PA First! \n");
  EXPECT_EQ(share.Haps[0].SegNum, 0);
  EXPECT_EQ(share.Haps[1].SegNum, 0);
}
