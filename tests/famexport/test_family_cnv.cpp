// Joining the pieces of a CNV, the children's origins and the small rules
// of the exports, on hand-made calls lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyCnv.h"
#include "TextExports.h"
#include "VcfExport.h"

namespace {

using events::FamilyCnv;
using events::Origin;

// A calls line of a family of four: father, mother, two children with the
// labels (1,3) and (2,4), all founder haplotypes normal, no de novo event.
CallsLine line(long no, int chr, int first, int last, std::vector<int> cn, int score = 100) {
  CallsLine l;
  l.line = no;
  l.chr = chr;
  l.first = first;
  l.last = last;
  l.markers = last - first + 1;
  // Marker n lies at n x 1000, so markers 10 to 20 span 10000 to 20000, and the length with both
  // ends counted is 10001.
  l.first_pos = first * 1000;
  l.last_pos = last * 1000;
  l.length = l.last_pos - l.first_pos + 1;
  l.first_name = "rs" + std::to_string(first);
  l.last_name = "rs" + std::to_string(last);
  // The first four labels are the founders' own haplotypes, two of the father and two of the
  // mother; after them come two for each child, paternal first.
  l.labels = {1, 2, 3, 4, 1, 3, 2, 4};
  l.denovo = {2, 2};
  // The copy numbers are taken as given and not matched to the haplotypes. hap_state is not set
  // here; tests that need another state change it on the returned line.
  l.cn = cn;
  l.score = score;
  return l;
}

TEST(JoinPieces, TouchingPiecesWithTheSameCopyNumbersBecomeOneCnv) {
  struct Case {
    const char* what;
    std::vector<CallsLine> lines;
    bool keep_pieces;
    std::vector<std::vector<long>> records;  // calls lines of each record
  };
  const std::vector<int> del = {1, 2, 1, 2};
  const Case cases[] = {
      {"touching, same copy numbers", {line(1, 1, 10, 20, del), line(2, 1, 21, 30, del)}, false, {{1, 2}}},
      {"three pieces", {line(1, 1, 10, 20, del), line(2, 1, 21, 30, del), line(3, 1, 31, 33, del)}, false, {{1, 2, 3}}},
      {"kept apart on request", {line(1, 1, 10, 20, del), line(2, 1, 21, 30, del)}, true, {{1}, {2}}},
      {"a marker between them", {line(1, 1, 10, 20, del), line(2, 1, 22, 30, del)}, false, {{1}, {2}}},
      {"another copy number", {line(1, 1, 10, 20, del), line(2, 1, 21, 30, {1, 2, 2, 2})}, false, {{1}, {2}}},
      {"another chromosome", {line(1, 1, 10, 20, del), line(2, 2, 21, 30, del)}, false, {{1}, {2}}},
      {"out of order in the file", {line(1, 1, 21, 30, del), line(2, 2, 1, 5, del), line(3, 1, 10, 20, del)}, false, {{3, 1}, {2}}},
  };
  for (const Case& c : cases) {
    const std::vector<FamilyCnv> cnvs = events::family_cnvs(c.lines, c.keep_pieces);
    // Has to be an ASSERT: with more CNVs than expected, c.records[r] below would read past its
    // end.
    ASSERT_EQ(cnvs.size(), c.records.size()) << c.what;
    for (size_t r = 0; r < cnvs.size(); ++r) {
      std::vector<long> got;
      for (const events::Piece& p : cnvs[r].pieces) got.push_back(p.line);
      EXPECT_EQ(got, c.records[r]) << c.what;
    }
  }
}

// The highest score sits in the middle piece, so taking the first score, the last or the sum
// (1600) would fail. The span is 40 - 10 + 1 = 31 markers and 40000 - 10000 + 1 = 30001 bases.
TEST(JoinPieces, JoinedCnvSpansItsPiecesAndKeepsTheHighestScore) {
  const std::vector<int> dup = {2, 3, 3, 2};
  const std::vector<FamilyCnv> cnvs = events::family_cnvs(
      {line(7, 3, 10, 20, dup, 500), line(8, 3, 21, 30, dup, 900), line(9, 3, 31, 40, dup, 200)},
      false);
  ASSERT_EQ(cnvs.size(), 1u);
  const FamilyCnv& c = cnvs[0];
  EXPECT_EQ(c.chr, 3);
  EXPECT_EQ(c.first, 10);
  EXPECT_EQ(c.last, 40);
  EXPECT_EQ(c.markers(), 31);
  EXPECT_EQ(c.first_pos, 10000);
  EXPECT_EQ(c.last_pos, 40000);
  EXPECT_EQ(c.length(), 30001);
  EXPECT_EQ(c.first_name, "rs10");
  EXPECT_EQ(c.last_name, "rs40");
  EXPECT_EQ(c.score, 900);
  EXPECT_EQ(c.cn, dup);
  // The joined CNV goes by the calls line of its first piece.
  EXPECT_EQ(c.line(), 7);
  ASSERT_EQ(c.pieces.size(), 3u);
  EXPECT_EQ(c.pieces[1].first_pos, 21000);
  EXPECT_EQ(c.pieces[1].last_pos, 30000);
}

TEST(ChildOrigin, FromTheFoundersStatesAndTheChildsLabels) {
  struct Case {
    int states[4];
    std::vector<int> denovo;
    Origin child1, child2;  // labels (1,3) and (2,4)
  };
  // A child's label L picks states[L - 1], and 1 is the normal state. In the fifth row child 1
  // gets 0 from the father and 2 from the mother, hence Biparental although the copies add up to
  // 2. In the last row the de novo state 1 wins over the father's lost haplotype.
  const Case cases[] = {
      {{0, 1, 1, 1}, {2, 2}, Origin::Paternal, Origin::None},
      {{1, 2, 1, 1}, {2, 2}, Origin::None, Origin::Paternal},
      {{1, 1, 0, 1}, {2, 2}, Origin::Maternal, Origin::None},
      {{1, 1, 1, 2}, {2, 2}, Origin::None, Origin::Maternal},
      {{0, 1, 2, 1}, {2, 2}, Origin::Biparental, Origin::None},
      {{1, 1, 1, 1}, {2, 3}, Origin::None, Origin::DeNovo},
      {{0, 1, 1, 1}, {1, 2}, Origin::DeNovo, Origin::None},
  };
  for (const Case& c : cases) {
    // The copy numbers stay at 2 in every case, which shows that the origin comes from states,
    // labels and de novo states alone.
    CallsLine l = line(1, 1, 1, 5, {2, 2, 2, 2});
    for (int h = 0; h < 4; ++h) l.hap_state[h] = c.states[h];
    l.denovo = c.denovo;
    EXPECT_EQ(events::child_origin(l, 0), c.child1) << c.states[0] << c.states[1] << c.states[2] << c.states[3];
    EXPECT_EQ(events::child_origin(l, 1), c.child2) << c.states[0] << c.states[1] << c.states[2] << c.states[3];
  }
  EXPECT_STREQ(events::origin_name(Origin::Biparental), "biparental");
  EXPECT_STREQ(events::origin_name(Origin::DeNovo), "denovo");
}

TEST(ChildOrigin, PiecesWithDifferentOriginsListEachOnce) {
  CallsLine a = line(1, 1, 10, 20, {1, 2, 1, 2});
  a.hap_state[0] = 0;  // father's first haplotype lost, passed to child 1
  CallsLine b = line(2, 1, 21, 30, {1, 2, 1, 2});
  b.hap_state[0] = 0;
  b.denovo = {1, 2};  // the same copy number from a de novo event
  // Positions and marker names stay those of piece a; the join goes by marker numbers, and 31
  // follows 30.
  CallsLine c = a;
  c.line = 3;
  c.first = 31;
  c.last = 35;
  const std::vector<FamilyCnv> cnvs = events::family_cnvs({a, b, c}, false);
  ASSERT_EQ(cnvs.size(), 1u);
  // The pieces give Paternal, DeNovo, Paternal. The repeat is dropped and the order of first
  // appearance kept.
  EXPECT_EQ(cnvs[0].origin[0], (std::vector<Origin>{Origin::Paternal, Origin::DeNovo}));
  EXPECT_EQ(cnvs[0].origin[1], (std::vector<Origin>{Origin::None}));
}

TEST(ExportRules, CopyNumbersGiveStatesGenotypesAndTypes) {
  const struct {
    int cn, state, a1, a2;
  } cases[] = {{0, 1, 1, 1}, {1, 2, 0, 1}, {2, 3, 0, 0}, {3, 5, 0, 1}, {4, 6, 1, 1}};
  // No copy number here gives state 4. The genotype has as many changed alleles as the copy number
  // is away from 2, so 0 and 4 both give 1/1.
  for (const auto& c : cases) {
    EXPECT_EQ(famexport::rawcnv_state(c.cn), c.state) << c.cn;
    // Starting from -1, which no case expects, shows an allele that was not set.
    int a = -1, b = -1;
    famexport::cn_genotype(c.cn, a, b);
    EXPECT_EQ(a, c.a1) << c.cn;
    EXPECT_EQ(b, c.a2) << c.cn;
  }
  // Copy numbers of 2 do not count towards the type. Losses alone give DEL, gains alone DUP, and a
  // mix of both or no change at all gives CNV.
  const struct {
    std::vector<int> cn;
    const char* type;
  } types[] = {{{1, 2, 1, 2}, "DEL"}, {{0, 2, 1, 2}, "DEL"}, {{2, 3, 2, 4}, "DUP"},
               {{1, 3, 2, 2}, "CNV"}, {{2, 2, 2, 2}, "CNV"}};
  for (const auto& t : types) {
    FamilyCnv c;
    c.cn = t.cn;
    EXPECT_STREQ(famexport::sv_type(c), t.type);
  }
}

TEST(ExportRules, ScoresAndLengthsAsWritten) {
  // The score is divided by 100000, rounded and held within 0 to 1000: 68851343 gives 688.5, so
  // 689. The largest int is there because adding 50000 to it for rounding would overflow an int.
  const struct {
    int score, bed;
  } scores[] = {{-5, 0}, {0, 0}, {49999, 0}, {50000, 1}, {68851343, 689}, {100000000, 1000},
                {2147483647, 1000}};
  for (const auto& s : scores) EXPECT_EQ(famexport::bed_score(s.score), s.bed) << s.score;
  // 999 and 1000 lie on both sides of the first comma; 100000000 has full groups of three and must
  // not start with one.
  const struct {
    long long value;
    const char* text;
  } lengths[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {96975, "96,975"},
                 {14658325, "14,658,325"}, {100000000, "100,000,000"}};
  for (const auto& l : lengths) EXPECT_EQ(famexport::with_thousands(l.value), l.text);
}

TEST(ExportRules, BedAndRawcnvSkipCopyNumberTwoAndUnusedMembers) {
  std::vector<CallsLine> lines = {line(4, 2, 100, 149, {1, 2, 1, 0}, 12345678)};
  const std::vector<FamilyCnv> cnvs = events::family_cnvs(lines, false);
  std::vector<famexport::Member> members(4);
  members[0].sample = "F";
  members[1].sample = "M";
  members[2].sample = "C1";
  members[3].sample = "C2";
  // C2 has copy number 0 and would get a line; being unused is all that keeps it out. M is left
  // out for its copy number 2.
  members[3].used = false;
  EXPECT_EQ(famexport::bed_text(cnvs, members, ""),
            "2\t99999\t149000\tF:CN=1\t123\n"
            "2\t99999\t149000\tC1:CN=1\t123\n");
  // The same score 12345678 is rounded to 123 in the BED but keeps three decimals here, 123.457.
  EXPECT_EQ(famexport::rawcnv_text(cnvs, members),
            "chr2:100000-149000 numsnp=50 length=49,001 state2,cn=1 F startsnp=rs100 "
            "endsnp=rs149 conf=123.457\n"
            "chr2:100000-149000 numsnp=50 length=49,001 state2,cn=1 C1 startsnp=rs100 "
            "endsnp=rs149 conf=123.457\n");
  EXPECT_EQ(famexport::bed_text(cnvs, members, "chr").substr(0, 5), "chr2\t");
}

}  // namespace
