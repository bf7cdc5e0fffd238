// The marker map reader shared by trelvo and orvane: chromosome names, the
// title line, the record rules and the sort by position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarkerMap.h"
#include "test_util.h"

namespace {

// Exercises the marker map from name parsing to its notes. chromosome_number decides which
// chromosome a record belongs to, MarkerMap::read applies the record rules and sorts each
// chromosome by position, and file_order() leads from the order of the file to the sorted places.
// What is left out is counted, and write_notes turns the counts into text. Options change what is
// kept: all_names admits other marker names, and with_x keeps X as chromosome 23.
TEST(ChromosomeNumber, PlainAndChrPrefixedNames) {
  struct Case {
    const char* name;
    // Zero stands for every name that is not exactly 1 to 22 after an optional chr. Leading zeros
    // (01) and trailing text (1a, chr1_random) give zero too, so no such name passes for a
    // chromosome.
    int number;
  };
  const Case cases[] = {
      {"1", 1},     {"22", 22},   {"chr1", 1},   {"chr22", 22}, {"Chr7", 7},  {"CHR10", 10},
      {"X", 0},     {"chrX", 0},  {"Y", 0},      {"XY", 0},     {"MT", 0},    {"chrM", 0},
      {"23", 0},    {"chr23", 0}, {"0", 0},      {"01", 0},     {"chr01", 0}, {"chr", 0},
      {"", 0},      {"1a", 0},    {"chr1_random", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(chromosome_number(c.name), c.number) << c.name;
}

// One map text and what must remain of chromosome 1. chr1 and pos1 run in parallel and need equal
// lengths, since the test indexes both by the size of chr1.
struct ReadCase {
  const char* label;
  std::string text;
  bool all_names;
  std::vector<std::string> chr1;  // kept names of chromosome 1, by marker index
  std::vector<int> pos1;
};

TEST(MarkerMapReader, RecordRules) {
  const std::vector<ReadCase> cases = {
      {"title line skipped", "Name\tChr\tPosition\tPFB\nrs1\t1\t10\t0.5\n", false, {"rs1"}, {10}},
      {"title line with other titles", "SNP chromosome pos B.Allele.Freq\nrs1 1 10 0.5\n", false, {"rs1"}, {10}},
      {"a record on line 1 is a record", "rs1 X 10 0.5\nrs2 1 20 0.5\n", false, {"rs2"}, {20}},
      {"chr names", "rs1 chr1 10 0.5\nrs2 chr2 10 0.5\nrs3 chrX 10 0.5\n", false, {"rs1"}, {10}},
      {"positions must be whole numbers in range",
       "rs1 1 NA 0.5\nrs2 1 7.0107e+04 0.5\nrs3 1 2147483648 0.5\nrs4 1 -5 0.5\nrs5 1 +30 0.5\nrs6 1 2147483647 0.5\n",
       false, {"rs5", "rs6"}, {30, 2147483647}},
      {"other names need -allnames", "kgp1 1 10 0.5\nexm2 1 20 0.5\nrs3 1 30 0.5\n", false, {"rs3"}, {30}},
      {"-allnames keeps them", "kgp1 1 10 0.5\nexm2 1 20 0.5\nrs3 1 30 0.5\n", true,
       {"kgp1", "exm2", "rs3"}, {10, 20, 30}},
      {"unsorted, sorted stably", "rs1 1 30 0.5\nrs2 1 10 0.5\nrs3 1 30 0.5\nrs4 1 20 0.5\n", false,
       {"rs2", "rs4", "rs1", "rs3"}, {10, 20, 30, 30}},
      {"CRLF and no final line break", "rs1 1 10 0.5\r\nrs2 1 20 0.5", false, {"rs1", "rs2"}, {10, 20}},
  };
  for (const ReadCase& c : cases) {
    testutil::TempDir dir;
    testutil::write_file(dir.file("m.pfb"), c.text);
    MarkerMap map;
    MarkerMapOptions options;
    options.all_names = c.all_names;
    ASSERT_TRUE(map.read(dir.file("m.pfb"), options)) << c.label;
    // Asserted, because the loop indexes markers(1) up to the expected count and would run past
    // the end of a shorter list.
    ASSERT_EQ(map.count(1), static_cast<int>(c.chr1.size())) << c.label;
    for (size_t i = 0; i < c.chr1.size(); ++i) {
      // Order matters here: rs1 and rs3 both lie at 30 and must stay in the order of the file,
      // after rs2 at 10 and rs4 at 20.
      EXPECT_EQ(map.markers(1)[i].name, c.chr1[i]) << c.label;
      // The greatest position kept is 2147483647, the largest 32-bit int; one more and the record
      // is dropped, not wrapped to a negative number.
      EXPECT_EQ(map.markers(1)[i].position, c.pos1[i]) << c.label;
    }
  }
}

TEST(MarkerMapReader, FileOrderFollowsTheSort) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("m.pfb"), "rs1 1 30 0.5\nrs2 2 5 0.5\nrs3 1 10 0.5\n");
  MarkerMap map;
  ASSERT_TRUE(map.read(dir.file("m.pfb")));
  ASSERT_EQ(map.file_order().size(), 3u);
  // rs1 is now index 1 of chromosome 1, rs3 index 0.
  EXPECT_EQ(map.file_order()[0].chromosome, 1);
  // The indexes are those after sorting. If they were set while reading and not renewed, rs1 would
  // still point to index 0, where rs3 now is.
  EXPECT_EQ(map.file_order()[0].index, 1);
  EXPECT_EQ(map.file_order()[1].chromosome, 2);
  EXPECT_EQ(map.file_order()[1].index, 0);
  EXPECT_EQ(map.file_order()[2].index, 0);
  EXPECT_EQ(map.markers(1)[0].line, 3);
  // Chromosome 2 has a single marker and is in order, so only chromosome 1 counts.
  EXPECT_EQ(map.counts().reordered_chromosomes, 1);
}

TEST(MarkerMapReader, NotesCountWhatWasLeftOut) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("m.pfb"),
                       "Name Chr Position PFB\nrs1 X 1 0.5\nrs2 Y 1 0.5\nrs3 XY 1 0.5\nrs4 MT 1 0.5\n"
                       "rs5 X 2 0.5\nkgp6 1 1 0.5\nrs7 1 1 0.5\n");
  MarkerMap map;
  ASSERT_TRUE(map.read(dir.file("m.pfb")));
  // rs1 to rs5 are the five. kgp6 is on chromosome 1 and falls under the names instead, which
  // leaves rs7 as the one marker kept.
  EXPECT_EQ(map.counts().other_chromosomes, 5);
  EXPECT_EQ(map.counts().other_names, 1);
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  map.write_notes(out);
  // The buffer and size of open_memstream are dependable only after a flush or close, so the
  // stream is closed before they are read. The buffer then belongs to the caller and is freed
  // below.
  std::fclose(out);
  const std::string at = "MAP file " + dir.file("m.pfb") + ": ";
  EXPECT_EQ(std::string(buffer, size),
            at + "5 marker(s) on chromosomes other than 1 to 22 (X, Y, XY, MT) are not used.\n" + at +
                "1 marker(s) whose names begin with neither rs nor cn are ignored; -allnames uses them.\n");
  std::free(buffer);
}

TEST(MarkerMapReader, WithXKeepsXAsChromosome23) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("m.pfb"),
                       "Name Chr Position PFB\nrs1 X 9 0.5\nrs2 Y 1 0.5\nrs3 XY 2 0.5\nrs4 MT 1 0.5\n"
                       "rs5 chrX 5 0.5\nrs7 1 1 0.5\n");
  MarkerMap map;
  MarkerMapOptions options;
  options.with_x = true;
  ASSERT_TRUE(map.read(dir.file("m.pfb"), options));
  // X, XY and chrX all go to chromosome 23. The two markers left out are rs2 on Y and rs4 on MT.
  ASSERT_EQ(map.count(23), 3);
  EXPECT_EQ(map.markers(23)[0].name, "rs3");  // sorted by position: 2, 5, 9
  EXPECT_EQ(map.markers(23)[2].name, "rs1");
  EXPECT_EQ(map.count(1), 1);
  EXPECT_EQ(map.counts().other_chromosomes, 2);
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  map.write_notes(out);
  std::fclose(out);
  const std::string at = "MAP file " + dir.file("m.pfb") + ": ";
  EXPECT_EQ(std::string(buffer, size), at + "2 marker(s) on chromosomes other than 1 to 22 and X (Y, MT) are not used.\n" +
                                           at + "the markers of 1 chromosome(s) were not in position order; they are "
                                                "sorted by position.\n");
  std::free(buffer);
}

TEST(MarkerMapReader, AMissingFileKeepsNothing) {
  MarkerMap map;
  EXPECT_FALSE(map.read("/nonexistent/map.pfb"));
  // count() and file_order() must be usable after a failed read and show an empty map.
  EXPECT_EQ(map.count(1), 0);
  EXPECT_TRUE(map.file_order().empty());
}

TEST(CopyNumberProbe, ByNameOrByFrequencyWithAllNames) {
  EXPECT_TRUE(is_copy_number_probe("cnvi0001", 0.5, false));
  EXPECT_FALSE(is_copy_number_probe("kgp1", 2, false));
  // The frequency decides only when the last argument is true, and then from 1.5 upwards: kgp1 at
  // 1.5 is a probe, at 1.49 it is not. cnvi0001 at 0.5 is one without it.
  EXPECT_TRUE(is_copy_number_probe("kgp1", 2, true));
  EXPECT_TRUE(is_copy_number_probe("kgp1", 1.5, true));
  EXPECT_FALSE(is_copy_number_probe("kgp1", 1.49, true));
}

}  // namespace
