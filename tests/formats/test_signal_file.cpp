// Signal files: which titles name which column, and how the layout is told
// from the first line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SignalFile.h"
#include "test_util.h"

namespace {

// Follows SignalFile from its titles to its records. signal_column_of_title sorts a single title
// into a column kind; open settles the layout, the columns of the wanted sample and any notes or
// error; next then fills one record per call until it returns false. A value that cannot be read
// shows in two places that must agree, the missing flag and an lrr of -1000.
TEST(SignalTitles, MatchedByTitleWithoutRegardToCase) {
  struct Case {
    const char* title;
    SignalColumn column;
  };
  // Case and outer blanks do not matter, and a value title may follow a sample name and a dot. The
  // title has to end the text, so "Log R Ratio 2" is Other, and blanks inside it count, so
  // "SNPName" is Other too.
  const Case cases[] = {
      {"Name", SignalColumn::Name},
      {"SNP Name", SignalColumn::Name},
      {"snp name", SignalColumn::Name},
      {"SNP", SignalColumn::Name},
      {"Marker", SignalColumn::Name},
      {"marker name", SignalColumn::Name},
      {" Name ", SignalColumn::Name},
      {"Log R Ratio", SignalColumn::LogRRatio},
      {"99HI0698C.Log R Ratio", SignalColumn::LogRRatio},
      {"FAM1_F.log r ratio", SignalColumn::LogRRatio},
      {"LRR", SignalColumn::LogRRatio},
      {"sample1.LRR", SignalColumn::LogRRatio},
      {"B Allele Freq", SignalColumn::BAlleleFreq},
      {"99HI0698C.B Allele Freq", SignalColumn::BAlleleFreq},
      {"B Allele Frequency", SignalColumn::BAlleleFreq},
      {"baf", SignalColumn::BAlleleFreq},
      {"Position", SignalColumn::Position},
      {"Sample ID", SignalColumn::SampleId},
      {"sample id", SignalColumn::SampleId},
      {"Sample Name", SignalColumn::Other},
      {"Chr", SignalColumn::Other},
      {"GType", SignalColumn::Other},
      {"SNPName", SignalColumn::Other},
      {"XLRR", SignalColumn::Other},      // a suffix needs a separator before it
      {"Log R Ratio 2", SignalColumn::Other},
      {"", SignalColumn::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(signal_column_of_title(c.title), c.column) << c.title;
}

TEST(SignalFileLayout, ToldFromTheFirstLine) {
  struct Case {
    const char* label;
    std::string text;
    SignalLayout layout;
    std::string missing;
    std::vector<std::string> names;
    std::vector<double> lrr;  // -1000 for missing
  };
  // In the three-field layout the third field is the Log R Ratio, so "rs1 0.5 0.1" gives 0.1, and
  // NA there reads as 0 without being missing. Under named columns NaN gives -1000 and sets the
  // flag.
  const std::vector<Case> cases = {
      {"header naming nothing", "x y z\nrs1 0.5 0.1\nrs2 0.5 NA\n", SignalLayout::ThreeField, "",
       {"rs1", "rs2"}, {0.1, 0}},
      {"no lines at all", "", SignalLayout::ThreeField, "", {}, {}},
      {"vendor layout", "Name\tChr\tPosition\tS.GType\tS.Log R Ratio\tS.B Allele Freq\r\n"
                        "rs1\t1\t10\tAB\t0.1\t0.5\r\nrs2\t1\t20\tAB\tNaN\t0.5\r\nrs3\t1\t30\tAB\t0.2\t0.5",
       SignalLayout::Named, "", {"rs1", "rs2", "rs3"}, {0.1, -1000, 0.2}},
      {"short record lines are passed over", "Name\tLRR\tBAF\nrs1\t0.1\nrs2\t0.2\t0.5\n",
       SignalLayout::Named, "", {"rs2"}, {0.2}},
      {"a byte order mark before the titles", "\xEF\xBB\xBFName\tLRR\tBAF\nrs1\t0.1\t0.5\n",
       SignalLayout::Named, "", {"rs1"}, {0.1}},
      {"only the name", "Name\tChr\tPosition\nrs1\t1\t10\n", SignalLayout::Named,
       "Log R Ratio, B Allele Freq", {}, {}},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    testutil::write_file(dir.file("s.txt"), c.text);
    SignalFile file;
    // open succeeds even for an empty file and for one without value columns. A caller learns of
    // the latter from missing_columns, and next then yields no records.
    ASSERT_TRUE(file.open(dir.file("s.txt"))) << c.label;
    EXPECT_EQ(file.layout(), c.layout) << c.label;
    EXPECT_EQ(file.missing_columns(), c.missing) << c.label;
    SignalRecord r;
    std::vector<std::string> names;
    std::vector<double> lrr;
    while (file.next(r)) {
      // The name is copied into a string of its own because the following call fills the same
      // record again.
      names.emplace_back(r.name);
      lrr.push_back(r.lrr);
      EXPECT_EQ(r.missing, r.lrr == -1000) << c.label;
    }
    EXPECT_EQ(names, c.names) << c.label;
    EXPECT_EQ(lrr, c.lrr) << c.label;
  }
}

TEST(SignalFileLayout, OfSeveralSamplesColumnsTheSampleIdsAreRead) {
  testutil::TempDir dir;
  // S1 is also the beginning of S12, so comparing just the first letters of a title would mix them
  // up. S1 must lead to columns 2 and 3, S12 to columns 4 and 5, counted from 1.
  testutil::write_file(dir.file("s.txt"),
                       "Name\tS1.Log R Ratio\tS1.B Allele Freq\tS12.Log R Ratio\tS12.B Allele Freq\n"
                       "rs1\t0.1\t0.2\t0.3\t0.4\n");
  struct Case {
    const char* sample;
    double lrr, baf;
    std::string notes;
  };
  // With no sample ID the first sample's columns are read.
  const Case cases[] = {
      {"S12", 0.3, 0.4,
       "it has 2 Log R Ratio columns, and column 4 (\"S12.Log R Ratio\") is used; it has 2 B Allele Freq "
       "columns, and column 5 (\"S12.B Allele Freq\") is used"},
      {"S1", 0.1, 0.2,
       "it has 2 Log R Ratio columns, and column 2 (\"S1.Log R Ratio\") is used; it has 2 B Allele Freq "
       "columns, and column 3 (\"S1.B Allele Freq\") is used"},
      {"", 0.1, 0.2,
       "it has 2 Log R Ratio columns, and column 2 (\"S1.Log R Ratio\") is used; it has 2 B Allele Freq "
       "columns, and column 3 (\"S1.B Allele Freq\") is used"},
  };
  for (const Case& c : cases) {
    SignalFile file;
    ASSERT_TRUE(file.open(dir.file("s.txt"), c.sample));
    // Choosing among several columns is told in the notes and is no error.
    EXPECT_EQ(file.error(), "");
    EXPECT_EQ(file.notes(), c.notes) << c.sample;
    SignalRecord r;
    ASSERT_TRUE(file.next(r));
    EXPECT_DOUBLE_EQ(r.lrr, c.lrr) << c.sample;
    EXPECT_DOUBLE_EQ(r.baf, c.baf) << c.sample;
  }
  // A sample that no column names has nothing to read.
  SignalFile file;
  // An unknown ID fails already at open, unlike the empty ID above, which falls back to the first
  // sample.
  EXPECT_FALSE(file.open(dir.file("s.txt"), "other"));
  EXPECT_EQ(file.error(),
            "it has no columns of sample other, the sample ID the file list gives; its 2 Log R Ratio columns "
            "are titled with the samples S1, S12");
}

TEST(SignalFileLayout, PositionsAreHandedOnWhenGiven) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("s.txt"), "Name\tPosition\tLRR\tBAF\nrs1\t100\t0\t0\nrs2\tNA\t0\t0\n");
  SignalFile file;
  ASSERT_TRUE(file.open(dir.file("s.txt")));
  SignalRecord r;
  ASSERT_TRUE(file.next(r));
  EXPECT_TRUE(r.has_position);
  EXPECT_EQ(r.position, 100);
  // A position of NA does not drop the record; it just leaves has_position false, so position must
  // not be used.
  ASSERT_TRUE(file.next(r));
  EXPECT_FALSE(r.has_position);
  // The object has a file open already; a path that does not exist still makes open return false.
  EXPECT_FALSE(file.open(dir.file("absent.txt")));
}

// Record lines split at tabs are read field by field, their plain numbers
// converted where they stand; every other spelling of a field must read as
// the split of the whole line reads it: blanks around fields, numbers of
// other forms or of too many digits, values that are no finite number, too
// few or more fields, a line without tabs, an empty name.
TEST(SignalFileLayout, EverySpellingOfARecordReadsAsItsFieldsSay) {
  testutil::TempDir dir;
  // B Allele Freq stands before Log R Ratio here, so values land right only if they are placed by
  // title. The long numbers have 17 digits after the point in rs9 and 16 digits in rs12; the
  // latter lies below 2^53 and is therefore exact as a double.
  testutil::write_file(dir.file("s.txt"),
                       "Chr\tName\tS.B Allele Freq\tPosition\tS.Log R Ratio\n"
                       "1\trs1\t0.5775\t100\t-0.2280\n"
                       "1\t rs2 \t 0.5 \t200 \t0.25 \n"
                       "1\trs3\t1e-3\t300\t+0.5\n"
                       "1\trs4\tNaN\t400\t0.1\n"
                       "1\trs5\t0.5\t\t-\n"
                       "1\trs6\t0.5\t600\n"
                       "1 rs7 0.5 700 0.125\n"
                       "1\t\t0.5\t800\t0.1\n"
                       "1\trs9\t0.12345678901234567\t900\t-0\n"
                       "1\trs10\t.5\t1000\t5.\r\n"
                       "1\trs11\t0.5\t1100\t0.1\textra\n"
                       "1\trs12\t1234567890123456\t1200\t0.1\n"
                       "1\trs13\tinf\t1300\t0.1\n"
                       "1\trs14\t0.5\t1400\t0.1.2\n"
                       "1\trs15\t0.3\t1500\t0.2");
  struct Expected {
    const char* name;
    bool missing;
    double baf, lrr;
    bool has_position;
    int position;
  };
  // One bad value blanks both: rs4 has a readable Log R Ratio of 0.1 beside NaN, but is expected
  // as 0 and -1000. The position is judged apart from them, so rs4 keeps 400, while rs5 with an
  // empty field has none. The extra field of rs11 changes nothing.
  const Expected expected[] = {
      {"rs1", false, 0.5775, -0.2280, true, 100},
      {"rs2", false, 0.5, 0.25, true, 200},
      {"rs3", false, 0.001, 0.5, true, 300},
      {"rs4", true, 0, -1000, true, 400},
      {"rs5", true, 0, -1000, false, 0},
      // rs6 has too few fields, and the line after rs7 no name.
      {"rs7", false, 0.5, 0.125, true, 700},
      {"rs9", false, 0.12345678901234567, -0.0, true, 900},
      {"rs10", false, 0.5, 5, true, 1000},
      {"rs11", false, 0.5, 0.1, true, 1100},
      {"rs12", false, 1234567890123456, 0.1, true, 1200},
      {"rs13", true, 0, -1000, true, 1300},
      {"rs14", true, 0, -1000, true, 1400},
      {"rs15", false, 0.3, 0.2, true, 1500},
  };
  SignalFile file;
  ASSERT_TRUE(file.open(dir.file("s.txt")));
  ASSERT_EQ(file.layout(), SignalLayout::Named);
  SignalRecord r;
  for (const Expected& e : expected) {
    // Dropped lines are checked by order: the call after rs5 must return rs7, and the one after
    // that rs9.
    ASSERT_TRUE(file.next(r)) << e.name;
    EXPECT_EQ(r.name, e.name);
    EXPECT_EQ(r.missing, e.missing) << e.name;
    // Equality is exact, without a tolerance, so the fast conversion of plain numbers must give
    // the very double that the compiler makes of the same literal.
    EXPECT_EQ(r.baf, e.baf) << e.name;
    EXPECT_EQ(r.lrr, e.lrr) << e.name;
    // -0.0 == 0.0 is true, so the comparison above cannot see a lost sign; rs9 with its "-0" needs
    // this check.
    EXPECT_EQ(std::signbit(r.lrr), std::signbit(e.lrr)) << e.name << ": the sign of a zero is kept";
    EXPECT_EQ(r.has_position, e.has_position) << e.name;
    if (e.has_position) {
      EXPECT_EQ(r.position, e.position) << e.name;
    }
  }
  // rs15 has no line break after it and must have been returned by the loop before the end is met.
  EXPECT_FALSE(file.next(r));
}

}  // namespace
