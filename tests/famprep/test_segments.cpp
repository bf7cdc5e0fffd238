// The segment finder, the join per pair of individuals, and the shared
// stretches taken from hap-IBD and GERMLINE files.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "PairSegments.h"
#include "ExcludedSites.h"
#include "SegmentFinder.h"
#include "SegmentSources.h"
#include "test_util.h"

namespace {

using Spans = std::vector<std::pair<int, int>>;

std::vector<uint8_t> alleles(const std::string& text) {
  std::vector<uint8_t> out;
  for (char c : text) out.push_back(c == '.' ? kMissingAllele : static_cast<uint8_t>(c - '0'));
  return out;
}

std::string show(const std::vector<PairStretch>& v) {
  std::string s;
  for (const PairStretch& p : v)
    s += std::to_string(p.a) + "-" + std::to_string(p.b) + ":" + std::to_string(p.first) + ".." +
         std::to_string(p.last) + " ";
  return s;
}

TEST(JoinPairStretches, UnionPerPairWithTouchingAndOverlappingMerged) {
  const struct {
    std::vector<PairStretch> in;
    const char* joined;
  } cases[] = {
      {{}, ""},
      {{{0, 1, 5, 9}}, "0-1:5..9 "},
      {{{0, 1, 20, 30}, {0, 1, 5, 9}}, "0-1:5..9 0-1:20..30 "},        // sorted, gap kept
      {{{0, 1, 5, 9}, {0, 1, 10, 14}}, "0-1:5..14 "},                  // touching
      {{{0, 1, 5, 20}, {0, 1, 8, 12}}, "0-1:5..20 "},                  // inside
      {{{0, 1, 5, 12}, {0, 1, 8, 30}, {0, 1, 31, 40}}, "0-1:5..40 "},  // chain
      {{{1, 0, 5, 9}, {0, 1, 9, 15}}, "0-1:5..15 "},                   // order of the pair
      {{{0, 2, 5, 9}, {0, 1, 5, 9}, {0, 2, 10, 12}}, "0-1:5..9 0-2:5..12 "},
      {{{0, 1, 5, 9}, {0, 1, 11, 14}}, "0-1:5..9 0-1:11..14 "},  // one SNP apart
  };
  for (const auto& c : cases) {
    std::vector<PairStretch> v = c.in;
    join_pair_stretches(v);
    EXPECT_EQ(show(v), c.joined);
  }
}

TEST(IdenticalStretches, MismatchesBridgedOnlyBetweenLongRuns) {
  const struct {
    const char* x;
    const char* y;
    int flank;
    Spans stretches;
  } cases[] = {
      {"0000", "0000", 3, {{0, 3}}},
      {"0001000", "0000000", 3, {{0, 6}}},             // one mismatch, runs of 3
      {"0001000", "0000000", 4, {{0, 2}, {4, 6}}},     // runs too short for flank 4
      {"00011000", "00000000", 2, {{0, 2}, {5, 7}}},   // two mismatches in a row
      {"000100010000", "000000000000", 3, {{0, 11}}},  // two bridged mismatches
      {"001000", "000000", 3, {{0, 1}, {3, 5}}},       // first run has 2 < 3
      {"001000", "000000", 2, {{0, 5}}},
      {"0.0100", "000000", 2, {{0, 5}}},  // missing SNPs skipped
      {"1111", "0000", 1, {}},
      {"10", "00", 1, {{1, 1}}},
      {"", "", 1, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(identical_stretches(alleles(c.x), alleles(c.y), c.flank), c.stretches)
        << c.x << " / " << c.y << " flank " << c.flank;
}

TEST(MaskHomozygousRuns, LongRunsOfHomozygousCallsBecomeMissing) {
  const struct {
    const char* h0;
    const char* h1;
    int min_run;
    const char* masked0;
  } cases[] = {
      {"0011100", "1011101", 5, "0.....0"},  // homozygous at SNPs 1 to 5
      {"0011100", "1011101", 6, "0011100"},
      {"00.11", "00.11", 4, "....."},  // a missing SNP does not end the run
      {"0000", "1111", 1, "0000"},
      {"0000", "0000", 0, "0000"},  // 0: nothing masked
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> a = alleles(c.h0), b = alleles(c.h1);
    mask_homozygous_runs(a, b, c.min_run);
    EXPECT_EQ(a, alleles(c.masked0)) << c.h0 << " / " << c.h1;
  }
}

// A chromosome of n SNPs 10 kb apart whose haplotypes are drawn from a
// small generator with B allele frequency 1/2.
struct Family {
  PhasedChromosome chrom;
  uint64_t state = 12345;
  uint8_t bit() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint8_t>((state >> 33) & 1);
  }
  std::vector<uint8_t> random_hap(int n) {
    std::vector<uint8_t> h(n);
    for (int i = 0; i < n; ++i) h[i] = bit();
    return h;
  }
  explicit Family(int n) {
    chrom.number = 1;
    for (int i = 0; i < n; ++i) chrom.pos.push_back(10000L * (i + 1));
  }
};

TEST(FindSharedStretches, ParentChildAcrossACrossoverAndSibsOverTheirSharedHalf) {
  const int n = 2000;
  Family f(n);
  const std::vector<uint8_t> d0 = f.random_hap(n), d1 = f.random_hap(n);
  const std::vector<uint8_t> m0 = f.random_hap(n), m1 = f.random_hap(n);
  // kid1: the father's first haplotype, crossing to his second at SNP 1200;
  // kid2: the father's second haplotype throughout. Maternal: the mother's
  // first for kid1, her second for kid2 (so the sibs share nothing there).
  std::vector<uint8_t> k1p = d0, k2p = d1;
  for (int i = 1200; i < n; ++i) k1p[i] = d1[i];
  f.chrom.hap = {d0, d1, m0, m1, k1p, m0, k2p, m1};
  f.chrom.hap[4][500] ^= 1;  // a genotype error in kid1's paternal haplotype
  FinderSettings s;
  s.hom_run = 0;
  const std::vector<PairStretch> found = find_shared_stretches(f.chrom, s);
  // Pairs: 0 father, 1 mother, 2 kid1, 3 kid2. Each parent shares with each
  // child throughout; the kids share the father's second haplotype from
  // SNP 1200 on (its start a few SNPs early, where the two haplotypes agree
  // by chance).
  ASSERT_EQ(found.size(), 5u) << show(found);
  const int pairs[4][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(found[k].a, pairs[k][0]);
    EXPECT_EQ(found[k].b, pairs[k][1]);
    EXPECT_EQ(found[k].first, 0);
    EXPECT_EQ(found[k].last, n - 1);
  }
  EXPECT_EQ(found[4].a, 2);
  EXPECT_EQ(found[4].b, 3);
  EXPECT_LE(found[4].first, 1200);
  EXPECT_GE(found[4].first, 1180);
  EXPECT_EQ(found[4].last, n - 1);
}

TEST(FindSharedStretches, ASwitchErrorMovesTheSharingToTheOtherHaplotypePair) {
  const int n = 2000;
  Family f(n);
  const std::vector<uint8_t> d0 = f.random_hap(n), d1 = f.random_hap(n);
  const std::vector<uint8_t> m0 = f.random_hap(n), m1 = f.random_hap(n);
  std::vector<uint8_t> kp = d0, km = m0;
  for (int i = 700; i < n; ++i) std::swap(kp[i], km[i]);  // the kid's phase switched
  f.chrom.hap = {d0, d1, m0, m1, kp, km};
  const std::vector<PairStretch> found = find_shared_stretches(f.chrom, FinderSettings());
  ASSERT_EQ(found.size(), 2u) << show(found);
  EXPECT_EQ(show(found), "0-2:0..1999 1-2:0..1999 ");
}

TEST(FindSharedStretches, HomozygousRunsOfADeletionBridgedWhenAskedFor) {
  const int n = 2000;
  Family f(n);
  const std::vector<uint8_t> d0 = f.random_hap(n), d1 = f.random_hap(n);
  const std::vector<uint8_t> m0 = f.random_hap(n), m1 = f.random_hap(n);
  std::vector<uint8_t> kp = d0, km = m0;
  // The kid lost the father's haplotype over SNPs 800..999: the array shows
  // the maternal allele twice there.
  for (int i = 800; i < 1000; ++i) kp[i] = km[i];
  f.chrom.hap = {d0, d1, m0, m1, kp, km};
  FinderSettings s;
  const std::string broken = show(find_shared_stretches(f.chrom, s));
  EXPECT_EQ(broken.find("0-2:0..1999"), std::string::npos) << broken;
  EXPECT_NE(broken.find("1-2:0..1999"), std::string::npos) << broken;
  s.hom_run = 64;
  EXPECT_EQ(show(find_shared_stretches(f.chrom, s)), "0-2:0..1999 1-2:0..1999 ");
}

// The second pass's stretches: a deletion's sites left out for everyone
// join the kid's sharing with the father across it, and sites left out do
// not make a stretch of their own between unrelated members.
TEST(FindSharedStretches, LeftOutSitesJoinAcrossALossAndMakeNoStretchOfTheirOwn) {
  const int n = 2000;
  Family f(n);
  const std::vector<uint8_t> d0 = f.random_hap(n), d1 = f.random_hap(n);
  const std::vector<uint8_t> m0 = f.random_hap(n), m1 = f.random_hap(n);
  std::vector<uint8_t> kp = d0, km = m0;
  for (int i = 800; i < 1000; ++i) kp[i] = km[i];  // the father's copy lost
  f.chrom.hap = {d0, d1, m0, m1, kp, km};
  // Positions 10 kb apart: the BED stretch 8,010,000..10,000,000 is SNPs
  // 800..999; a flank of 10 widens it to 790..1009.
  const std::vector<Region> loss = {{"1", 8010000, 10000000, 1}};
  const std::vector<char> excluded = excluded_sites(f.chrom, loss, 10);
  ASSERT_EQ(excluded.size(), static_cast<size_t>(n));
  int left_out = 0;
  for (char e : excluded) left_out += e;
  EXPECT_EQ(left_out, 220);
  EXPECT_TRUE(excluded[790] && excluded[1009] && !excluded[789] && !excluded[1010]);
  EXPECT_TRUE(excluded_sites(f.chrom, {{"2", 1, 100000000, 1}}, 10).empty());
  EXPECT_EQ(show(find_shared_stretches(f.chrom, FinderSettings(), excluded)),
            "0-2:0..1999 1-2:0..1999 ");

  // Father and mother share nothing; 500 sites left out between them must
  // not read as 500 identical SNPs.
  std::vector<char> wide(n, 0);
  for (int i = 1000; i < 1500; ++i) wide[i] = 1;
  f.chrom.hap = {d0, d1, m0, m1};
  EXPECT_EQ(show(find_shared_stretches(f.chrom, FinderSettings(), wide)), "");
}

TEST(BridgeExcludedGaps, JoinsAPairsStretchesOnlyAcrossLeftOutSites) {
  std::vector<char> excluded(100, 0);
  for (int i = 40; i < 60; ++i) excluded[i] = 1;
  std::vector<PairStretch> s = {{0, 1, 60, 99}, {0, 1, 0, 39}, {0, 2, 0, 38}, {0, 2, 60, 99},
                                {1, 2, 0, 39}};
  EXPECT_EQ(bridge_excluded_gaps(s, excluded), 1);
  // 0-1 joined over 40..59; 0-2 keeps a gap at 39 that is not left out.
  EXPECT_EQ(show(s), "0-1:0..99 0-2:0..38 0-2:60..99 1-2:0..39 ");
  EXPECT_EQ(bridge_excluded_gaps(s, {}), 0);
}

TEST(FindSharedStretches, ShortAndUnrelatedStretchesAreNotReported) {
  const int n = 3000;
  Family f(n);
  std::vector<uint8_t> a0 = f.random_hap(n), a1 = f.random_hap(n);
  std::vector<uint8_t> b0 = f.random_hap(n), b1 = f.random_hap(n);
  for (int i = 1000; i < 1080; ++i) b0[i] = a0[i];  // 80 SNPs identical: below 100
  f.chrom.hap = {a0, a1, b0, b1};
  EXPECT_EQ(show(find_shared_stretches(f.chrom, FinderSettings())), "");
  FinderSettings shorter;
  shorter.min_markers = 60;
  shorter.min_cm = 0.5;
  const std::vector<PairStretch> found = find_shared_stretches(f.chrom, shorter);
  ASSERT_EQ(found.size(), 1u) << show(found);
  EXPECT_LE(found[0].first, 1000);
  EXPECT_GE(found[0].last, 1079);
  FinderSettings longer_cm = shorter;
  longer_cm.min_cm = 1.0;  // 80 SNPs 10 kb apart are 0.79 cM
  EXPECT_EQ(show(find_shared_stretches(f.chrom, longer_cm)), "");
}

TEST(MatchMember, HaploidSuffixDroppedOnlyWhenItNamesAMember) {
  const std::unordered_map<std::string, int> members = {{"dad", 0}, {"kid.1", 1}, {"mum", 2}};
  const struct {
    const char* id;
    int member;
    bool haploid;
  } cases[] = {{"dad", 0, false},    {"dad.0", 0, true},     {"dad.1", 0, true},
               {"dad.2", -1, false}, {"kid.1", 1, false},    {"kid.1.0", 1, true},
               {"kid", -1, false},   {"uncle.0", -1, false}, {".0", -1, false}};
  for (const auto& c : cases) {
    bool haploid = true;
    EXPECT_EQ(match_member(c.id, members, haploid), c.member) << c.id;
    EXPECT_EQ(haploid, c.haploid) << c.id;
  }
}

std::vector<PhasedChromosome> two_chromosomes() {
  std::vector<PhasedChromosome> v(2);
  v[0].number = 1;
  v[0].pos = {100, 200, 300, 400, 500};
  v[0].id = {"a1", "a2", "a3", "a4", "a5"};
  v[1].number = 3;
  v[1].pos = {1000, 2000, 3000};
  v[1].id = {"c1", "c2", "c3"};
  return v;
}

TEST(SegmentSources, IbdSegmentsOfMembersJoinedPerPair) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("s.ibd"),
                       "dad\t1\tkid\t1\t1\t100\t300\t2.0\n"
                       "kid\t2\tdad\t2\t1\t250\t500\t2.0\n"     // same pair, other haplotypes
                       "mum\t1\tkid\t2\tchr1\t150\t260\t1.0\n"  // chr prefix, inner SNPs
                       "dad\t1\tuncle\t1\t1\t100\t500\t3.0\n"   // non-member
                       "kid\t1\tkid\t2\t1\t100\t500\t3.0\n"     // one member's haplotypes
                       "dad\t1\tkid\t1\t2\t100\t500\t3.0\n"     // chromosome not converted
                       "dad\t1\tkid\t1\tX\t100\t500\t3.0\n"     // not an autosome
                       "dad\t1\tmum\t1\t1\t410\t490\t0.1\n"     // covers no SNP
                       "dad\t2\tmum\t1\t3\t1\t2500\t5.0\n");
  const std::unordered_map<std::string, int> members = {{"dad", 0}, {"mum", 1}, {"kid", 2}};
  std::vector<std::vector<PairStretch>> out;
  SourceCounts counts;
  std::string error;
  ASSERT_TRUE(stretches_from_ibd(dir.file("s.ibd"), two_chromosomes(), members, out, counts, error))
      << error;
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(show(out[0]), "0-2:0..4 1-2:1..1 ");
  EXPECT_EQ(show(out[1]), "0-1:0..1 ");
  EXPECT_EQ(counts.records, 9);
  EXPECT_EQ(counts.used, 4);
  EXPECT_EQ(counts.non_members, 1);
  EXPECT_EQ(counts.same_member, 1);
  EXPECT_EQ(counts.other_chromosomes, 2);
  EXPECT_EQ(counts.no_snps, 1);
}

TEST(SegmentSources, GermlineRecordsInGenotypeAndHaploidModes) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("m.match"),
                       "F dad.0\tF kid.0\t1\t100 200\ta1 a2\t2\t0.1\tMB\t0\t0\t0\n"
                       "F dad.1\tF kid.0\t1\t300 500\ta3 a5\t3\t0.2\tMB\t0\t0\t0\n"
                       "F mum\tF kid\t1\t120 480\tx1 x2\t3\t0.2\tMB\t0\t0\t0\n"  // names unknown
                       "F kid.0\tF kid.1\t1\t100 500\ta1 a5\t5\t0.4\tMB\t0\t0\t0\n"
                       "F dad\tF aunt\t3\t1000 3000\tc1 c3\t3\t0.1\tMB\t0\t0\t0\n"
                       "F dad\tF mum\tchr3\t1000 3000\tc1 c3\t3\t0.1\tMB\t0\t0\t0\n");
  const std::unordered_map<std::string, int> members = {{"dad", 0}, {"mum", 1}, {"kid", 2}};
  std::vector<std::vector<PairStretch>> out;
  SourceCounts counts;
  std::string error;
  ASSERT_TRUE(
      stretches_from_match(dir.file("m.match"), two_chromosomes(), members, out, counts, error))
      << error;
  EXPECT_EQ(show(out[0]), "0-2:0..4 1-2:1..3 ");  // a1..a2 and a3..a5 touch
  EXPECT_EQ(show(out[1]), "0-1:0..2 ");
  EXPECT_EQ(counts.haploid_ids, 3);
  EXPECT_EQ(counts.placed_by_position, 1);
  EXPECT_EQ(counts.same_member, 1);
  EXPECT_EQ(counts.non_members, 1);
  EXPECT_EQ(counts.used, 4);
}

TEST(SnpsBetween, KeptSnpsInsideTheBasePositions) {
  const PhasedChromosome c = two_chromosomes()[0];
  const struct {
    long from, to;
    bool any;
    int first, last;
  } cases[] = {{100, 500, true, 0, 4},  {101, 499, true, 1, 3},  {1, 100, true, 0, 0},
               {201, 299, false, 0, 0}, {600, 700, false, 0, 0}, {300, 300, true, 2, 2}};
  for (const auto& k : cases) {
    int first = -1, last = -1;
    EXPECT_EQ(snps_between(c, k.from, k.to, first, last), k.any) << k.from << ".." << k.to;
    if (k.any) {
      EXPECT_EQ(first, k.first);
      EXPECT_EQ(last, k.last);
    }
  }
}

}  // namespace
