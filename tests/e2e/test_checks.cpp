// The checks that the end-to-end tests rely on, on small families written by
// hand, so that a pass of those tests means what it says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CallMatching.h"
#include "FamilyData.h"
#include "Transmission.h"
#include "test_util.h"

namespace {

using e2e::FamilyData;
using e2e::ShareRow;
using e2e::TrueCnv;
using e2e::TrueStretch;

ShareRow row(int first, int last, std::vector<int> child2) {
  ShareRow r;
  r.chr = 1;
  r.first = first;
  r.last = last;
  r.labels = {1, 2, 3, 4, 1, 3};
  r.labels.insert(r.labels.end(), child2.begin(), child2.end());
  return r;
}

TrueStretch stretch(int member, int first, int last, int paternal, int maternal) {
  TrueStretch s;
  s.member = member;
  s.chr = 1;
  s.first = first;
  s.last = last;
  s.paternal = paternal;
  s.maternal = maternal;
  return s;
}

TrueCnv cnv(int member, int first, int last, int cn, bool denovo, int hap) {
  TrueCnv c;
  c.member = member;
  c.chr = 1;
  c.first = first;
  c.last = last;
  c.markers = last - first + 1;
  c.cn = cn;
  c.denovo = denovo;
  c.founder_hap = hap;
  return c;
}

// Father, mother, two children on one chromosome of n SNPs with marker
// indices 1..n. The first child changes its maternal haplotype from 3 to 4 at
// marker `cross`; the second carries 1 and 3 throughout.
FamilyData family(int n, int cross, std::vector<ShareRow> share) {
  FamilyData d;
  d.members = 4;
  d.chromosomes = {1};
  for (int i = 1; i <= n; ++i) {
    d.snps[1].names.push_back("rs" + std::to_string(i));
    d.snps[1].marker.push_back(i);
  }
  d.truth_haps = {stretch(3, 1, cross - 1, 1, 3), stretch(3, cross, n, 1, 4),
                  stretch(4, 1, n, 1, 3)};
  d.share[1] = std::move(share);
  return d;
}

TEST(TransmissionCheck, ComparesSameOrDifferentHaplotypeWithTheFirstChild) {
  // Truth: the same paternal haplotype everywhere; the same maternal one on
  // markers 1..5, different ones on 6..10. Under these labels the second
  // child carries the other paternal haplotype throughout (2 against the
  // first child's 1): wrong everywhere. Maternal: different on 1..4 (wrong),
  // the same on 5..10 (right only at 5).
  FamilyData d = family(10, 6, {row(1, 4, {2, 4}), row(5, 10, {2, 3})});
  e2e::Relation rel;
  std::string error;
  ASSERT_TRUE(e2e::build_relation(d, 1, 4, rel, error)) << error;
  EXPECT_DOUBLE_EQ(e2e::fraction(rel.truth[e2e::Paternal]), 1.0);
  EXPECT_DOUBLE_EQ(e2e::fraction(rel.truth[e2e::Maternal]), 0.5);
  EXPECT_DOUBLE_EQ(e2e::fraction(rel.agree[e2e::Paternal]), 0.0);
  EXPECT_DOUBLE_EQ(e2e::fraction(rel.agree[e2e::Maternal]), 0.1);

  // Consistent labels with the change at 5 instead of 6: one SNP wrong.
  d.share[1] = {row(1, 4, {1, 3}), row(5, 10, {1, 4})};
  ASSERT_TRUE(e2e::build_relation(d, 1, 4, rel, error)) << error;
  EXPECT_DOUBLE_EQ(e2e::fraction(rel.agree[e2e::Paternal]), 1.0);
  EXPECT_DOUBLE_EQ(e2e::fraction(rel.agree[e2e::Maternal]), 0.9);
  EXPECT_FALSE(rel.agree[e2e::Maternal][4]);
}

TEST(TransmissionCheck, UncoveredSnpsAndMissingLabelsDisagree) {
  // Markers 9 and 10 lie in no share line; the second line has a 0 label.
  FamilyData d = family(10, 6, {row(1, 5, {1, 3}), row(6, 8, {1, 0})});
  e2e::Relation rel;
  std::string error;
  ASSERT_TRUE(e2e::build_relation(d, 1, 4, rel, error)) << error;
  EXPECT_DOUBLE_EQ(e2e::fraction(rel.agree[e2e::Paternal]), 0.8);
  EXPECT_DOUBLE_EQ(e2e::fraction(rel.agree[e2e::Maternal]), 0.5);
}

TEST(TransmissionCheck, SnpWithoutTruthIsAnError) {
  FamilyData d = family(10, 6, {row(1, 10, {1, 3})});
  d.truth_haps[2].last = 9;  // the second child's stretch misses marker 10
  e2e::Relation rel;
  std::string error;
  EXPECT_FALSE(e2e::build_relation(d, 1, 4, rel, error));
  EXPECT_NE(error.find("rs10"), std::string::npos) << error;
}

TEST(TransmissionCheck, SettledSnpsLeaveOutChangesAndDeletions) {
  FamilyData d = family(10, 6, {row(1, 10, {1, 3})});
  // A deletion of the mother on markers 9..10 and one of the father on 1..1.
  d.truth_cnv = {cnv(2, 9, 10, 1, false, 3), cnv(1, 1, 1, 1, false, 1)};
  e2e::Relation rel;
  std::string error;
  ASSERT_TRUE(e2e::build_relation(d, 1, 4, rel, error)) << error;
  // The maternal relation changes at SNP index 5: indices 3..6 go (margin 2).
  // Maternal side: the mother's deletion (indices 8..9) takes 6..9 as well.
  std::vector<char> m = e2e::settled_snps(d, 1, 4, e2e::Maternal, rel, 2);
  EXPECT_EQ(m, (std::vector<char>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  // Paternal side: the father's deletion (index 0) takes 0..2 instead.
  std::vector<char> p = e2e::settled_snps(d, 1, 4, e2e::Paternal, rel, 2);
  EXPECT_EQ(p, (std::vector<char>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
  size_t counted = 0;
  EXPECT_DOUBLE_EQ(e2e::fraction(rel.agree[e2e::Maternal], m, counted), 1.0);
  EXPECT_EQ(counted, 3u);
}

TEST(CallCheck, UncallableCnvs) {
  // Rows 1..12 and 13..30; the second child's paternal label is wrong on the
  // second row (truth: same haplotype as the first child there).
  FamilyData d = family(30, 13, {row(1, 12, {1, 3}), row(13, 30, {2, 4})});
  e2e::Transmissions tx;
  std::string error;
  ASSERT_TRUE(tx.build(d, error)) << error;
  using e2e::Uncallable;
  struct Case {
    TrueCnv c;
    Uncallable want;
  } cases[] = {
      {cnv(1, 20, 25, 1, false, 1), Uncallable::WrongLabels},  // paternal side, labels wrong
      {cnv(2, 20, 25, 1, false, 3), Uncallable::No},           // maternal side is right
      {cnv(4, 13, 20, 3, true, 0), Uncallable::No},            // at the row start
      {cnv(4, 14, 20, 3, true, 0), Uncallable::No},            // 1 after the row start
      {cnv(4, 8, 14, 1, true, 0), Uncallable::No},             // 5 markers in row 1
      {cnv(4, 11, 16, 1, true, 0), Uncallable::No},            // 2 in row 1, 4 in row 2
      {cnv(4, 5, 7, 0, true, 0), Uncallable::Short},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("CNV of member " + std::to_string(k.c.member) + " at " +
                 std::to_string(k.c.first) + ".." + std::to_string(k.c.last));
    EXPECT_EQ(e2e::why_uncallable(d, tx, k.c, 5), k.want);
  }
  // Two markers on each side of the row boundary: no row holds three.
  EXPECT_EQ(e2e::why_uncallable(d, tx, cnv(4, 11, 14, 1, true, 0), 3), Uncallable::SplitByRows);
  EXPECT_TRUE(tx.right_over(1, 1, 12, -1));
  EXPECT_FALSE(tx.right_over(1, 12, 13, -1));
  EXPECT_TRUE(tx.right_over(1, 12, 30, e2e::Maternal));
}

TEST(CallCheck, CnvLinesBecomeMemberCallsAndMatchByDirectionAndOverlap) {
  testutil::TempDir dir;
  // Two lines in the output format: the father's first haplotype deleted and
  // passed to the first child; a de novo copy number 3 in the second child.
  const std::string calls =
      "1\t100\t119\t20\t1000\t1190\t191\trs1\trs20\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1"
      "\t2\t12345\n"
      "2\t5\t40\t36\t50\t400\t351\trs5\trs40\t 1 2 3 4 1 3 2 4\t1\t1\t1\t1\t2\t3\t2\t2\t2\t3"
      "\t999\n";
  testutil::write_file(dir.file("calls.txt"), calls);
  std::vector<e2e::CallLine> lines;
  std::string error;
  ASSERT_TRUE(e2e::read_calls(dir.file("calls.txt"), 4, lines, error)) << error;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].labels, (std::vector<int>{1, 2, 3, 4, 1, 3, 2, 4}));
  EXPECT_EQ(lines[0].hap_state[0], 0);
  EXPECT_EQ(lines[1].denovo, (std::vector<int>{2, 3}));
  EXPECT_EQ(lines[1].cn, (std::vector<int>{2, 2, 2, 3}));

  std::vector<e2e::MemberCall> mc = e2e::member_calls(lines);
  ASSERT_EQ(mc.size(), 3u);
  EXPECT_EQ(mc[0].member, 1);
  EXPECT_EQ(mc[1].member, 3);
  EXPECT_FALSE(mc[1].denovo);
  EXPECT_EQ(mc[2].member, 4);
  EXPECT_TRUE(mc[2].denovo);
  EXPECT_EQ(mc[2].chr, 2);

  TrueCnv loss = cnv(3, 110, 150, 1, false, 1);
  EXPECT_EQ(e2e::matching_overlap(mc[1], loss), 10);
  EXPECT_EQ(e2e::matching_overlap(mc[0], loss), 0);  // another member
  TrueCnv gain = cnv(3, 110, 150, 3, false, 1);
  EXPECT_EQ(e2e::matching_overlap(mc[1], gain), 0);  // the other direction
  EXPECT_EQ(e2e::best_call(mc, gain), nullptr);
  EXPECT_EQ(e2e::best_call(mc, loss), &mc[1]);

  testutil::write_file(dir.file("bad.txt"), calls + "1\t2\t3\n");
  EXPECT_FALSE(e2e::read_calls(dir.file("bad.txt"), 4, lines, error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST(CallCheck, TruthFilesAreRead) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("cnv.txt"),
                       "# comment\n"
                       "4\tFAM1_child2\t2\t10\t29\t20\t100\t900\trs1\trs2\t0\tdenovo\t0\r\n"
                       "1\tFAM1_father\t1\t5\t9\t5\t50\t90\trs3\trs4\t3\tinherited\t2\n");
  std::vector<TrueCnv> c;
  std::string error;
  ASSERT_TRUE(e2e::read_truth_cnv(dir.file("cnv.txt"), c, error)) << error;
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].member, 4);
  EXPECT_EQ(c[0].first, 10);
  EXPECT_EQ(c[0].cn, 0);
  EXPECT_TRUE(c[0].denovo);
  EXPECT_FALSE(c[1].denovo);
  EXPECT_EQ(c[1].founder_hap, 2);

  testutil::write_file(dir.file("bad.txt"), "1\tF\t1\t5\t9\t5\t50\t90\trs3\trs4\t3\tcopied\t2\n");
  EXPECT_FALSE(e2e::read_truth_cnv(dir.file("bad.txt"), c, error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;

  testutil::write_file(dir.file("haps.txt"),
                       "#member\n3\tFAM1_child1\t1\t1\t700\t10\t20\trs1\trs2\t2\t3\n");
  std::vector<TrueStretch> h;
  ASSERT_TRUE(e2e::read_truth_haplotypes(dir.file("haps.txt"), h, error)) << error;
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].last, 700);
  EXPECT_EQ(h[0].paternal, 2);
  EXPECT_EQ(h[0].maternal, 3);
}

}  // namespace
