// The PLINK binary genotype reader: the SNPs it keeps and skips, the
// genotype codes, which .fam row a member is, and its faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlinkBed.h"
#include "test_util.h"

namespace {

// Five samples, so two bytes per SNP; "kid" is in two families.
const char* kFam =
    "F2 other 0 0 1 -9\nF1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid dad mum 2 -9\nF2 kid other 0 1 "
    "-9\n";

const char* kBim =
    "1 rs1 0 100 G A\n"       // kept: REF A (allele 2), ALT G
    "1 . 0 200 T C\n"         // kept as 1:200
    "1 rs3 0 200 A G\n"       // the position of the SNP before it: skipped
    "1 rs4 0 300 0 A\n"       // monomorphic: another allele
    "1 rs5 0 400 AT A\n"      // an indel
    "23 rsX 0 10 A G\n"       // not an autosome
    "chr2\trs7\t0\t50\tc\tt\n"  // lower-case letters, tabs
    "2 rs8 0 60 A G\n";

// Per SNP two bytes; sample row r in bits 2r..2r+1 (rows 0-3 in the first
// byte): 00 two of allele 1, 01 missing, 10 heterozygous, 11 two of allele 2.
std::string bed_bytes() {
  std::string b = {'\x6c', '\x1b', '\x01'};
  // rs1: other 00, dad 10, mum 01, kid(F1) 11 | kid(F2) 10.
  b += static_cast<char>(0x0 | (0x2 << 2) | (0x1 << 4) | (0x3 << 6));
  b += static_cast<char>(0x2);
  for (int snp = 2; snp <= 8; ++snp) {
    // rs7 (the seventh): dad 00, all others 11; the rest all 11.
    b += static_cast<char>(snp == 7 ? (0x3 | (0x0 << 2) | (0x3 << 4) | (0x3 << 6)) : 0xff);
    b += static_cast<char>(0x3);
  }
  return b;
}

FamRecord member(const char* family, const char* id) {
  FamRecord r;
  r.family = family;
  r.individual = id;
  return r;
}

ChromosomeSet all_autosomes() {
  ChromosomeSet keep{};
  for (int c = 1; c <= 22; ++c) keep[c] = true;
  return keep;
}

TEST(PlinkBed, KeepsSkipsAndDecodesAsTheVcfReaderDoes) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("g.fam"), kFam);
  testutil::write_file(dir.file("g.bim"), kBim);
  testutil::write_file(dir.file("g.bed"), bed_bytes());
  std::vector<PhasedChromosome> chroms;
  VcfCounts counts;
  std::string error;
  std::vector<int> done;
  ASSERT_TRUE(read_plink_bed(dir.file("g"), {member("F1", "dad"), member("F1", "mum"),
                                             member("F1", "kid")},
                             all_autosomes(), chroms, counts, error,
                             [&](const PhasedChromosome& c) { done.push_back(c.number); }))
      << error;
  EXPECT_EQ(done, (std::vector<int>{1, 2}));
  ASSERT_EQ(chroms.size(), 2u);
  EXPECT_EQ(chroms[0].pos, (std::vector<long>{100, 200}));
  EXPECT_EQ(chroms[0].id, (std::vector<std::string>{"rs1", "1:200"}));
  EXPECT_EQ(std::string(chroms[0].ref.begin(), chroms[0].ref.end()), "AC");
  EXPECT_EQ(std::string(chroms[0].alt.begin(), chroms[0].alt.end()), "GT");
  EXPECT_EQ(chroms[1].id, (std::vector<std::string>{"rs7", "rs8"}));
  EXPECT_EQ(std::string(chroms[1].ref.begin(), chroms[1].ref.end()), "TG");
  EXPECT_EQ(std::string(chroms[1].alt.begin(), chroms[1].alt.end()), "CA");
  const uint8_t M = kMissingAllele;
  // hap[2k], hap[2k+1] of dad, mum and kid of F1 (row 3, not F2's kid).
  const std::vector<std::vector<uint8_t>> chr1 = {{0, 0}, {1, 0}, {M, 0}, {M, 0}, {0, 0}, {0, 0}};
  const std::vector<std::vector<uint8_t>> chr2 = {{1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  EXPECT_EQ(chroms[0].hap, chr1);
  EXPECT_EQ(chroms[1].hap, chr2);
  EXPECT_EQ(counts.records, 8);
  EXPECT_EQ(counts.kept, 4);
  EXPECT_EQ(counts.duplicate_positions, 1);
  EXPECT_EQ(counts.other_alleles, 1);
  EXPECT_EQ(counts.indels, 1);
  EXPECT_EQ(counts.other_contigs, 1);
  EXPECT_EQ(counts.sample[0].unphased_het, 1);
  EXPECT_EQ(counts.sample[0].missing, 0);
  EXPECT_EQ(counts.sample[1].missing, 1);
  EXPECT_EQ(counts.sample[2].genotypes, 4);
}

TEST(PlinkBed, Faults) {
  const struct {
    const char* bim;
    std::vector<FamRecord> members;
    const char* message;
  } cases[] = {
      {kBim, {member("F3", "kid")}, "g.fam: sample kid of the family is in several families"},
      {"1 rs1 0 100 G A\n2 rs2 0 5 A G\n1 rs3 0 200 A G\n2 rs4 0 6 A G\n1 rs5 0 300 A G\n"
       "1 rs6 0 400 A G\n1 rs7 0 500 A G\n1 rs8 0 600 A G\n",
       {member("F1", "dad")}, "g.bim line 3 (rs3): chromosome 1 appears again"},
      {"1 rs1 0 100 G A\n1 rs2 0 50 A G\n1 rs3 0 200 A G\n1 rs4 0 300 A G\n1 rs5 0 400 A G\n"
       "1 rs6 0 500 A G\n1 rs7 0 600 A G\n1 rs8 0 700 A G\n",
       {member("F1", "dad")}, "g.bim line 2 (rs2): position 50 comes after position 100"},
      {"1 rs1 0 100 G A\n", {member("F1", "dad")}, "g.bed: 19 bytes where the 1 SNPs"},
  };
  for (const auto& c : cases) {
    testutil::TempDir dir;
    testutil::write_file(dir.file("g.fam"), kFam);
    testutil::write_file(dir.file("g.bim"), c.bim);
    testutil::write_file(dir.file("g.bed"), bed_bytes());
    std::vector<PhasedChromosome> chroms;
    VcfCounts counts;
    std::string error;
    EXPECT_FALSE(read_plink_bed(dir.file("g"), c.members, all_autosomes(), chroms, counts, error,
                                nullptr))
        << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
