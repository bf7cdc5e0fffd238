// Chromosome X in the genotype readers: a male's one X outside the
// pseudo-autosomal regions as phasers and PLINK write it (haploid or
// homozygous), his heterozygous call there a counted error, every member
// diploid in the regions and on the autosomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhasedVcf.h"
#include "PlinkBed.h"
#include "SignalGenotypes.h"
#include "test_util.h"

namespace {

ChromosomeSet with_x() {
  ChromosomeSet keep{};
  keep.fill(true);
  keep[0] = false;
  return keep;
}

// Sexes dad 1, mum 2, kid unknown; GRCh37's regions (PAR1 60001-2699520).
XGenotypeRules rules(size_t members) {
  XGenotypeRules x;
  const XPloidy sexes[] = {XPloidy::Male, XPloidy::Diploid, XPloidy::Unknown};
  for (size_t k = 0; k < members; ++k) x.ploidy.push_back(sexes[k]);
  std::string error;
  EXPECT_TRUE(par_regions("GRCh37", x.par, error)) << error;
  return x;
}

// Member k's genotypes on c as "ab" per site (. for a missing allele).
std::string genotypes(const PhasedChromosome& c, size_t k) {
  std::string out;
  for (size_t i = 0; i < c.sites(); ++i) {
    if (i) out += ' ';
    for (int h = 0; h < 2; ++h) {
      const uint8_t a = c.hap[2 * k + h][i];
      out += a == kMissingAllele ? '.' : static_cast<char>('0' + a);
    }
  }
  return out;
}

const char* kVcf =
    "##fileformat=VCFv4.2\n"
    "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
    "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tdad\tmum\tkid\n"
    "1\t10\ta1\tA\tG\t.\t.\t.\tGT\t1\t0|1\t0|0\n"
    "chrX\t10\tx1\tA\tG\t.\t.\t.\tGT\t1\t1\t1\n"
    "chrX\t20\tx2\tA\tG\t.\t.\t.\tGT\t0|1\t0|1\t0/1\n"
    "chrX\t30\tx3\tA\tG\t.\t.\t.\tGT\t1/1\t0|0\t0\n"
    "chrX\t100000\tx4\tA\tG\t.\t.\t.\tGT\t0|1\t1\t1\n";

TEST(XGenotypes, PhasedVcfReadsEachSexByItsRules) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("x.vcf"), kVcf);
  const struct {
    bool by_sex;
    const char* dad;
    const char* mum;
    const char* kid;
  } cases[] = {
      // Outside the region a male's haploid and homozygous calls are his
      // allele and his heterozygous one missing; unknown sex keeps what the
      // file says; in the region (x4) and for a female the haploid call is
      // missing, as on an autosome.
      {true, "11 .. 11 01", ".. 01 00 ..", "11 01 00 .."},
      // Without the sexes X reads as an autosome.
      {false, ".. 01 11 01", ".. 01 00 ..", ".. 01 .. .."},
  };
  for (const auto& c : cases) {
    std::vector<PhasedChromosome> chroms;
    VcfCounts counts;
    std::string error;
    ASSERT_TRUE(read_phased_vcf(dir.file("x.vcf"), {"dad", "mum", "kid"}, with_x(), chroms, counts,
                                error, nullptr, c.by_sex ? rules(3) : XGenotypeRules()))
        << error;
    ASSERT_EQ(chroms.size(), 2u);
    EXPECT_EQ(chroms[0].number, 1);
    EXPECT_EQ(genotypes(chroms[0], 0), "..");  // a haploid call on an autosome
    EXPECT_EQ(chroms[1].number, kChromosomeX);
    EXPECT_EQ(genotypes(chroms[1], 0), c.dad) << c.by_sex;
    EXPECT_EQ(genotypes(chroms[1], 1), c.mum) << c.by_sex;
    EXPECT_EQ(genotypes(chroms[1], 2), c.kid) << c.by_sex;
    EXPECT_EQ(counts.sample[0].male_x_het, c.by_sex ? 1 : 0);
    EXPECT_EQ(counts.sample[0].haploid, c.by_sex ? 1 : 2);
    EXPECT_EQ(counts.sample[0].missing, 2);
    EXPECT_EQ(counts.sample[2].unphased_het, 1);
  }
}

TEST(XGenotypes, XNotAskedForCountsAmongTheOtherContigs) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("x.vcf"), kVcf);
  ChromosomeSet keep = with_x();
  keep[kChromosomeX] = false;
  std::vector<PhasedChromosome> chroms;
  VcfCounts counts;
  std::string error;
  ASSERT_TRUE(read_phased_vcf(dir.file("x.vcf"), {"dad"}, keep, chroms, counts, error, nullptr, rules(1)));
  ASSERT_EQ(chroms.size(), 1u);
  EXPECT_EQ(counts.other_contigs, 4);
  EXPECT_EQ(counts.unselected, 0);
}

TEST(XGenotypes, PlinkBedMaleHeterozygousOutsideTheRegionIsAnError) {
  testutil::TempDir dir;
  // X by its PLINK names: 23 outside the region, XY (25) inside it.
  testutil::write_file(dir.file("g.bim"), "23 x1 0 10 G A\nXY x2 0 100000 G A\n");
  testutil::write_file(dir.file("g.fam"), "F dad 0 0 1 -9\nF mum 0 0 2 -9\n");
  // Both heterozygous (10) at both SNPs: one byte per SNP.
  testutil::write_file(dir.file("g.bed"), std::string{'\x6c', '\x1b', '\x01', '\x0a', '\x0a'});
  std::vector<FamRecord> members(2);
  members[0].family = members[1].family = "F";
  members[0].individual = "dad";
  members[1].individual = "mum";
  std::vector<PhasedChromosome> chroms;
  VcfCounts counts;
  std::string error;
  ASSERT_TRUE(read_plink_bed(dir.file("g"), members, with_x(), chroms, counts, error, nullptr, rules(2)))
      << error;
  ASSERT_EQ(chroms.size(), 1u);
  EXPECT_EQ(chroms[0].number, kChromosomeX);
  EXPECT_EQ(genotypes(chroms[0], 0), ".. 01");
  EXPECT_EQ(genotypes(chroms[0], 1), "01 01");
  EXPECT_EQ(counts.sample[0].male_x_het, 1);
  EXPECT_EQ(counts.sample[0].missing, 1);
  EXPECT_EQ(counts.sample[0].unphased_het, 1);
}

TEST(XGenotypes, SignalGTypeMaleABOutsideTheRegionIsAnError) {
  testutil::TempDir dir;
  const std::string title = "Name\tChr\tPosition\tS.GType\tS.Log R Ratio\tS.B Allele Freq\n";
  auto file = [&](const char* name, const char* at10, const char* at100000) {
    testutil::write_file(dir.file(name), title + "x1\tX\t10\t" + at10 + "\t0\t0.5\n" +
                                             "x2\tXY\t100000\t" + at100000 + "\t0\t0.5\n");
  };
  file("dad.txt", "AB", "AB");
  file("mum.txt", "AB", "BB");
  std::vector<PhasedChromosome> chroms;
  VcfCounts counts;
  SignalGenotypeCounts extra;
  std::string error;
  ASSERT_TRUE(read_signal_genotypes({{dir.file("dad.txt"), "S"}, {dir.file("mum.txt"), "S"}}, "",
                                    with_x(), chroms, counts, extra, error, nullptr, rules(2)))
      << error;
  ASSERT_EQ(chroms.size(), 1u);
  EXPECT_EQ(chroms[0].number, kChromosomeX);
  EXPECT_EQ(genotypes(chroms[0], 0), ".. 01");
  EXPECT_EQ(genotypes(chroms[0], 1), "01 11");
  EXPECT_EQ(counts.sample[0].male_x_het, 1);
  EXPECT_EQ(counts.sample[0].missing, 1);
}

}  // namespace
