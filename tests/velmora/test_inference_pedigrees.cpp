// Whole pedigrees with known transmissions: every child's inferred labels
// must match the founder haplotypes it truly carries. The first child of a
// sibship without grandparent or uncle information fixes the phase (it is
// given both parents' first haplotypes), so the fixtures give such a child
// the first haplotype of each parent everywhere; all other labels are then
// absolute.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "IBD_Share.h"
#include "inference_fixture.h"

using inference_fixture::Member;
using inference_fixture::Pedigree;
using inference_fixture::T;

namespace {

const int kMarkers = 12000;
// Labels are compared only this far from every crossover: stretch ends
// move by a few dozen markers where chance agreement runs on.
const int kMargin = 300;

Member Child(const std::string& id, const std::string& father, const std::string& mother,
             inference_fixture::Transmission fromFather, inference_fixture::Transmission fromMother) {
  Member m;
  m.id = id;
  m.father = father;
  m.mother = mother;
  m.fromFather = std::move(fromFather);
  m.fromMother = std::move(fromMother);
  return m;
}

Member Founder(const std::string& id, bool genotyped = true) {
  Member m;
  m.id = id;
  m.genotyped = genotyped;
  return m;
}

// Loads the pedigree, checks that the family structure put everybody where
// the fixture expects (so that founder labels agree), and runs the
// inference. Returns what the inference wrote on stderr.
std::string Infer(const Pedigree& ped, IBD_Share& share, const testutil::TempDir& dir,
                  int fragment = 0) {
  testing::internal::CaptureStderr();
  ped.Load(dir, share, fragment);
  const std::string before = testing::internal::GetCapturedStderr();
  EXPECT_EQ(share.IndNum, static_cast<int>(ped.members().size())) << before;
  for (size_t i = 0; i < ped.members().size() && i < share.PedInfo.size(); ++i)
    EXPECT_EQ(share.PedInfo[i].ID, ped.members()[i].id);
  testing::internal::CaptureStderr();
  share.ComputeHaplotypeShare();
  return testing::internal::GetCapturedStderr();
}

// Compares the labels of the named members with the truth at the given
// markers; `skip` holds [from, to) stretches of one member left out.
struct Skip {
  std::string id;
  int from;
  int to;
};
void ExpectTruth(const IBD_Share& share, const Pedigree& ped, const std::vector<std::string>& ids,
                 const std::vector<int>& markers, const std::vector<Skip>& skip = {}) {
  ASSERT_GT(markers.size(), static_cast<size_t>(ped.markers() / 3));
  for (const std::string& id : ids) {
    const int i = share.SampleIndex.at(id);
    const int truth = ped.IndexOf(id);
    ASSERT_GT(share.Haps[i].SegNum, 0) << id;
    const Matrix<int> seq = share.HapSegToHapSeq(i);
    int wrong = 0;
    int compared = 0;
    std::ostringstream first;
    for (int m : markers) {
      bool skipped = false;
      for (const Skip& s : skip)
        if (s.id == id && m >= s.from && m < s.to) skipped = true;
      if (skipped) continue;
      ++compared;
      const int a = ped.Label(truth, 0, m);
      const int b = ped.Label(truth, 1, m);
      if (seq[m][0] != a || seq[m][1] != b) {
        if (wrong++ < 5)
          first << " marker " << m << ": (" << seq[m][0] << ", " << seq[m][1] << ") instead of ("
                << a << ", " << b << ");";
      }
    }
    EXPECT_GT(compared, 0) << id;
    EXPECT_EQ(wrong, 0) << id << ":" << first.str();
  }
}

int Count(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
  return n;
}

// Later siblings against C1 (first haplotypes everywhere): C2 goes through
// IBD2, IBD1 through the mother, IBD0 and IBD1 through the father; C3
// through IBD1 (mother), IBD0, IBD1 (father) and IBD2.
Member C2Of(const std::string& f, const std::string& m) {
  return Child("C2", f, m, T(0, {3000, 9000}), T(0, {6000}));
}
Member C3Of(const std::string& f, const std::string& m) {
  return Child("C3", f, m, T(1, {4500}), T(0, {1500, 7500}));
}

}  // namespace

TEST(InferencePedigree, TwoGenotypedParentsAndThreeChildren) {
  const Pedigree ped(kMarkers, {Founder("F"), Founder("MO"), Child("C1", "F", "MO", T(0), T(0)),
                                C2Of("F", "MO"), C3Of("F", "MO")});
  testutil::TempDir dir;
  IBD_Share share;
  const std::string err = Infer(ped, share, dir);
  ExpectTruth(share, ped, {"C1", "C2", "C3"}, ped.QuietMarkers(kMargin));
  // C1 by the grandparent routine, C2 and C3 together by the two-parent
  // routine, all in one pass.
  EXPECT_EQ(Count(err, "SSH\nComputing: C1"), 1);
  EXPECT_EQ(Count(err, "PPO\nComputing: C2"), 1);
  EXPECT_EQ(Count(err, "Computing: C3"), 0);
  EXPECT_EQ(Count(err, " First! "), 0);
  EXPECT_EQ(Count(err, "No haplotypes could be assigned"), 0);
}

TEST(InferencePedigree, OneGenotypedParent) {
  struct Case {
    const char* name;
    std::vector<Member> members;
  };
  // The ungenotyped parent has no PED line; it is added after the
  // genotyped members, as the partner of a present parent.
  const std::vector<Case> cases = {
      {"father genotyped",
       {Founder("F"), Child("C1", "F", "MO", T(0), T(0)), C2Of("F", "MO"), C3Of("F", "MO"),
        Founder("MO", false)}},
      {"mother genotyped",
       {Founder("MO"), Child("C1", "FA", "MO", T(0), T(0)), C2Of("FA", "MO"), C3Of("FA", "MO"),
        Founder("FA", false)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pedigree ped(kMarkers, c.members);
    testutil::TempDir dir;
    IBD_Share share;
    const std::string err = Infer(ped, share, dir);
    ExpectTruth(share, ped, {"C1", "C2", "C3"}, ped.QuietMarkers(kMargin));
    EXPECT_EQ(Count(err, "PO\nComputing: C2"), 1);
    EXPECT_EQ(Count(err, " First! "), 0);
  }
}

TEST(InferencePedigree, NoGenotypedParent) {
  // C2 against C1: IBD2, IBD1 through the father, IBD0, IBD1 through the
  // mother. C3: IBD1 (father), IBD2, IBD0; against C2 it is also IBD2 on
  // 3000..4500 and 7500..9000.
  const Pedigree ped(kMarkers,
                     {Child("C1", "PA", "MA", T(0), T(0)),
                      Child("C2", "PA", "MA", T(0, {6000}), T(0, {3000, 9000})),
                      Child("C3", "PA", "MA", T(0, {7500}), T(1, {4500, 7500})),
                      Founder("PA", false), Founder("MA", false)});
  testutil::TempDir dir;
  IBD_Share share;
  const std::string err = Infer(ped, share, dir);
  const std::vector<int> quiet = ped.QuietMarkers(kMargin);
  // Without the parents' genotypes a stretch where two siblings share one
  // haplotype is always read as sharing the father's: where C2 truly shares
  // C1's maternal haplotype it gets (1, 4) instead of (2, 3). It still
  // shares exactly one label with C1 there.
  ExpectTruth(share, ped, {"C1", "C2", "C3"}, quiet, {{"C2", 9000, kMarkers}});
  const Matrix<int> c2 = share.HapSegToHapSeq(share.SampleIndex.at("C2"));
  for (int m : quiet) {
    if (m < 9000) continue;
    ASSERT_EQ(c2[m][0], 1) << m;
    ASSERT_EQ(c2[m][1], 4) << m;
  }
  EXPECT_EQ(Count(err, "OF\nComputing: C2"), 1);
  EXPECT_EQ(Count(err, " First! "), 0);
}

TEST(InferencePedigree, GenotypedGrandparentsOnBothSides) {
  const Pedigree ped(kMarkers,
                     {Founder("GF1"), Founder("GM1"), Founder("GF2"), Founder("GM2"),
                      Child("F", "GF1", "GM1", T(0), T(0)), Child("MO", "GF2", "GM2", T(0), T(0)),
                      Child("C1", "F", "MO", T(0, {4000}), T(1, {7000})),
                      Child("C2", "F", "MO", T(1, {2500, 8000}), T(0, {5500})),
                      Child("C3", "F", "MO", T(0, {6000}), T(0, {3000, 9000}))});
  testutil::TempDir dir;
  IBD_Share share;
  const std::string err = Infer(ped, share, dir);
  ExpectTruth(share, ped, {"F", "MO", "C1", "C2", "C3"}, ped.QuietMarkers(kMargin));
  // Every grandchild goes through the grandparent routine.
  for (const char* id : {"C1", "C2", "C3"})
    EXPECT_EQ(Count(err, std::string("SSH\nComputing: ") + id), 1) << id;
}

TEST(InferencePedigree, ParentWithAGenotypedSibling) {
  // F and his brother U are children of ungenotyped GF and GM. U shares
  // both haplotypes with F, then GF's only, then none. C1 switches to F's
  // second haplotype inside the stretch where U tells the two apart.
  const Pedigree ped(kMarkers,
                     {Child("F", "GF", "GM", T(0), T(0)),
                      Child("U", "GF", "GM", T(0, {8000}), T(0, {3000})), Founder("MO"),
                      Child("C1", "F", "MO", T(0, {4500, 6500}), T(0)),
                      Child("C2", "F", "MO", T(1, {5500}), T(0, {9500})), Founder("GF", false),
                      Founder("GM", false)});
  testutil::TempDir dir;
  IBD_Share share;
  const std::string err = Infer(ped, share, dir);
  ExpectTruth(share, ped, {"F", "U", "C1", "C2"}, ped.QuietMarkers(kMargin));
  EXPECT_NE(err.find("\n There are  1 uncles.(Father)GF\n\n Use Uncle information.\n"),
            std::string::npos);
  EXPECT_EQ(Count(err, " First! "), 0);
}

TEST(InferencePedigree, ChildrenListedBeforeTheirParentsAreSettledInALaterPass) {
  const Pedigree ped(kMarkers,
                     {Child("C1", "F", "MO", T(0, {4000}), T(1, {7000})),
                      Child("C2", "F", "MO", T(1, {2500, 8000}), T(0, {5500})),
                      Child("F", "GF1", "GM1", T(0), T(0)), Child("MO", "GF2", "GM2", T(0), T(0)),
                      Founder("GF1"), Founder("GM1"), Founder("GF2"), Founder("GM2")});
  testutil::TempDir dir;
  IBD_Share share;
  const std::string err = Infer(ped, share, dir);
  EXPECT_EQ(Count(err, "\tCompute:  Father: F Mother: MO First! \n"), 2);  // C1, C2 in pass 1
  EXPECT_EQ(Count(err, "\nC1 is Computed.\n"), 1);
  ExpectTruth(share, ped, {"F", "MO", "C1", "C2"}, ped.QuietMarkers(kMargin));
}

TEST(InferencePedigree, StopsWhenAPassSettlesNobodyNewAndNamesWhoIsLeft) {
  // B's father has an elder child with another partner, so B goes to the
  // sibship routine, whose reference sibling is B itself: B waits for
  // itself for ever.
  const Pedigree ped(3000, {Founder("P"), Founder("Q1"), Founder("Q2"),
                            Child("A", "P", "Q1", T(0), T(0)), Child("B", "P", "Q2", T(0), T(0))});
  testutil::TempDir dir;
  IBD_Share share;
  const std::string err = Infer(ped, share, dir);
  EXPECT_GT(share.Haps[share.SampleIndex.at("A")].SegNum, 0);
  EXPECT_EQ(share.Haps[share.SampleIndex.at("B")].SegNum, 0);
  EXPECT_EQ(Count(err, " Brother: B First! \n"), 2);  // pass 1 and the pass that changed nothing
  EXPECT_NE(err.find("\nNo haplotypes could be assigned to individual B of family FAM1: the "
                     "relatives it is inferred from never received haplotypes.\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(Count(err, "No haplotypes could be assigned"), 1);
}

TEST(InferencePedigree, VelmoraWritesTheTrueLabelsIntoTheShareList) {
  // The whole program, four-argument form, with the match records cut into
  // pieces as a segment finder reports them.
  const Pedigree ped(kMarkers, {Founder("F"), Founder("MO"), Child("C1", "F", "MO", T(0), T(0)),
                                C2Of("F", "MO"), C3Of("F", "MO")});
  testutil::TempDir dir;
  testutil::write_file(dir.file("map.txt"), ped.MapText());
  testutil::write_file(dir.file("ped.txt"), ped.PedText());
  testutil::write_file(dir.file("match.txt"), ped.MatchText(700));
  const testutil::RunResult run = testutil::run(
      VELMORA_BIN, {dir.file("map.txt"), dir.file("ped.txt"), dir.file("match.txt"), dir.file("out.txt")},
      dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Count(run.err, "No haplotypes could be assigned"), 0);
  std::istringstream lines(testutil::read_file(dir.file("out.txt")));
  std::string line;
  const std::vector<int> quiet = ped.QuietMarkers(kMargin);
  std::vector<char> isQuiet(kMarkers, 0);
  for (int m : quiet) isQuiet[m] = 1;
  int covered = 0;
  int lineCount = 0;
  while (std::getline(lines, line)) {
    ++lineCount;
    std::istringstream words(line);
    std::string fam, chr;
    int g = 0;
    words >> fam >> chr >> g;
    ASSERT_EQ(g, 5) << line;
    std::vector<std::string> ids(5);
    for (std::string& id : ids) words >> id;
    std::vector<int> labels(10);
    for (int& l : labels) words >> l;
    std::string pos1, pos2, snp1, snp2;
    int b = 0, j = 0;
    words >> pos1 >> pos2 >> snp1 >> snp2 >> b >> j;
    ASSERT_TRUE(words) << line;
    for (int m = b; m <= j; ++m) {
      if (!isQuiet[m]) continue;
      ++covered;
      for (int k = 0; k < 5; ++k) {
        const int t = ped.IndexOf(ids[k]);
        ASSERT_EQ(labels[2 * k], ped.Label(t, 0, m)) << ids[k] << " marker " << m << ": " << line;
        ASSERT_EQ(labels[2 * k + 1], ped.Label(t, 1, m)) << ids[k] << " marker " << m << ": " << line;
      }
    }
  }
  EXPECT_EQ(covered, static_cast<int>(quiet.size()));
  // One line per stretch between the six crossovers of C2 and C3.
  EXPECT_EQ(lineCount, 7);
}

TEST(InferencePedigree, MapsTooShortForASegmentEndAndNameTheChildren) {
  for (int M : {150, 0}) {
    SCOPED_TRACE(M);
    IBD_Share share;
    inference_fixture::BuildDirect(share, M, {{"F"}, {"MO"}, {"C1", "F", "MO"}, {"C2", "F", "MO"}},
                                   {});
    testing::internal::CaptureStderr();
    EXPECT_EQ(share.ComputeHaplotypeShare(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // C1's pieces are all 200 markers or shorter, so it is stored without
    // segments; C2 then waits for it in vain.
    EXPECT_EQ(share.Haps[2].SegNum, 0);
    EXPECT_EQ(share.Haps[3].SegNum, 0);
    EXPECT_NE(err.find("\nNo haplotypes could be assigned to individual C1 of family FAM1: no "
                       "stretch of more than 200 markers could be labelled.\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("\nNo haplotypes could be assigned to individual C2 of family FAM1: the "
                       "relatives it is inferred from never received haplotypes.\n"),
              std::string::npos)
        << err;
  }
}

TEST(ComputeHaplotypeShare, ChoosesTheRoutineByWhichRelativesAreGenotyped) {
  using inference_fixture::Person;
  struct Case {
    const char* name;
    std::vector<Person> persons;
    const char* heading;  // printed just before "\nComputing: C2  " the first time
  };
  // C1 is the elder sibling throughout, so C2 has flag 7 set; parents or
  // grandparents without a PED line are added as partners of present ones.
  const std::vector<Case> cases = {
      {"both parents genotyped",
       {{"F"}, {"MO"}, {"C1", "F", "MO"}, {"C2", "F", "MO"}},
       "\n....................................................PPO"},
      {"only the father genotyped",
       {{"F"}, {"C1", "F", "MO"}, {"C2", "F", "MO"}},
       "\n....................................................PO"},
      {"only the mother genotyped",
       {{"MO"}, {"C1", "F", "MO"}, {"C2", "F", "MO"}},
       "\n....................................................PO"},
      {"no parent genotyped",
       {{"C1", "F", "MO"}, {"C2", "F", "MO"}},
       "\n...................................................OF"},
      {"a genotyped grandparent on the father's side only",
       {{"GF1"}, {"F", "GF1", "GM1"}, {"MO"}, {"C1", "F", "MO"}, {"C2", "F", "MO"}},
       "\n....................................................PPO"},
      {"one genotyped grandparent on each side",
       {{"GF1"}, {"GM2"}, {"F", "GF1", "GM1"}, {"MO", "GF2", "GM2"}, {"C1", "F", "MO"},
        {"C2", "F", "MO"}},
       "\n...................................................SSH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBD_Share share;
    inference_fixture::BuildDirect(share, 1000, c.persons, {});
    testing::internal::CaptureStderr();
    EXPECT_EQ(share.ComputeHaplotypeShare(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string heading = c.heading;
    // The elder sibling always goes through the grandparent and uncle routine.
    EXPECT_NE(err.find("\n...................................................SSH\nComputing: C1  "),
              std::string::npos)
        << err;
    const size_t at = err.find("\nComputing: C2  ");
    ASSERT_NE(at, std::string::npos) << err;
    ASSERT_GE(at, heading.size());
    EXPECT_EQ(err.substr(at - heading.size(), heading.size()), heading) << err;
    EXPECT_GT(share.Haps[share.SampleIndex.at("C2")].SegNum, 0);
    EXPECT_EQ(Count(err, "No haplotypes could be assigned"), 0) << err;
  }
}
