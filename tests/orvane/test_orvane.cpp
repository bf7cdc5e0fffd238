// orvane: share list in, share index file out, and the faults it refuses.
// (Its agreement with trelvo's marker numbering is tested with trelvo.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace {

// Kept: chromosome 1 rs1 (1), cn3 (2), rs4 (3); chromosome 2 rs6 (1), rs7
// (2), rs8 (3). kgp2 and the X marker are not markers of the map.
const char* kMap =
    "Name\tChr\tPosition\tPFB\n"
    "rs1\t1\t100\t0.5\n"
    "kgp2\t1\t150\t0.5\n"
    "cn3\t1\t200\t2\n"
    "rs4\t1\t300\t0.5\n"
    "rs5\tX\t10\t0.5\n"
    "rs6\t2\t100\t0.5\n"
    "rs7\t2\t200\t0.5\n"
    "rs8\t2\t300\t0.5";

class Orvane : public testing::Test {
 protected:
  void SetUp() override { testutil::write_file(dir.file("map.pfb"), kMap); }
  testutil::RunResult convert(const std::string& share_text) {
    testutil::write_file(dir.file("share.txt"), share_text);
    return testutil::run(ORVANE_BIN, {"-map", "map.pfb", "-sha", "share.txt", "-out", "share.txt.SHTemp"},
                         dir.path());
  }
  std::string output() { return testutil::read_file(dir.file("share.txt.SHTemp")); }
  bool has_output() { return testutil::file_exists(dir.file("share.txt.SHTemp")); }
  testutil::TempDir dir;
};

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
  EXPECT_EQ(output(), "2 2 2 1 2\n");
}

struct FaultCase {
  const char* label;
  std::string share;
  std::string message;  // expected standard error; %S share list, %M map
};

std::string expand(std::string text, const std::string& share, const std::string& map) {
  for (size_t p; (p = text.find("%S")) != std::string::npos;) text.replace(p, 2, share);
  for (size_t p; (p = text.find("%M")) != std::string::npos;) text.replace(p, 2, map);
  return text;
}

TEST_F(Orvane, RefusesFaultyShareListsWithoutLeavingAFile) {
  const std::string good = "1\trs1 cn3 \t 1 2 3 4 1 3 \n";
  const std::string at2 = "orvane: share list %S, line 2: ";
  const std::vector<FaultCase> cases = {
      {"SNP not in the map", good + "1\trs1 rs99 \t 1 2 3 4 1 3 \n",
       at2 + "SNP rs99 is not in marker map %M\n"},
      {"SNP the map does not keep", good + "1\tkgp2 rs4 \t 1 2 3 4 1 3 \n",
       at2 + "SNP kgp2 is not in marker map %M (markers named other than rs... and cn... are used with -allnames)\n"},
      {"SNP of another chromosome", good + "1\trs1 rs6 \t 1 2 3 4 1 3 \n",
       at2 + "SNP rs6 lies on chromosome 2 in marker map %M, not on chromosome 1\n"},
      {"chromosome the map lacks", good + "3\trs1 rs4 \t 1 2 3 4 1 3 \n",
       at2 + "chromosome 3 has no markers in marker map %M\n"},
      {"chromosome that is no number", good + "X\trs1 rs4 \t 1 2 3 4 1 3 \n",
       at2 + "chromosome \"X\" is not one of the chromosomes 1 to 22\n"},
      {"fewer labels", good + "1\trs4 rs4 \t 1 2 3 4 \n",
       at2 + "4 labels, but line 1 has 6; every line needs one label pair per member\n"},
      {"more labels", good + "1\trs4 rs4 \t 1 2 3 4 1 3 2 4 \n",
       at2 + "8 labels, but line 1 has 6; every line needs one label pair per member\n"},
      {"label no integer", good + "1\trs4 rs4 \t 1 2 3 4 1 x \n", at2 + "label \"x\" is not an integer\n"},
      {"labels not in pairs", "1\trs1 rs4 \t 1 2 3 4 1 \n",
       "orvane: share list %S, line 1: 5 labels do not make pairs (one pair per member)\n"},
      {"too few fields", good + "1\trs1 rs4\n",
       at2 + "a line needs the chromosome, the first and the last SNP and at least one label pair; "
             "this one has 3 fields\n"},
      {"reversed stretch", good + "1\trs4 rs1 \t 1 2 3 4 1 3 \n",
       at2 + "first SNP rs4 (marker 3) comes after last SNP rs1 (marker 1) in marker map %M\n"},
      {"overlapping lines", good + "1\trs4 rs4 \t 1 2 3 4 1 3 \n" + good,
       "orvane: share list %S: lines 1 and 3 overlap on chromosome 1 (markers 1..2 and 1..2); every "
       "stretch of a chromosome must be given once.\n"},
      {"empty share list", "\n\n",
       "orvane: share list %S holds no share line; there is nothing to convert\n"},
      {"two faulty lines", "1\trs1 rs99 \t 1 2 \n2\trs6 rs4 \t 1 2\n",
       "orvane: share list %S, line 1: SNP rs99 is not in marker map %M\n"
       "orvane: share list %S, line 2: SNP rs4 lies on chromosome 1 in marker map %M, not on chromosome 2\n"},
  };
  for (const FaultCase& c : cases) {
    testutil::RunResult r = convert(c.share);
    EXPECT_EQ(r.status, 1) << c.label;
    EXPECT_EQ(r.err, expand(c.message, "share.txt", "map.pfb")) << c.label;
    EXPECT_FALSE(has_output()) << c.label;
  }
}

TEST_F(Orvane, HelpAndVersionEndWithStatus0) {
  for (const char* word : {"-h", "--help"}) {
    testutil::RunResult r = testutil::run(ORVANE_BIN, {word}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("usage: orvane -map MAP -sha SHARELIST -out OUT [-allnames]\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("-allnames"), std::string::npos);
  }
  testutil::RunResult r = testutil::run(ORVANE_BIN, {"--version"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("orvane ", 0), 0u);
}

TEST_F(Orvane, AllNamesUsesMarkersOfEveryName) {
  testutil::write_file(dir.file("share.txt"), "1\trs1 kgp2 \t 1 2 \n");
  testutil::RunResult r = testutil::run(
      ORVANE_BIN, {"-map", "map.pfb", "-sha", "share.txt", "-out", "share.txt.SHTemp", "-allnames"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // With every name kept, kgp2 is marker 2 of chromosome 1.
  EXPECT_EQ(output(), "1 1 2 1 2\n");
}

TEST_F(Orvane, ReportsFilesItCannotReadOrWrite) {
  testutil::write_file(dir.file("share.txt"), "1\trs1 rs4 \t 1 2 \n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"-map", "absent.pfb", "-sha", "share.txt", "-out", "o.txt"},
       "orvane: MAP file absent.pfb could not be opened\n"},
      {{"-map", "map.pfb", "-sha", "absent.txt", "-out", "o.txt"},
       "orvane: share list absent.txt could not be opened\n"},
      {{"-map", "map.pfb", "-sha", "share.txt", "-out", "no/such/dir/o.txt"},
       "orvane: share index file no/such/dir/o.txt could not be written: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    testutil::RunResult r = testutil::run(ORVANE_BIN, c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
    EXPECT_FALSE(testutil::file_exists(dir.file("o.txt")));
  }
}

TEST_F(Orvane, RejectsIncompleteCommandLines) {
  const std::string usage = "usage: orvane -map MAP -sha SHARELIST -out OUT [-allnames]\n";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "orvane: -map, -sha and -out are all required\n" + usage},
      {{"-map", "m", "-sha", "s"}, "orvane: -map, -sha and -out are all required\n" + usage},
      {{"-map", "m", "-sha", "s", "-out"}, "orvane: option -out takes a value, but none follows it\n" + usage},
      {{"-map", "m", "-share", "s", "-out", "o"}, "orvane: unknown argument \"-share\"\n" + usage},
  };
  for (const Case& c : cases) {
    testutil::RunResult r = testutil::run(ORVANE_BIN, c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.message);
  }
}

}  // namespace
