// Each member's normal copy number: 2 on the autosomes and in X's
// pseudo-autosomal regions, 1 for males elsewhere on X; the sexes from a
// .fam or from the labels of the calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyCnv.h"
#include "Ploidy.h"
#include "test_util.h"

namespace {

using events::FamilyPloidy;
using events::Sex;

// Father, mother, a son and a child of unknown sex, GRCh37's regions
// (60001-2699520 and 154931044-155260560).
TEST(Ploidy, NormalCopyNumbersByPlaceAndSex) {
  FamilyPloidy p = events::family_ploidy(4);
  p.sex[2] = Sex::Male;
  const struct {
    int member, chr;
    long long position;
    int normal;
  } cases[] = {
      {0, 1, 5000000, 2},   {2, 22, 5000000, 2},  // autosomes
      {0, 23, 60000, 1},    {0, 23, 60001, 2},    // the first region's ends
      {2, 23, 2699520, 2},  {2, 23, 2699521, 1},
      {0, 23, 5000000, 1},  {1, 23, 5000000, 2},  // father, mother
      {2, 23, 5000000, 1},  {3, 23, 5000000, 2},  // son, unknown
      {2, 23, 155000000, 2},                      // the second region
  };
  for (const auto& c : cases)
    EXPECT_EQ(p.normal_cn(c.member, c.chr, c.position), c.normal)
        << c.member << " chr" << c.chr << ":" << c.position;
  std::string error;
  ASSERT_TRUE(events::set_par("none", p, error)) << error;
  EXPECT_EQ(p.normal_cn(2, 23, 100000), 1);
}

CallsLine x_line(long no, int first, int last, long long pos, std::vector<int> labels,
                 std::vector<int> cn) {
  CallsLine l;
  l.line = no;
  l.chr = 23;
  l.first = first;
  l.last = last;
  l.first_pos = static_cast<int>(pos);
  l.last_pos = static_cast<int>(pos) + 50000;
  l.labels = std::move(labels);
  l.denovo = {2, 2};
  l.cn = std::move(cn);
  return l;
}

TEST(Ploidy, SexesFromTheFamFileAndTheCallsLabels) {
  testutil::TempDir dir;
  // C2's sex 0 is unknown; F given as 1 agrees with the father's place.
  testutil::write_file(dir.file("fam.fam"), "FAM F 0 0 1 -9\nFAM C1 F M 2 -9\nFAM C2 F M 0 -9\n");
  const std::vector<std::string> samples = {"F", "M", "C1", "C2"};
  FamilyPloidy p = events::family_ploidy(4);
  std::string error;
  ASSERT_TRUE(events::read_declared_sexes(dir.file("fam.fam"), samples, p, error)) << error;
  EXPECT_EQ(p.sex[2], Sex::Female);
  EXPECT_EQ(p.sex[3], Sex::Unknown);
  // Outside the regions C1's paternal label 2 says son (against the file),
  // C2's label 2 says son; inside them the labels say nothing.
  const std::vector<CallsLine> lines = {
      x_line(1, 1, 2, 100000, {1, 2, 3, 4, 1, 3, 1, 4}, {2, 2, 1, 2}),
      x_line(2, 5, 6, 5000000, {1, 2, 3, 4, 2, 3, 2, 4}, {0, 2, 1, 1})};
  std::vector<std::string> notes;
  ASSERT_TRUE(events::take_sexes_from_calls(lines, "calls.txt", samples, p, notes, error)) << error;
  EXPECT_EQ(p.sex[2], Sex::Female);  // the declared sex stays
  EXPECT_EQ(p.sex[3], Sex::Male);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(testutil::tells(notes[0], {"calls.txt line 2", "C1", "son", "female"})) << notes[0];
}

TEST(Ploidy, PiecesAcrossTheEndOfARegionStayApart) {
  // The son's copy number 1 is a loss inside the first region and his
  // normal one right after it: the same copy numbers, two different CNVs.
  FamilyPloidy p = events::family_ploidy(4);
  p.sex[2] = Sex::Male;
  p.sex[3] = Sex::Female;
  const std::vector<CallsLine> lines = {
      x_line(1, 1, 2, 2600000, {1, 2, 3, 4, 2, 3, 1, 4}, {2, 2, 1, 2}),
      x_line(2, 3, 4, 2700000, {1, 2, 3, 4, 2, 3, 1, 4}, {2, 2, 1, 2})};
  EXPECT_EQ(events::family_cnvs(lines, false).size(), 1u);
  const std::vector<events::FamilyCnv> cnvs = events::family_cnvs(lines, false, &p);
  ASSERT_EQ(cnvs.size(), 2u);
  EXPECT_EQ(cnvs[0].normal, (std::vector<int>{2, 2, 2, 2}));
  EXPECT_EQ(cnvs[1].normal, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_TRUE(cnvs[0].carries(2));
  EXPECT_FALSE(cnvs[1].carries(2));
  EXPECT_TRUE(cnvs[1].carries(0));  // the father's two copies are a gain there
}

TEST(Ploidy, TheFathersYIsNoChangeOfX) {
  // On X outside the regions the father's haplotype 2 is his Y, of state 0:
  // a son losing his mother's haplotype 3 has a maternal loss only.
  FamilyPloidy p = events::family_ploidy(4);
  CallsLine l = x_line(1, 5, 6, 5000000, {1, 2, 3, 4, 2, 3, 1, 4}, {1, 1, 0, 2});
  l.hap_state[1] = 0;
  l.hap_state[2] = 0;
  EXPECT_EQ(events::child_origin(l, 0, &p), events::Origin::Maternal);
  EXPECT_EQ(events::child_origin(l, 0), events::Origin::Biparental);  // read as an autosome
  EXPECT_EQ(events::carried_origin(l, 1, &p), events::Origin::None);  // the daughter: CN 2
}

}  // namespace
