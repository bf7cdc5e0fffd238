// famsim's truth files read back through the shared reader.
#include <gtest/gtest.h>

#include <string>

#include "TruthFiles.h"
#include "test_util.h"

namespace {

// Writes small truth files into a temporary directory and reads them back, CNV lines through
// read_truth_cnv_file and haplotype stretches through read_truth_haplotypes_file. Both readers
// return whether the reading worked, fill a vector with one entry per data line and put a fault
// into an error string. The tests on good files compare the entries with the columns written; the
// last test feeds faulty lines and compares the message instead.
TEST(TruthFiles, CnvLinesKeepEveryField) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("cnv.txt"),
                       "# comment\n"
                       "4\tFAM1_child2\t2\t10\t29\t20\t100\t900\trs1\trs2\t0\tdenovo\t0\r\n"
                       "\n"
                       "1\tFAM1_father\t1\t5\t9\t5\t50\t90\trs3\trs4\t3\tinherited\t2\n");
  std::vector<TruthCnvLine> c;
  std::string error;
  ASSERT_TRUE(read_truth_cnv_file(dir.file("cnv.txt"), c, error)) << error;
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[0].member, 4);
  EXPECT_EQ(c[0].id, "FAM1_child2");
  EXPECT_EQ(c[0].chr, 2);
  EXPECT_EQ(c[0].first, 10);
  EXPECT_EQ(c[0].last, 29);
  EXPECT_EQ(c[0].markers, 20);
  EXPECT_EQ(c[0].first_pos, 100);
  EXPECT_EQ(c[0].last_pos, 900);
  EXPECT_EQ(c[0].cn, 0);
  EXPECT_TRUE(c[0].denovo);
  // This record ends in \r\n, so reading 0 here also shows that the carriage return does not
  // become part of the last field.
  EXPECT_EQ(c[0].founder_hap, 0);
  EXPECT_EQ(c[1].line, 4);
  EXPECT_FALSE(c[1].denovo);
  EXPECT_EQ(c[1].founder_hap, 2);
}

TEST(TruthFiles, CopyNumberTwoIsACnvOnXOnly) {
  // A male's gain on X (one copy normally) has copy number 2; the reader
  // leaves judging it to the caller, who knows the sexes.
  testutil::TempDir dir;
  // Chromosome 23 is X. The same copy number on chromosome 1 is refused in
  // BadLinesNameFileAndLine, so the reader's check depends on the chromosome.
  testutil::write_file(dir.file("cnv.txt"),
                       "3\tFAM1_child1\t23\t4\t9\t6\t5000000\t6000000\trs3\trs4\t2\tinherited\t3\n");
  std::vector<TruthCnvLine> c;
  std::string error;
  ASSERT_TRUE(read_truth_cnv_file(dir.file("cnv.txt"), c, error)) << error;
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].chr, 23);
  EXPECT_EQ(c[0].cn, 2);
}

TEST(TruthFiles, HaplotypeLinesKeepEveryField) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("haps.txt"),
                       "#member\n3\tFAM1_child1\t1\t1\t700\t10\t20\trs1\trs2\t2\t3\n");
  std::vector<TruthStretchLine> h;
  std::string error;
  ASSERT_TRUE(read_truth_haplotypes_file(dir.file("haps.txt"), h, error)) << error;
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].member, 3);
  EXPECT_EQ(h[0].id, "FAM1_child1");
  EXPECT_EQ(h[0].first, 1);
  EXPECT_EQ(h[0].last, 700);
  EXPECT_EQ(h[0].first_pos, 10);
  EXPECT_EQ(h[0].last_pos, 20);
  EXPECT_EQ(h[0].paternal, 2);
  EXPECT_EQ(h[0].maternal, 3);
}

TEST(TruthFiles, BadLinesNameFileAndLine) {
  testutil::TempDir dir;
  struct Case {
    bool cnv;
    const char* text;
    const char* message;
  };
  // The first case is split by blanks, not tabs, and still counts as 3 fields. The other rows have
  // tabs and one fault each, so the expected message does not depend on which check runs first.
  const Case cases[] = {
      {true, "1 F 1\n", "truth.txt line 1: 3 fields, but a truth line has 13"},
      {true, "1\tF\t1\t10\t20\t11\t1000\t2000\trs1\trs2\t1\tsomatic\t1\n",
       "truth.txt line 1: origin must be inherited or denovo, got 'somatic'"},
      {true, "# x\n1\tF\t1\t10\t20\t11\t1000\t2000\trs1\trs2\t2\tinherited\t1\n",
       "truth.txt line 2: copy number 2 is not a CNV copy number"},
      {true, "0\tF\t1\t10\t20\t11\t1000\t2000\trs1\trs2\t1\tinherited\t1\n",
       "truth.txt line 1: member 0 is not a file-list position"},
      {true, "1\tF\t1\t10\t20\t11\t3000\t2000\trs1\trs2\t1\tinherited\t1\n",
       "truth.txt line 1: last position lies before first position"},
      {true, "1\tF\t1\t10\tx\t11\t1000\t2000\trs1\trs2\t1\tinherited\t1\n",
       "truth.txt line 1: field 5 is not a whole number: 'x'"},
      {true, "1\tF\t1\t10\t20\t11\t1000\t2000\trs1\trs2\t1\tinherited\t5\n",
       "truth.txt line 1: founder haplotype 5 is not 0..4"},
      {false, "3\tC\t1\t1\t700\t10\t20\trs1\trs2\t2\n",
       "truth.txt line 1: 10 fields, but a truth line has 11"},
      {false, "3\tC\t1\t1\t700\t10\t20\trs1\trs2\t3\t4\n",
       "truth.txt line 1: founder haplotypes 3 and 4 are not one of 1, 2 and one of 3, 4"},
      {false, "3\tC\t1\t800\t700\t10\t20\trs1\trs2\t1\t4\n",
       "truth.txt line 1: last marker lies before first marker"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, which is why every message can begin with truth.txt.
    testutil::write_file(dir.file("truth.txt"), c.text);
    std::string error;
    bool ok = false;
    if (c.cnv) {
      std::vector<TruthCnvLine> lines;
      ok = read_truth_cnv_file(dir.file("truth.txt"), lines, error);
    } else {
      std::vector<TruthStretchLine> lines;
      ok = read_truth_haplotypes_file(dir.file("truth.txt"), lines, error);
    }
    EXPECT_FALSE(ok) << c.message;
    // A substring is looked for, so the error may carry the directory in front of the file name.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::vector<TruthCnvLine> lines;
  std::string error;
  EXPECT_FALSE(read_truth_cnv_file(dir.file("none.txt"), lines, error));
  EXPECT_NE(error.find("none.txt could not be opened"), std::string::npos) << error;
}

}  // namespace
