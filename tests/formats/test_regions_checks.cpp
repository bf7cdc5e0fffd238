// The BED stretches the sharing tools leave out, and trelvo's checks file as
// famexport reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChecksFile.h"
#include "RegionsBed.h"
#include "test_util.h"

namespace {

// Checks two readers of tab-separated text. read_regions_bed turns BED lines into one-based
// stretches with plain chromosome names, and read_checks_file finds its columns by their titles,
// in whatever order these stand here. Both fill a vector and, on a bad line, return false with a
// message that gives the line.
TEST(RegionsBed, StretchesOneBasedWithChromosomeNamesWithoutPrefix) {
  testutil::TempDir dir;
  const std::string path = dir.file("s.bed");
  testutil::write_file(path,
                       "track name=losses\n# a comment\nbrowser position chr1\n\n"
                       "chr1\t99\t200\tFAM1_mother:CN=1\t500\n2 0 10\r\nCHR22\t5\t6");
  std::vector<Region> r;
  std::string error;
  ASSERT_TRUE(read_regions_bed(path, r, error)) << error;
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].chromosome, "1");
  // BED starts are zero-based and ends exclusive, so 99 to 200 becomes bases 100 to 200: one is
  // added to the start and the end stays.
  EXPECT_EQ(r[0].first, 100);
  EXPECT_EQ(r[0].last, 200);
  EXPECT_EQ(r[1].chromosome, "2");
  EXPECT_EQ(r[1].first, 1);
  EXPECT_EQ(r[1].line, 6);
  EXPECT_EQ(r[2].chromosome, "22");
  EXPECT_EQ(chromosome_key("chrX"), "X");
  // With nothing after the prefix the name is kept whole, so the key does not become empty.
  EXPECT_EQ(chromosome_key("chr"), "chr");
}

TEST(RegionsBed, BadLinesNameFileAndLine) {
  // An end equal to the start is refused because 9 to 9 would give first 10 and last 9, a stretch
  // without bases.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1\t5\n", "line 1: a BED line needs chromosome, start and end"},
      {"1\t5\t9\n1\tfive\t9\n", "line 2: start and end must be whole numbers"},
      {"1\t9\t9\n", "line 1: the end must lie after the start"},
      {"1\t-1\t9\n", "line 1: start and end must be whole numbers"},
  };
  testutil::TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.file("bad.bed");
    testutil::write_file(path, c.text);
    std::vector<Region> r;
    std::string error;
    EXPECT_FALSE(read_regions_bed(path, r, error)) << c.text;
    EXPECT_NE(error.find(path + " " + c.message), std::string::npos) << error;
  }
  std::vector<Region> r;
  std::string error;
  EXPECT_FALSE(read_regions_bed(dir.file("none.bed"), r, error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

TEST(ChecksFile, ColumnsByTitleAndBadLines) {
  testutil::TempDir dir;
  const std::string path = dir.file("c.tsv");
  testutil::write_file(path,
                       "flag\tchr\tfirst\tlast\tsample\n"
                       "signal_contradicts\t2\t10\t40\tF,C1\n");
  std::vector<CheckedCall> rows;
  std::string error;
  ASSERT_TRUE(read_checks_file(path, rows, error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].chr, 2);
  EXPECT_EQ(rows[0].first, 10);
  EXPECT_EQ(rows[0].last, 40);
  EXPECT_EQ(rows[0].flag, "signal_contradicts");
  // Several samples stay one string, comma included.
  EXPECT_EQ(rows[0].sample, "F,C1");
  EXPECT_EQ(rows[0].line, 2);
  EXPECT_EQ(checks_file_path("calls.txt"), "calls.txt.checks.tsv");

  testutil::write_file(path, "chr\tfirst\tflag\n");
  EXPECT_FALSE(read_checks_file(path, rows, error));
  EXPECT_NE(error.find("line 1: the title line has no column last"), std::string::npos) << error;
  testutil::write_file(path, "chr\tfirst\tlast\tflag\n1\tx\t3\tf\n");
  EXPECT_FALSE(read_checks_file(path, rows, error));
  EXPECT_NE(error.find("line 2: needs whole numbers"), std::string::npos) << error;
}

}  // namespace
