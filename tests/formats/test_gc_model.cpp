// The GC model reader: title line, percentages or fractions, missing values,
// tab or blank separation, gzip, and the messages of bad records.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GcModel.h"
#include "test_util.h"

namespace {

// Checks read_gc_model on small text files, then make_gc_model, which computes such a file from a
// marker map and a FASTA reference. The first test walks a table of good and bad texts, the second
// reads one model both plain and gzipped, and the last feeds the file that make_gc_model writes
// back into the reader. Percentages and fractions both end up as fractions in the model, and
// markers without a value are counted but get no entry. Failures are compared by their exact
// message.
struct Case {
  const char* label;
  std::string text;
  bool ok;
  std::map<std::string, double> gc;  // when ok
  std::string message;               // after "<path>", when not ok
};

TEST(GcModelReader, RecordsAndFaults) {
  const std::vector<Case> cases = {
      {"percentages, tabs, title, CRLF, no final line break",
       "Name\tChr\tPosition\tGC\r\nrs1\t1\t1000\t40.5\r\nrs2\tchr1\t2000\t38\n\nrs3\t2\t500\t61.25", true,
       {{"rs1", 0.405}, {"rs2", 0.38}, {"rs3", 0.6125}}, ""},
      {"fractions, blanks, no title line", "rs1 1 1000 0.405\ncn2  1  2000  0.5 extra\n", true,
       {{"rs1", 0.405}, {"cn2", 0.5}}, ""},
      {"missing values and a name given twice", "Name Chr Position GC\nrs1 1 10 NA\nrs2 1 20 .\nrs3 1 30 45\nrs3 1 30 55\n",
       true, {{"rs3", 0.55}}, ""},
      {"a value that is no number", "Name Chr Position GC\nrs1 1 10 40\nrs2 1 20 4o\n", false, {},
       " line 3: the GC content \"4o\" is no number from 0 to 100 (a percentage) or 0 to 1 (a fraction)"},
      {"a value above 100", "Name Chr Position GC\nrs1 1 10 140\n", false, {},
       " line 2: the GC content \"140\" is no number from 0 to 100 (a percentage) or 0 to 1 (a fraction)"},
      {"a negative value", "rs1 1 10 0.4\nrs2 1 20 -0.1\n", false, {},
       " line 2: the GC content \"-0.1\" is no number from 0 to 100 (a percentage) or 0 to 1 (a fraction)"},
      {"a short record", "Name Chr Position GC\nrs1 1 10 40\nrs2 1 20\n", false, {},
       " line 3: a GC model record needs name, chromosome, position and GC content"},
      {"columns out of order", "Name Chr Position GC\nrs1 1 40.2 10\n", false, {},
       " line 2: the position \"40.2\" is no whole number"},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    const std::string path = dir.file("gc.txt");
    testutil::write_file(path, c.text);
    GcModel model;
    std::string error;
    // The status is asserted, not expected, because the checks below choose their branch by c.ok
    // and would mislead after a wrong result.
    ASSERT_EQ(read_gc_model(path, model, error), c.ok) << c.label << ": " << error;
    if (!c.ok) {
      EXPECT_EQ(error, path + c.message) << c.label;
      // After a refused file only the message is checked; nothing is asked of the model's content.
      continue;
    }
    // The size check catches entries that should not exist, which the loop over expected names
    // cannot see: rs1 with NA and rs2 with a dot must be absent, and rs3, given twice, counts once
    // with its later value, 55 percent.
    EXPECT_EQ(model.gc.size(), c.gc.size()) << c.label;
    for (const auto& [name, gc] : c.gc) {
      ASSERT_EQ(model.gc.count(name), 1u) << c.label << " " << name;
      // Compared with a tolerance of a few units in the last place, since scaling a percentage
      // such as 61.25 to 0.6125 may round.
      EXPECT_DOUBLE_EQ(model.gc.at(name), gc) << c.label << " " << name;
    }
  }
}

TEST(GcModelReader, CountsAndCompression) {
  testutil::TempDir dir;
  const std::string path = dir.file("gc.txt");
  testutil::write_file(path, "Name\tChr\tPosition\tGC\nrs1\t1\t10\t40\nrs2\t1\t20\tNaN\nrs3\t1\t30\t60\n");
  // The -k option keeps the plain file beside the .gz one; without it the first pass of the loop
  // would find no file.
  ASSERT_EQ(testutil::run("/bin/gzip", {"-k", path}, dir.path()).status, 0);
  for (const std::string& file : {path, path + ".gz"}) {
    GcModel model;
    std::string error;
    ASSERT_TRUE(read_gc_model(file, model, error)) << error;
    // The count of records includes rs2, whose NaN makes it the one record without a value.
    EXPECT_EQ(model.records, 3);
    EXPECT_EQ(model.without_value, 1);
    EXPECT_TRUE(model.percentages);
    // 40 is read as a percentage and kept as 0.4, so users of the model need not look at the
    // percentages flag to scale it.
    EXPECT_DOUBLE_EQ(model.gc.at("rs1"), 0.4);
    EXPECT_DOUBLE_EQ(model.gc.at("rs3"), 0.6);
  }
  GcModel model;
  std::string error;
  EXPECT_FALSE(read_gc_model(dir.file("absent.txt"), model, error));
  EXPECT_EQ(error, dir.file("absent.txt") + ": cannot be opened");
}

}  // namespace

namespace {

// A reference of two contigs, chr1 of 40 bases (written in lines of 20, with
// a run of N) and 2 of 10, and a map with a marker on a chromosome that the
// reference lacks; windows of 8 bases, from position - 4 on (1-based).
TEST(GcModelFromFasta, WindowsAroundTheMarkers) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("ref.fa"),
                       ">chr1 first\nGGGGCCCCAAAATTTTNNNN\nGCGCGCGCATATATATgcgc\n>2\nACGTACGTAC\n");
  testutil::write_file(dir.file("map.pfb"),
                       "Name\tChr\tPosition\tPFB\nrs1\t1\t1\t0.5\nrs2\t1\t10\t0.5\nrs3\t1\t19\t0.5\n"
                       "rs4\t1\t38\t0.5\nrs5\t2\t5\t0.5\nrs6\t3\t5\t0.5\n");
  GcFromFastaCounts counts;
  std::string error;
  // Windows are cut at the contig's ends and the share is taken over the bases left. Lower-case
  // bases count too: rs4 has 4 G or C in 7 bases, 57.143 percent. rs3 has 2 in the 4 bases that
  // are not N, 50 percent.
  ASSERT_TRUE(make_gc_model(dir.file("map.pfb"), dir.file("ref.fa"), 8, dir.file("gc.txt"), counts, error))
      << error;
  // rs1: bases 1-4 GGGG; rs2: 6-13 CCCAAAAT; rs3: 15-22 TTNNNNGC (N not
  // counted); rs4: 34-40 TATgcgc (the contig ends); rs5: 1-8 ACGTACGT.
  EXPECT_EQ(testutil::read_file(dir.file("gc.txt")),
            "Name\tChr\tPosition\tGC\nrs1\t1\t1\t100.000\nrs2\t1\t10\t37.500\nrs3\t1\t19\t50.000\n"
            "rs4\t1\t38\t57.143\nrs5\t2\t5\t50.000\nrs6\t3\t5\tNA\n");
  EXPECT_EQ(counts.markers, 6);
  // rs6 lies on chromosome 3, which the reference lacks. It is still written, with NA, so the
  // output keeps a line for it.
  EXPECT_EQ(counts.without_value, 1);
  EXPECT_EQ(counts.missing_contigs, 1);
  GcModel model;
  // The written file must be readable by the reader: 37.500 percent for rs2 comes back as 0.375.
  ASSERT_TRUE(read_gc_model(dir.file("gc.txt"), model, error)) << error;
  EXPECT_DOUBLE_EQ(model.gc.at("rs2"), 0.375);

  struct Fault {
    std::string map, fasta;
    int window;
    std::string message;
  };
  const std::vector<Fault> faults = {
      {dir.file("absent.pfb"), dir.file("ref.fa"), 8, dir.file("absent.pfb") + ": the marker map cannot be opened"},
      {dir.file("map.pfb"), dir.file("absent.fa"), 8,
       dir.file("absent.fa") + ": cannot be read as FASTA (or its index cannot be built)"},
      {dir.file("map.pfb"), dir.file("ref.fa"), 0, "the window must be at least 1 base"},
  };
  for (const Fault& f : faults) {
    EXPECT_FALSE(make_gc_model(f.map, f.fasta, f.window, dir.file("out.txt"), counts, error)) << f.message;
    // The same error string is used for all three faults, so equality also shows that each call
    // replaces the text and does not append to it.
    EXPECT_EQ(error, f.message);
    // out.txt is a name no earlier call wrote to, so its absence shows that a failed call leaves
    // no output behind.
    EXPECT_FALSE(testutil::file_exists(dir.file("out.txt")));
  }
}

}  // namespace
