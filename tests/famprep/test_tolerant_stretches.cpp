// Identical stretches that scattered genotype errors do not break, and the
// SNPs of the errors passed over dropped before velmora's files are written.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ErrorSites.h"
#include "SegmentFinder.h"
#include "TolerantStretches.h"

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

TEST(TolerantStretches, AtMostErrorsMismatchesInAnyWindowOfComparedSnps) {
  const struct {
    const char* x;
    const char* y;
    int errors, window;
    Spans stretches;
    std::vector<int> passed;  // the mismatches passed over inside them
  } cases[] = {
      {"0000", "0000", 2, 32, {{0, 3}}, {}},
      {"0010000", "0000000", 1, 3, {{0, 6}}, {2}},          // a lone mismatch
      {"0110000", "0000000", 1, 2, {{0, 0}, {3, 6}}, {}},   // two within a window of 2
      {"0110000", "0000000", 2, 2, {{0, 6}}, {1, 2}},       // two are allowed
      {"0101010000", "0000000000", 2, 5, {{0, 0}, {2, 2}, {4, 4}, {6, 9}}, {}},  // three in 5
      {"0101010000", "0000000000", 2, 4, {{0, 9}}, {1, 3, 5}},  // never three in 4
      {"1000", "0000", 1, 2, {{1, 3}}, {}},  // a stretch starts on agreement
      {"0001", "0000", 1, 2, {{0, 2}}, {}},  // and ends on it
      {"0.10", "0000", 1, 2, {{0, 3}}, {2}},
      {"01.1", "0000", 1, 2, {{0, 0}}, {}},  // the missing SNP is not in the window
      {"0010000", "0000000", 0, 1, {{0, 1}, {3, 6}}, {}},  // none allowed: every one ends it
      {"1111", "0000", 2, 32, {}, {}},
      {"", "", 2, 32, {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<int> passed;
    EXPECT_EQ(tolerant_stretches(alleles(c.x), alleles(c.y), c.errors, c.window, &passed),
              c.stretches)
        << c.x << " / " << c.y << ", " << c.errors << " in " << c.window;
    EXPECT_EQ(passed, c.passed) << c.x << " / " << c.y << ", " << c.errors << " in " << c.window;
  }
}

// Two haplotypes of 3000 SNPs drawn at B allele frequency 1/2 from a small
// generator.
struct HaplotypePair {
  std::vector<uint8_t> x, y;
  uint64_t state;
  uint8_t bit() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint8_t>((state >> 33) & 1);
  }
  explicit HaplotypePair(uint64_t seed = 2024) : state(seed) {
    for (int i = 0; i < 3000; ++i) x.push_back(bit());
    y = x;
  }
};

TEST(TolerantStretches, ErrorsInsideAStretchPassedOverAndACrossoverEndsIt) {
  HaplotypePair h;
  // Two genotype errors 6 SNPs apart inside the shared stretch: the
  // one-mismatch bridge (16 identical SNPs each side) ends it there.
  h.y[1000] ^= 1;
  h.y[1006] ^= 1;
  EXPECT_EQ(identical_stretches(h.x, h.y, 16), (Spans{{0, 999}, {1001, 1005}, {1007, 2999}}));
  EXPECT_EQ(tolerant_stretches(h.x, h.y, 2, 32), (Spans{{0, 2999}}));
  // From SNP 2000 on y is another haplotype (a crossover): the stretch ends
  // at its last agreeing SNP before the first crowded mismatches, a few
  // SNPs at most before 2000, and nothing is kept after it but chance runs.
  for (int i = 2000; i < 3000; ++i) h.y[i] = h.bit();
  std::vector<int> passed;
  const Spans found = tolerant_stretches(h.x, h.y, 2, 32, &passed);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].first, 0);
  EXPECT_LE(found[0].second, 1999);
  EXPECT_GE(found[0].second, 1990);
  for (size_t k = 1; k < found.size(); ++k)
    EXPECT_LT(found[k].second - found[k].first, 20) << found[k].first;
  EXPECT_EQ(passed, (std::vector<int>{1000, 1006}));
}

TEST(FindSharedStretches, WithErrorsToleratedTheErrorSitesAreMarkedAndDropped) {
  // Father, mother and a child who got the father's first and the mother's
  // second haplotype; the child's paternal haplotype has two errors 4 SNPs
  // apart and its maternal one an error of its own.
  HaplotypePair a(1), b(2);
  PhasedChromosome c;
  c.number = 1;
  const int n = 3000;
  for (int i = 0; i < n; ++i) {
    c.pos.push_back(10000L * (i + 1));
    c.id.push_back("rs" + std::to_string(i));
    c.ref.push_back('A');
    c.alt.push_back('C');
  }
  std::vector<uint8_t> d1(n), m0(n);
  for (int i = 0; i < n; ++i) d1[i] = a.bit(), m0[i] = b.bit();
  std::vector<uint8_t> kp = a.x, km = b.x;
  kp[700] ^= 1;
  kp[704] ^= 1;
  km[1500] ^= 1;
  c.hap = {a.x, d1, m0, b.x, kp, km};
  FinderSettings s;
  std::vector<char> errors;
  // Today's bridge: the father's stretch broken at the two errors, the
  // mother's bridged over the lone one.
  EXPECT_EQ(show(find_shared_stretches(c, s, {}, &errors)), "0-2:0..699 0-2:705..2999 1-2:0..2999 ");
  EXPECT_TRUE(errors.empty());
  s.tolerate_errors = true;
  std::vector<PairStretch> found = find_shared_stretches(c, s, {}, &errors);
  EXPECT_EQ(show(found), "0-2:0..2999 1-2:0..2999 ");
  ASSERT_EQ(errors.size(), static_cast<size_t>(n));
  std::vector<int> marked;
  for (int i = 0; i < n; ++i)
    if (errors[i]) marked.push_back(i);
  EXPECT_EQ(marked, (std::vector<int>{700, 704, 1500}));
  // Dropping them renumbers the stretches, a child's unphased genotypes and
  // the left-out flags; the one at a dropped SNP goes. A stretch's end at a
  // dropped SNP (another haplotype pair's error) moves inwards, and one of
  // dropped SNPs alone goes.
  found.push_back({0, 1, 500, 700});
  found.push_back({0, 1, 704, 704});
  std::vector<UnorderedGenotype> unordered = {{2, 10}, {2, 704}, {2, 2000}};
  std::vector<char> excluded(n, 0);
  excluded[2000] = 1;
  EXPECT_EQ(drop_error_sites(c, errors, found, unordered, excluded), 3);
  EXPECT_EQ(c.sites(), static_cast<size_t>(n - 3));
  EXPECT_EQ(c.id[700], "rs701");
  EXPECT_EQ(c.id[1497], "rs1499");
  EXPECT_EQ(c.id[1498], "rs1501");
  EXPECT_EQ(c.hap[4][699], kp[699]);
  EXPECT_EQ(c.hap[4][700], kp[701]);
  EXPECT_EQ(show(found), "0-2:0..2996 1-2:0..2996 0-1:500..699 ");
  ASSERT_EQ(unordered.size(), 2u);
  EXPECT_EQ(unordered[0].site, 10u);
  EXPECT_EQ(unordered[1].site, 1997u);
  ASSERT_EQ(excluded.size(), static_cast<size_t>(n - 3));
  EXPECT_EQ(excluded[1997], 1);
}

}  // namespace
