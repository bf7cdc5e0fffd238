// Signal files: which titles name which column, and how the layout is told
// from the first line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SignalFile.h"
#include "test_util.h"

namespace {

TEST(SignalTitles, MatchedByTitleWithoutRegardToCase) {
  struct Case {
    const char* title;
    SignalColumn column;
  };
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
    ASSERT_TRUE(file.open(dir.file("s.txt"))) << c.label;
    EXPECT_EQ(file.layout(), c.layout) << c.label;
    EXPECT_EQ(file.missing_columns(), c.missing) << c.label;
    SignalRecord r;
    std::vector<std::string> names;
    std::vector<double> lrr;
    while (file.next(r)) {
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
  testutil::write_file(dir.file("s.txt"),
                       "Name\tS1.Log R Ratio\tS1.B Allele Freq\tS12.Log R Ratio\tS12.B Allele Freq\n"
                       "rs1\t0.1\t0.2\t0.3\t0.4\n");
  struct Case {
    const char* sample;
    double lrr, baf;
    std::string notes;
  };
  const Case cases[] = {
      {"S12", 0.3, 0.4,
       "it has 2 Log R Ratio columns, and column 4 (\"S12.Log R Ratio\") is used; it has 2 B Allele Freq "
       "columns, and column 5 (\"S12.B Allele Freq\") is used"},
      {"S1", 0.1, 0.2,
       "it has 2 Log R Ratio columns, and column 2 (\"S1.Log R Ratio\") is used; it has 2 B Allele Freq "
       "columns, and column 3 (\"S1.B Allele Freq\") is used"},
      {"other", 0.1, 0.2,
       "it has 2 Log R Ratio columns, and column 2 (\"S1.Log R Ratio\") is used; it has 2 B Allele Freq "
       "columns, and column 3 (\"S1.B Allele Freq\") is used"},
  };
  for (const Case& c : cases) {
    SignalFile file;
    ASSERT_TRUE(file.open(dir.file("s.txt"), c.sample));
    EXPECT_EQ(file.notes(), c.notes) << c.sample;
    SignalRecord r;
    ASSERT_TRUE(file.next(r));
    EXPECT_DOUBLE_EQ(r.lrr, c.lrr) << c.sample;
    EXPECT_DOUBLE_EQ(r.baf, c.baf) << c.sample;
  }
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
  ASSERT_TRUE(file.next(r));
  EXPECT_FALSE(r.has_position);
  EXPECT_FALSE(file.open(dir.file("absent.txt")));
}

}  // namespace
