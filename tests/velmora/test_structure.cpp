// Family structure of velmora: added parents, founder labels, relatives
// flags, children of a couple and the renumbering in file-list order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IBD_Share.h"
#include "inference_fixture.h"
#include "share_fields.h"

namespace {

using share_fields::Column;
using share_fields::Ind;

// A parent field of "0" means unknown. A parent may also be named without having a Person of its
// own, which is how the cases describe an absent parent.
struct Person {
  std::string id, father, mother;
};

// An object as the readers leave it: the given genotyped individuals over
// `markers` markers.
IBD_Share pedigree(const std::vector<Person>& people, int markers = 1000) {
  IBD_Share s;
  s.SNPNum = markers;
  // List position becomes the individual's row, and the tests index PedInfo, Haps and RelFlag by
  // it, so reordering a case's people changes its expected values.
  for (const Person& p : people) inference_fixture::AddPedRecord(s, p.id, p.father, p.mother);
  // Both counts start equal. InitialFamilyStructure then raises only IndNum for the parents it
  // adds: three people with two absent parents end at IndNum 5 and SampleNum 3.
  s.IndNum = s.SampleNum = static_cast<int>(people.size());
  return s;
}

// (first label, second label) of i's only segment, or (0, 0) without one.
std::pair<int, int> founder_labels(const IBD_Share& s, int i) {
  // Labels start at 1, so (0, 0) cannot be mistaken for a founder's pair. An individual with
  // several segments also gives (0, 0).
  if (s.Haps[i].SegNum != 1) return {0, 0};
  return {s.Haps[i].Seg[0].First, s.Haps[i].Seg[0].Second};
}

using Labels = std::pair<int, int>;

}  // namespace

TEST(InitialFamilyStructure, AddedAndDroppedParents) {
  struct Case {
    const char* name;
    std::vector<Person> people;
    std::vector<std::string> ids;       // IDs afterwards
    std::vector<std::string> fathers;   // father fields afterwards
    std::vector<std::string> mothers;   // mother fields afterwards
    std::vector<Labels> labels;         // founder labels, (0, 0) for non-founders
  };
  // In these cases an absent parent gets a row after the genotyped ones if two children name it or
  // its partner is present; otherwise the child's parent fields are reset to "0". Founders are
  // then labelled in row order, two labels each: Z, F and M get (1, 2), (3, 4) and (5, 6).
  const std::vector<Case> cases = {
      {"two siblings link their absent parents",
       {{"Z", "0", "0"}, {"S1", "F", "M"}, {"S2", "F", "M"}},
       {"Z", "S1", "S2", "F", "M"},
       {"0", "F", "F", "0", "0"},
       {"0", "M", "M", "0", "0"},
       {{1, 2}, {0, 0}, {0, 0}, {3, 4}, {5, 6}}},
      {"single child of absent parents becomes a founder",
       {{"C", "F", "M"}},
       {"C"},
       {"0"},
       {"0"},
       {{1, 2}}},
      {"absent mother with a genotyped partner is added",
       {{"F", "0", "0"}, {"C", "F", "M"}},
       {"F", "C", "M"},
       {"0", "F", "0"},
       {"0", "M", "0"},
       {{1, 2}, {0, 0}, {3, 4}}},
      {"a father field of 0 adds nothing",
       {{"M", "0", "0"}, {"C", "0", "M"}},
       {"M", "C"},
       {"0", "0"},
       {"0", "M"},
       {{1, 2}, {0, 0}}},
      // The added father makes the mother a partner of a present parent.
      {"absent father added for two children brings the absent mother of one",
       {{"C1", "F", "M1"}, {"C2", "F", "0"}},
       {"C1", "C2", "F", "M1"},
       {"F", "F", "0", "0"},
       {"M1", "0", "0", "0"},
       {{0, 0}, {0, 0}, {1, 2}, {3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share s = pedigree(c.people);
    EXPECT_EQ(s.InitialFamilyStructure(), 0);
    EXPECT_EQ(Column(s.PedInfo, &Ind::ID), c.ids);
    EXPECT_EQ(Column(s.PedInfo, &Ind::Father), c.fathers);
    EXPECT_EQ(Column(s.PedInfo, &Ind::Mother), c.mothers);
    // These two checks stop the test on a size mismatch, because the loop below indexes PedInfo's
    // companions by the expected IDs and would run out of range.
    ASSERT_EQ(s.IndNum, static_cast<int>(c.ids.size()));
    ASSERT_EQ(s.Haps.size(), c.ids.size());
    EXPECT_EQ(s.SampleNum, static_cast<int>(c.people.size()));
    // Each founder adds two labels, so three founders give 6; non-founders are marked by a first
    // label of 0 and add none.
    EXPECT_EQ(s.HapLabelNum, 2 * static_cast<int>(std::count_if(
                                     c.labels.begin(), c.labels.end(),
                                     [](const Labels& l) { return l.first > 0; })));
    for (size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(s.Haps[i].ID, c.ids[i]);
      EXPECT_EQ(founder_labels(s, static_cast<int>(i)), c.labels[i]) << "individual " << i;
      EXPECT_EQ(s.SampleIndex.at(c.ids[i]), static_cast<int>(i));
      if (c.labels[i].first > 0) {
        EXPECT_EQ(s.Haps[i].Seg[0].Start, 0);
        // The 999 comes from the default of 1000 markers in pedigree and must change with it.
        EXPECT_EQ(s.Haps[i].Seg[0].End, 999) << "a founder's segment ends at M - 1";
      } else {
        EXPECT_EQ(s.Haps[i].SegNum, 0);
        EXPECT_TRUE(s.Haps[i].Seg.empty());
      }
    }
  }
}

TEST(InitialFamilyStructure, RelativesFlagsAndChildSlots) {
  IBD_Share s = pedigree({{"P1", "0", "0"},
                          {"P2", "0", "0"},
                          {"C1", "P1", "P2"},
                          {"C2", "P1", "P2"},
                          {"C3", "P1", "P2"}});
  s.InitialFamilyStructure();
  // The dimensions are asserted first so that the loops over 5 rows and 9 columns stay in range.
  ASSERT_EQ(s.RelFlag.num_rows(), 5);
  ASSERT_EQ(s.RelFlag.num_cols(), 9);
  const int expected[5][9] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0},  // P1
      {0, 0, 0, 0, 0, 0, 0, 0, 0},  // P2
      {0, 1, 1, 0, 0, 0, 0, 0, 0},  // C1: no elder sibling
      {0, 1, 1, 0, 0, 0, 0, 1, 0},  // C2: C1 is recorded first
      {0, 1, 1, 0, 0, 0, 0, 1, 1},  // C3: C1 and C2 recorded
  };
  for (int j = 0; j < 5; ++j)
    for (int c = 0; c < 9; ++c) EXPECT_EQ(s.RelFlag[j][c], expected[j][c]) << j << "," << c;
  // A parent's two child slots fill in row order. C3 finds both taken and appears in neither,
  // though its own flags in columns 7 and 8 report C1 and C2.
  EXPECT_EQ(Column(s.PedInfo, &Ind::FirstChild), (std::vector<std::string>{"C1", "C1", "0", "0", "0"}));
  EXPECT_EQ(Column(s.PedInfo, &Ind::SecondChild), (std::vector<std::string>{"C2", "C2", "0", "0", "0"}));
}

TEST(InitialFamilyStructure, GrandparentFlagsAndUngenotypedRelatives) {
  // GF and GM are genotyped parents of the father F; the mother M is not
  // genotyped but linked as F's partner.
  IBD_Share s = pedigree({{"GF", "0", "0"}, {"GM", "0", "0"}, {"F", "GF", "GM"}, {"C", "F", "M"}});
  s.InitialFamilyStructure();
  ASSERT_EQ(s.IndNum, 5);
  EXPECT_EQ(s.PedInfo[4].ID, "M");
  // Column 1 is set for the genotyped father F and columns 3 and 4 for his parents GF and GM.
  // Column 2 stays 0 because M, although added as row 4, has no genotypes.
  const int c_row[9] = {0, 1, 0, 1, 1, 0, 0, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(s.RelFlag[3][k], c_row[k]) << k;
  // F is recorded as the first child of GF and GM, C of F and of M.
  EXPECT_EQ(s.PedInfo[0].FirstChild, "F");
  EXPECT_EQ(s.PedInfo[2].FirstChild, "C");
  EXPECT_EQ(s.PedInfo[4].FirstChild, "C");
  // GF and GM take labels 1 to 4; F and C are not founders and use none, so M gets the third pair.
  EXPECT_EQ(founder_labels(s, 4), (Labels{5, 6}));
}

TEST(InitialFamilyStructure, NoIndividuals) {
  IBD_Share s = pedigree({});
  EXPECT_EQ(s.InitialFamilyStructure(), 0);
  EXPECT_EQ(s.IndNum, 0);
  EXPECT_EQ(s.RelFlag.num_rows(), 0);
  EXPECT_TRUE(s.Haps.empty());
}

// Both functions work from the PED records alone, without InitialFamilyStructure. A record counts
// once even if both its parent fields match, so the three founders add 3 to the count for "0", not
// 6.
TEST(KidsNumAndGetOffspring, CouplesInEitherOrder) {
  IBD_Share s = pedigree({{"P1", "0", "0"},
                          {"P2", "0", "0"},
                          {"C1", "P1", "P2"},
                          {"Q", "0", "0"},
                          {"C2", "P2", "P1"},
                          {"H", "P1", "Q"},
                          {"C3", "P1", "P2"},
                          {"S", "P1", "0"}});
  // C1, C2, H, C3 and S. C2 counts although P1 stands in its mother field.
  EXPECT_EQ(s.KidsNum("P1"), 5);
  EXPECT_EQ(s.KidsNum("P2"), 3);
  EXPECT_EQ(s.KidsNum("C1"), 0);
  // "0": the three founders and S, whose mother is unknown.
  EXPECT_EQ(s.KidsNum("0"), 4);

  // Rows come back in ascending order whichever parent is named first; H and S are left out
  // because they share only P1. Only the printed heading follows the argument order.
  for (const auto& couple : {std::pair<std::string, std::string>{"P1", "P2"}, {"P2", "P1"}}) {
    testing::internal::CaptureStderr();
    Vector<int> kids = s.GetOffspring(couple.first, couple.second);
    std::string err = testing::internal::GetCapturedStderr();
    // The capture has already ended here, so a failed assertion cannot leave stderr redirected for
    // later tests.
    ASSERT_EQ(kids.size(), 3);
    EXPECT_EQ(kids[0], 2);
    EXPECT_EQ(kids[1], 4);
    EXPECT_EQ(kids[2], 6);
    EXPECT_EQ(err, "\nParents:" + couple.first + " & " + couple.second + " offsprings:  C1 C2 C3\n");
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.GetOffspring("P2", "Q").size(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nParents:P2 & Q offsprings: \n");
}

TEST(InitialfounderHaps, RenumbersFoundersInTheGivenOrder) {
  struct Case {
    const char* name;
    std::vector<int> order;
    std::vector<Labels> labels;  // founder labels of individuals 0..3 afterwards
  };
  // Individuals 0 and 2 are founders, 1 is their child.
  const std::vector<Case> cases = {
      {"order (2, 0)", {2, 0}, {{3, 4}, {0, 0}, {1, 2}}},
      {"children and unknown rows are passed over", {1, -1, 0, 2}, {{1, 2}, {0, 0}, {3, 4}}},
      {"a founder listed twice is renumbered once", {2, 2, 0}, {{3, 4}, {0, 0}, {1, 2}}},
      {"founders not listed keep their labels", {2}, {{1, 2}, {0, 0}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share s = pedigree({{"A", "0", "0"}, {"K", "A", "B"}, {"B", "0", "0"}});
    // This must run first, since it creates the founder segments whose labels are renumbered
    // below.
    s.InitialFamilyStructure();
    ASSERT_EQ(founder_labels(s, 0), (Labels{1, 2}));
    ASSERT_EQ(founder_labels(s, 2), (Labels{3, 4}));
    Vector<int> order(static_cast<int>(c.order.size()), 0);
    for (size_t e = 0; e < c.order.size(); ++e) order[static_cast<int>(e)] = c.order[e];
    EXPECT_EQ(s.InitialfounderHaps(order), 0);
    for (size_t i = 0; i < c.labels.size(); ++i)
      EXPECT_EQ(founder_labels(s, static_cast<int>(i)), c.labels[i]) << "individual " << i;
    EXPECT_EQ(s.HapLabelNum, 4) << "the label count is not changed";
  }
}
