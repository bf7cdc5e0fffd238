/*
 * Checks how chromosome names become numbers with X as 23, and which positions of X lie in the
 * pseudoautosomal regions. The regions come through one call, which takes a build name, "none" or
 * the path of a BED file and fills a ParRegions that is then asked position by position. The same
 * object is filled again and again, so each call has to replace what the one before left.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ChromosomeX.h"

TEST(ChromosomeX, NamesOfXAndTheOthers) {
  // PLINK's codes 23 (X) and 25 (XY) both give 23, while Y and MT give 0, as do names with a
  // leading zero.
  const struct {
    const char* name;
    int number;
  } cases[] = {{"1", 1},     {"chr22", 22}, {"X", 23},   {"chrX", 23}, {"CHRX", 23}, {"x", 23},
               {"23", 23},   {"XY", 23},    {"25", 23},  {"chr23", 23}, {"Y", 0},    {"24", 0},
               {"chrY", 0},  {"MT", 0},     {"XX", 0},   {"", 0},      {"026", 0},  {"01", 0}};
  for (const auto& c : cases) EXPECT_EQ(chromosome_number_with_x(c.name), c.number) << c.name;
  EXPECT_EQ(chromosome_label(23), "X");
  EXPECT_EQ(chromosome_label(7), "7");
}

TEST(ChromosomeX, BuildsGiveTheirRegions) {
  ParRegions par;
  std::string error;
  ASSERT_TRUE(par_regions("hg19", par, error)) << error;
  EXPECT_EQ(par.source, "GRCh37");
  // The ends of PAR1 and PAR2 of GRCh37, and one base past them.
  EXPECT_TRUE(par.contains(60001));
  // Both ends belong to a region: 2699520 is inside, 2699521 outside.
  EXPECT_TRUE(par.contains(2699520));
  EXPECT_FALSE(par.contains(2699521));
  EXPECT_FALSE(par.contains(60000));
  EXPECT_TRUE(par.contains(155260560));
  EXPECT_FALSE(par.contains(100000000));
  ASSERT_TRUE(par_regions("GRCh38", par, error));
  EXPECT_TRUE(par.contains(2781479));
  EXPECT_FALSE(par.contains(2781480));
  ASSERT_TRUE(par_regions("none", par, error));
  // 60001 was inside for GRCh37, so "none" must leave no range behind.
  EXPECT_FALSE(par.contains(60001));
  EXPECT_FALSE(par_regions("hg17", par, error));
  EXPECT_NE(error.find("GRCh38"), std::string::npos);
}

TEST(ChromosomeX, BedGivesTheXLinesMerged) {
  const std::string path = testing::TempDir() + "par_regions.bed";
  {
    std::ofstream bed(path);
    bed << "# regions\nchr1\t0\t500\nchrX\t1000\t2000\nX\t1500\t3000\nchrX\t9000\t9100\n";
  }
  ParRegions par;
  std::string error;
  ASSERT_TRUE(par_regions(path, par, error)) << error;
  // 1000-2000 and 1500-3000 overlap and become 1001 to 3000; 9000-9100 stays apart, which makes
  // two ranges.
  ASSERT_EQ(par.ranges.size(), 2u);
  EXPECT_EQ(par.ranges[0].first, 1001);  // BED starts are 0-based
  EXPECT_EQ(par.ranges[0].last, 3000);
  EXPECT_FALSE(par.contains(400));  // chromosome 1's line is not X
  {
    std::ofstream bed(path);
    bed << "chr1\t0\t500\n";
  }
  // A BED file without an X line is an error, not an empty set; "none" is the way to ask for that.
  EXPECT_FALSE(par_regions(path, par, error));
  EXPECT_NE(error.find("no line on chromosome X"), std::string::npos);
  std::remove(path.c_str());
}
