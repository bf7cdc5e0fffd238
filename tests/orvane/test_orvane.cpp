// orvane: share list in, share index file out, and the faults it refuses.
// (Its agreement with trelvo's marker numbering is tested with trelvo.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace {

// Kept: chromosome 1 rs1 (1), cn3 (2), rs4 (3); chromosome 2 rs6 (1), rs7
// (2), rs8 (3); X (23) rs5 (1), rs9 (2, written XY), rs10 (3, written chrX).
// kgp2 and the Y marker are not markers of the map.
const char* kMap =
    "Name\tChr\tPosition\tPFB\n"
    "rs1\t1\t100\t0.5\n"
    "kgp2\t1\t150\t0.5\n"
    "cn3\t1\t200\t2\n"
    "rs4\t1\t300\t0.5\n"
    "rs5\tX\t10\t0.5\n"
    "rs9\tXY\t20\t0.5\n"
    "rs10\tchrX\t30\t0.5\n"
    "rs11\tY\t30\t0.5\n"
    "rs6\t2\t100\t0.5\n"
    "rs7\t2\t200\t0.5\n"
    "rs8\t2\t300\t0.5";

// GoogleTest builds a new fixture for each test, so every test starts in its own folder with just
// the map in it. Runs within one test share that folder, and a file left by one is seen by the
// next.
class Orvane : public testing::Test {
 protected:
  void SetUp() override { testutil::write_file(dir.file("map.pfb"), kMap); }
  // Runs orvane inside the test folder with bare file names, so that messages can be searched for
  // "share.txt" and "map.pfb" whatever the folder is called. The status is left for the caller to
  // check.
  testutil::RunResult convert(const std::string& share_text) {
    testutil::write_file(dir.file("share.txt"), share_text);
    return testutil::run(ORVANE_BIN, {"-map", "map.pfb", "-sha", "share.txt", "-out", "share.txt.SHTemp"},
                         dir.path());
  }
  // A file that is absent also reads as "", so a test that no file was left must ask has_output
  // instead.
  std::string output() { return testutil::read_file(dir.file("share.txt.SHTemp")); }
  bool has_output() { return testutil::file_exists(dir.file("share.txt.SHTemp")); }
  testutil::TempDir dir;
};

// Markers are numbered from 1 within their chromosome, counting only those the map keeps: kgp2 is
// passed over, so cn3 is 2 and rs4 is 3. The input also mixes a CRLF ending, a blank line,
// trailing blanks and a last line without a newline; none of these may show in the output.
TEST_F(Orvane, ConvertsSnpNamesToMarkerIndicesPlusOne) {
  testutil::RunResult r = convert(
      "1\trs1 cn3 \t 1 2 3 4 1 3 \n"
      "1\trs4 rs4 \t 1 2 3 4 2 4 \r\n"
      "\n"
      "2\trs6 rs7 \t 1 2 3 4 1 4 \n"
      "2\trs8 rs8 \t 1 2 3 4 0 0 ");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(output(),
            "1 1 2 1 2 3 4 1 3\n"
            "1 3 3 1 2 3 4 2 4\n"
            "2 1 2 1 2 3 4 1 4\n"
            "2 3 3 1 2 3 4 0 0\n");

  // A second run replaces the file whole.
  r = convert("2\trs7 rs7 \t 1 2 \n");
  EXPECT_EQ(r.status, 0) << r.err;
  // This text is shorter than the first output, so any remainder of the old file would make the
  // comparison fail. It also has two labels where the first list had six: the label count is fixed
  // within one list, not between runs.
  EXPECT_EQ(output(), "2 2 2 1 2\n");
}

// The three lines write the chromosome as X, chrX and 23, and their markers stand in the map under
// X, XY and chrX. All must land in one count, giving 23 with markers 1, 2 and 3; a separate count
// for each name would give marker 1 three times.
TEST_F(Orvane, GivesChromosomeXTheNumber23) {
  // Every name of X in the share list; the marker indices count X's markers
  // of every name in the map.
  testutil::RunResult r = convert(
      "1\trs1 rs4 \t 1 2 3 4 1 3 \n"
      "X\trs5 rs5 \t 1 2 3 4 1 3 \n"
      "chrX\trs9 rs9 \t 1 2 3 4 2 4 \n"
      "23\trs10 rs10 \t 1 2 3 4 2 3 \n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(output(),
            "1 1 3 1 2 3 4 1 3\n"
            "23 1 1 1 2 3 4 1 3\n"
            "23 2 2 1 2 3 4 2 4\n"
            "23 3 3 1 2 3 4 2 3\n");
}

struct FaultCase {
  const char* label;
  std::string share;
  std::vector<std::string> facts;  // what the message must tell, in order
};

TEST_F(Orvane, RefusesFaultyShareListsWithoutLeavingAFile) {
  const std::string good = "1\trs1 cn3 \t 1 2 3 4 1 3 \n";
  const std::string share = "share.txt", map = "map.pfb";
  const std::vector<FaultCase> cases = {
      {"SNP not in the map", good + "1\trs1 rs99 \t 1 2 3 4 1 3 \n", {share, "line 2", "rs99", map}},
      {"SNP the map does not keep", good + "1\tkgp2 rs4 \t 1 2 3 4 1 3 \n",
       {share, "line 2", "kgp2", map, "-allnames"}},
      {"SNP of another chromosome", good + "1\trs1 rs6 \t 1 2 3 4 1 3 \n",
       {share, "line 2", "rs6", "chromosome 2", map, "chromosome 1"}},
      {"chromosome the map lacks", good + "3\trs1 rs4 \t 1 2 3 4 1 3 \n",
       {share, "line 2", "chromosome 3", "no markers", map}},
      {"chromosome that is not called", good + "Y\trs1 rs4 \t 1 2 3 4 1 3 \n",
       {share, "line 2", "\"Y\"", "1 to 22 and X"}},
      {"SNP of an autosome on an X line", good + "X\trs1 rs1 \t 1 2 3 4 1 3 \n",
       {share, "line 2", "rs1", "chromosome 1", map, "chromosome X"}},
      {"fewer labels", good + "1\trs4 rs4 \t 1 2 3 4 \n", {share, "line 2", "4 labels", "line 1 has 6"}},
      {"more labels", good + "1\trs4 rs4 \t 1 2 3 4 1 3 2 4 \n", {share, "line 2", "8 labels", "line 1 has 6"}},
      {"label no integer", good + "1\trs4 rs4 \t 1 2 3 4 1 x \n", {share, "line 2", "\"x\"", "integer"}},
      {"labels not in pairs", "1\trs1 rs4 \t 1 2 3 4 1 \n", {share, "line 1", "5 labels", "pairs"}},
      {"too few fields", good + "1\trs1 rs4\n", {share, "line 2", "label pair", "3 fields"}},
      {"reversed stretch", good + "1\trs4 rs1 \t 1 2 3 4 1 3 \n",
       {share, "line 2", "rs4", "after", "rs1", map}},
      {"overlapping lines", good + "1\trs4 rs4 \t 1 2 3 4 1 3 \n" + good,
       {share, "lines 1 and 3", "overlap", "chromosome 1"}},
      {"empty share list", "\n\n", {share, "no share line"}},
      {"two faulty lines", "1\trs1 rs99 \t 1 2 \n2\trs6 rs4 \t 1 2\n",
       {share, "line 1", "rs99", share, "line 2", "rs4", "chromosome 1"}},
  };
  for (const FaultCase& c : cases) {
    testutil::RunResult r = convert(c.share);
    EXPECT_EQ(r.status, 1) << c.label;
    EXPECT_TRUE(testutil::tells(r.err, c.facts)) << c.label;
    // Checked after every case because they share a folder; a file left by one would also fail
    // those after it.
    EXPECT_FALSE(has_output()) << c.label;
  }
}

TEST_F(Orvane, HelpAndVersionEndWithStatus0) {
  for (const char* word : {"-h", "--help"}) {
    testutil::RunResult r = testutil::run(ORVANE_BIN, {word}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // rfind from position 0 can match only at the very start, so this tests that the output begins
    // with the usage line.
    EXPECT_EQ(r.out.rfind("usage: orvane -map MAP -sha SHARELIST -out OUT [-allnames]\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("-allnames"), std::string::npos);
  }
  testutil::RunResult r = testutil::run(ORVANE_BIN, {"--version"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("orvane ", 0), 0u);
}

// Calls the program directly since convert has no place for the extra option. The same kgp2 is
// refused without it, as the fault cases above show.
TEST_F(Orvane, AllNamesUsesMarkersOfEveryName) {
  testutil::write_file(dir.file("share.txt"), "1\trs1 kgp2 \t 1 2 \n");
  testutil::RunResult r = testutil::run(
      ORVANE_BIN, {"-map", "map.pfb", "-sha", "share.txt", "-out", "share.txt.SHTemp", "-allnames"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // With every name kept, kgp2 is marker 2 of chromosome 1.
  EXPECT_EQ(output(), "1 1 2 1 2\n");
}

TEST_F(Orvane, ReportsFilesItCannotReadOrWrite) {
  // The share list is valid for the map, so the path named in each case is the only thing wrong.
  testutil::write_file(dir.file("share.txt"), "1\trs1 rs4 \t 1 2 \n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> facts;
  };
  const std::vector<Case> cases = {
      {{"-map", "absent.pfb", "-sha", "share.txt", "-out", "o.txt"}, {"absent.pfb", "could not be opened"}},
      {{"-map", "map.pfb", "-sha", "absent.txt", "-out", "o.txt"}, {"absent.txt", "could not be opened"}},
      {{"-map", "map.pfb", "-sha", "share.txt", "-out", "no/such/dir/o.txt"},
       {"no/such/dir/o.txt", "could not be written", "No such file or directory"}},
  };
  for (const Case& c : cases) {
    testutil::RunResult r = testutil::run(ORVANE_BIN, c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(testutil::tells(r.err, c.facts));
    EXPECT_FALSE(testutil::file_exists(dir.file("o.txt")));
  }
}

TEST_F(Orvane, RejectsIncompleteCommandLines) {
  // The problem first, then the usage line word for word.
  const std::string usage = "usage: orvane -map MAP -sha SHARELIST -out OUT [-allnames]\n";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> facts;
  };
  // In the third case -out is the last word and has no value after it, which must be told apart
  // from the second, where -out is not given at all. The fourth shows that a longer word starting
  // with -sha is not taken for -sha.
  const std::vector<Case> cases = {
      {{}, {"-map, -sha and -out", "required"}},
      {{"-map", "m", "-sha", "s"}, {"-map, -sha and -out", "required"}},
      {{"-map", "m", "-sha", "s", "-out"}, {"-out", "value"}},
      {{"-map", "m", "-share", "s", "-out", "o"}, {"unknown", "\"-share\""}},
  };
  for (const Case& c : cases) {
    testutil::RunResult r = testutil::run(ORVANE_BIN, c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(testutil::tells(r.err, c.facts));
    // Unlike the help, which goes to standard output with status 0, the usage here closes the
    // error text.
    EXPECT_TRUE(testutil::ends_with(r.err, usage)) << r.err;
  }
}

}  // namespace
