// The family calling driver, run as the built trelvo (with the built orvane)
// in a scratch working directory holding a marker map, a family of four and
// its share list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "Intensity.h"
#include "test_util.h"

namespace {

// Chromosome 1: rs1, cn2, rs3, rs4; chromosome 2: rs5, rs6, rs7;
// chromosome 3: rs8 (no share row).
const char* kMap =
    "Name\tChr\tPosition\tPFB\n"
    "rs1\t1\t100\t0.5\n"
    "cn2\t1\t200\t2\n"
    "rs3\t1\t300\t0.4\n"
    "rs4\t1\t400\t0.3\n"
    "rs5\t2\t100\t0.5\n"
    "rs6\t2\t200\t0.5\n"
    "rs7\t2\t300\t0.6\n"
    "rs8\t3\t100\t0.5\n";

const char* kShare =
    "1\trs1 rs4 \t 1 2 3 4 1 3 1 4 \n"
    "2\trs5 rs7 \t 1 2 3 4 2 3 2 4 \n";

const char* kHeader = "Name\tB Allele Freq\tLog R Ratio\n";
const char* kFather = "rs1 0.5 0.05\ncn2 0 0.1\nrs3 1 -0.05\nrs4 0.5 0.02\nrs5 0 0.03\nrs6 0.5 -0.02\nrs7 1 0.01\nrs8 0.5 0\n";
const char* kMother = "rs1 0 -0.04\ncn2 0 0.2\nrs3 0.5 0.06\nrs4 1 0\nrs5 0.5 0.02\nrs6 0 0.03\nrs7 0.5 -0.01\nrs8 1 0.04\n";
const char* kChild1 = "rs1 0.5 0.01\ncn2 0 0.05\nrs3 0.5 0.02\nrs4 0 NaN\nrs5 1 -0.03\nrs6 0.5 0.04\nrs7 0 0\nrs8 0.5 0.01\n";
const char* kChild2 = "rs1 1 0.03\ncn2 0 -0.1\nrs3 0 0\nrs4 0.5 0.05\nrs5 0.5 0.01\nrs6 1 -0.04\nrs7 0.5 0.02\nrs8 0 -0.01";
// A spread far above 0.35.
const char* kNoisy = "rs1 0.5 2\ncn2 0 0\nrs3 0.5 -2\nrs4 0.5 1.5\nrs5 0.5 -1.5\nrs6 0.5 2.5\nrs7 0.5 -2.5\nrs8 0.5 0\n";

const char* kParameters = "-3.5 -0.6 0 0.3 0.55\n0.5 0.25 0.2 0.2 0.25\n0.03 0.05 0.05 0.05 0.05\n";

// Wall-clock figures vary; the texts around them do not.
std::string without_times(const std::string& text) {
  return std::regex_replace(text, std::regex("Time: [0-9.e+]+s\\."), "Time: #s.");
}

// Each piece must appear, in this order.
void expect_in_order(const std::string& text, const std::vector<std::string>& pieces) {
  size_t at = 0;
  for (const std::string& piece : pieces) {
    size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: [" << piece << "]\nin:\n" << text;
    at = found + piece.size();
  }
}

class FamilyRun : public testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(dir.file("configfile").c_str(), 0755);
    put("configfile/Illumina.550k.pfb", kMap);
    put("share.txt", kShare);
    put("f.txt", std::string(kHeader) + kFather);
    put("m.txt", std::string(kHeader) + kMother);
    put("c1.txt", std::string(kHeader) + kChild1);
    put("c2.txt", std::string(kHeader) + kChild2);
    put("noisy.txt", std::string(kHeader) + kNoisy);
    put("list.txt", "f.txt F\nm.txt M\nc1.txt C1\nc2.txt C2");  // no final line break
    put("para.txt", kParameters);
  }
  void put(const std::string& name, const std::string& text) { testutil::write_file(dir.file(name), text); }
  std::string get(const std::string& name) { return testutil::read_file(dir.file(name)); }
  bool exists(const std::string& name) { return testutil::file_exists(dir.file(name)); }

  testutil::RunResult trelvo(const std::vector<std::string>& extra,
                             const std::string& list = "list.txt") {
    std::vector<std::string> args = {"-share", "share.txt", "-filelist", list,
                                     "-parafile", "para.txt", "-outfile", "out.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    testutil::RunResult r = testutil::run(program, args, dir.path());
    r.err = without_times(r.err);
    return r;
  }
  std::string program = TRELVO_BIN;

  // The normalised Log R Ratios of the samples, loaded in file-list order
  // through the library, as the raw LRR matrix file of chromosome c writes
  // them; a sample given as "" is a column of -1000.
  std::string expected_lrr(int c, const std::vector<std::string>& samples) {
    Intensity in;
    in.InitialIntensity();
    testing::internal::CaptureStderr();
    in.readMAPFile(dir.file("configfile/Illumina.550k.pfb"));
    std::vector<std::vector<double>> columns;
    for (const std::string& s : samples) {
      std::vector<double> column(in.ChrMarkerNum[c], -1000);
      if (!s.empty()) {
        in.readINTFileAllChr(dir.file(s));
        in.Normalization_Single_lasso_RS_CNV();
        for (int i = 0; i < in.ChrMarkerNum[c]; ++i) column[i] = in.LRR[in.ChrStart[c] + i];
      }
      columns.push_back(column);
    }
    testing::internal::GetCapturedStderr();
    std::string text;
    char value[64];
    for (int i = 0; i < in.ChrMarkerNum[c]; ++i) {
      for (const std::vector<double>& column : columns) {
        std::snprintf(value, sizeof value, "%g ", column[i]);
        text += value;
      }
      text += "\n";
    }
    return text;
  }

  // The closing of a run that reached its end: saved results once the
  // calling step makes calls; until then the run must not claim any.
  void expect_closing(const testutil::RunResult& r) {
    EXPECT_EQ(r.status, 0);
    expect_in_order(r.err, {"\n\nCNV results saved to file: out.txt\t\t...Total Time: #s.\n\n"});
  }

  testutil::TempDir dir;
};

const std::string kChr1Baf =  // by hand: rows rs1 cn2 rs3 rs4, columns F M C1 C2
    "0.5 0 0.5 1 \n"
    "0 0 0 0 \n"
    "1 0.5 0.5 0 \n"
    "0.5 1 0 0.5 \n";  // C1's rs4 is NaN: missing, so its BAF is 0

TEST_F(FamilyRun, LoadsTheFamilyAndWritesTheRawMatrices) {
  testutil::RunResult r = trelvo({});
  const std::string map = "./configfile/Illumina.550k.pfb";
  expect_in_order(r.err, {
      "Using Default Platform: Illumina 550k.\n\nCalling CNV on all chromosomes.\n",
      "\n0 1 1000000 " + map + " share.txt list.txt 0 0 0.001 8 para.txt out.txt",
      "\n " + std::string(ORVANE_BIN) + " -map " + map + " -sha share.txt -out share.txt.SHTemp\n",
      "\nChromosome 1\t4 SNPs\t \nChromosome 2\t3 SNPs\t \nChromosome 3\t1 SNPs\t ",
      "\nBuild Hash Table of Probes Time: #s.\n",
      "\nReading File:... 1 ... f.txt\nMedian: RS ", "\t...Done. Time: #s.\n",
      "\nReading File:... 2 ... m.txt\nMedian: RS ", "\t...Done. Time: #s.\n",
      "\nReading File:... 3 ... c1.txt\nMedian: RS ", "\t...Done. Time: #s.\n",
      "\nReading File:... 4 ... c2.txt\nMedian: RS ", "\t...Done. Time: #s.\n",
      "\nCall CNV:...  1", " 2", " 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22\t...Done. Time: #s.",
  });
  EXPECT_EQ(r.err.find("Reading File:... 5"), std::string::npos);
  expect_closing(r);

  EXPECT_EQ(get("share.txt.SHTemp"), "1 1 4 1 2 3 4 1 3 1 4\n2 1 3 1 2 3 4 2 3 2 4\n");
  EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.1.txt"), kChr1Baf);
  EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.2.txt"), "0 0.5 1 0.5 \n0.5 0 0.5 1 \n1 0.5 0 0.5 \n");
  const std::vector<std::string> family = {"f.txt", "m.txt", "c1.txt", "c2.txt"};
  EXPECT_EQ(get("Family_LRR.Raw.list.txt.Chr.1.txt"), expected_lrr(1, family));
  EXPECT_EQ(get("Family_LRR.Raw.list.txt.Chr.2.txt"), expected_lrr(2, family));
  // No share row on chromosome 3: announced, but nothing written for it.
  EXPECT_FALSE(exists("Family_LRR.Raw.list.txt.Chr.3.txt"));
  EXPECT_FALSE(exists("Family_BAF.Raw.list.txt.Chr.3.txt"));
}

TEST_F(FamilyRun, SubjectRangeDecidesColumns) {
  {
    // The first record is counted but not loaded: column 0 stays missing.
    testutil::RunResult r = trelvo({"-sta", "2"});
    EXPECT_EQ(r.err.find("Reading File:... 1 "), std::string::npos);
    expect_in_order(r.err, {"\nReading File:... 2 ... m.txt", "\nReading File:... 4 ... c2.txt"});
    EXPECT_EQ(get("Family_LRR.Raw.list.txt.Chr.1.txt"),
              expected_lrr(1, {"", "m.txt", "c1.txt", "c2.txt"}));
    EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.2.txt"),
              "-1000 0.5 1 0.5 \n-1000 0 0.5 1 \n-1000 0.5 0 0.5 \n");
    expect_closing(r);
  }
  {
    // Only the first two records: the raw files hold two columns.
    testutil::RunResult r = trelvo({"-end", "2"});
    EXPECT_EQ(r.err.find("Reading File:... 3"), std::string::npos);
    EXPECT_EQ(get("Family_LRR.Raw.list.txt.Chr.1.txt"), expected_lrr(1, {"f.txt", "m.txt"}));
    EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.1.txt"), "0.5 0 \n0 0 \n1 0.5 \n0.5 1 \n");
    expect_closing(r);
  }
}

TEST_F(FamilyRun, MissingAndNoisySamplesKeepTheirColumnsMissing) {
  put("list.txt", "f.txt F\nabsent.txt M\nnoisy.txt C1\nc2.txt C2\n");
  testutil::RunResult r = trelvo({});
  expect_in_order(r.err, {
      "\nReading File:... 2 ... absent.txt\t\t intensity data missing.\t...Done. Time: #s.\n",
      "\nReading File:... 3 ... noisy.txt\nMedian: RS ",
      " Data quality is bad.\n This sample is ignored.\t...Done. Time: #s.\n",
      "\nReading File:... 4 ... c2.txt",
  });
  EXPECT_EQ(get("Family_LRR.Raw.list.txt.Chr.1.txt"), expected_lrr(1, {"f.txt", "", "", "c2.txt"}));
  EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.1.txt"),
            "0.5 -1000 -1000 1 \n0 -1000 -1000 0 \n1 -1000 -1000 0 \n0.5 -1000 -1000 0.5 \n");
  expect_closing(r);

  // A folder opens but cannot be read: no data, and the column stays
  // missing rather than repeating the sample before it.
  ::mkdir(dir.file("folder").c_str(), 0755);
  put("list.txt", "f.txt F\nfolder M\nc1.txt C1\nc2.txt C2\n");
  r = trelvo({});
  expect_in_order(r.err, {"\nReading File:... 2 ... folder\t\t intensity data missing.\t...Done. Time: #s.\n"});
  EXPECT_EQ(get("Family_LRR.Raw.list.txt.Chr.2.txt"), expected_lrr(2, {"f.txt", "", "c1.txt", "c2.txt"}));
  expect_closing(r);
}

TEST_F(FamilyRun, APathWithoutSampleIdIsNoRecord) {
  put("list.txt", "f.txt F\nm.txt M\nc1.txt C1\nc2.txt\n");
  testutil::RunResult r = trelvo({});
  expect_in_order(r.err, {"Intensity list file list.txt, line 4: \"c2.txt\" has no sample ID; it is not used.\n",
                          "\nReading File:... 3 ... c1.txt"});
  EXPECT_EQ(r.err.find("Reading File:... 4"), std::string::npos);
  EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.1.txt"), "0.5 0 0.5 \n0 0 0 \n1 0.5 0.5 \n0.5 1 0 \n");
  expect_closing(r);
}

TEST_F(FamilyRun, ChromosomeChoice) {
  {
    testutil::RunResult r = trelvo({"-chrid", "2"});
    expect_in_order(r.err, {"\nCalling CNV on chromosomes 2.\n", "\nCall CNV:...  2\t...Done."});
    EXPECT_FALSE(exists("Family_LRR.Raw.list.txt.Chr.1.txt"));
    EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.2.txt"), "0 0.5 1 0.5 \n0.5 0 0.5 1 \n1 0.5 0 0.5 \n");
    expect_closing(r);
  }
  {
    // Chromosome 23: every sample is read, nothing is called, and the lines
    // of an earlier run do not survive in the output file.
    put("out.txt", "stale line of an earlier run\n");
    testutil::RunResult r = trelvo({"-chrid", "23"});
    EXPECT_EQ(get("out.txt"), "");
    expect_in_order(r.err, {"\nReading File:... 4 ... c2.txt", "\nCall CNV:... \t...Done. Time: #s."});
    EXPECT_FALSE(exists("Family_LRR.Raw.list.txt.Chr.1.txt"));
    expect_closing(r);
  }
}

TEST_F(FamilyRun, RawMatrixFilesThatCannotBeWrittenFailTheRun) {
  ::mkdir(dir.file("lists").c_str(), 0755);
  put("lists/fam.txt", "f.txt F\nm.txt M\nc1.txt C1\nc2.txt C2\n");
  testutil::RunResult r = trelvo({}, "lists/fam.txt");
  expect_in_order(r.err, {
      "\nRaw family matrix file Family_LRR.Raw.lists/fam.txt.Chr.1.txt could not be written.\n",
      "\nRaw family matrix file Family_BAF.Raw.lists/fam.txt.Chr.1.txt could not be written.\n",
      " 2\nRaw family matrix file Family_LRR.Raw.lists/fam.txt.Chr.2.txt could not be written.\n",
      "\n\nThe run ended with errors; see the messages above.\t\t...Total Time: #s.\n\n",
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("CNV results saved"), std::string::npos);

  // Where the folder exists, the files land in it.
  ::mkdir(dir.file("Family_LRR.Raw.lists").c_str(), 0755);
  ::mkdir(dir.file("Family_BAF.Raw.lists").c_str(), 0755);
  r = trelvo({}, "lists/fam.txt");
  EXPECT_EQ(r.err.find("could not be written"), std::string::npos);
  EXPECT_EQ(get("Family_BAF.Raw.lists/fam.txt.Chr.1.txt"), kChr1Baf);
  expect_closing(r);
}

struct StopCase {
  const char* label;
  std::string list_text;       // file list.txt
  std::string share_text;      // share.txt; "" for none
  std::vector<std::string> extra;
  std::vector<std::string> messages;
};

TEST_F(FamilyRun, JobsThatStopEarlyEndWithStatus1) {
  const std::string stop = "\n\nThe run ended with errors; see the messages above.\t\t...Total Time: #s.\n\n";
  const std::string converted = "share list share.txt was not converted.\n";
  const std::vector<StopCase> cases = {
      {"more records than members", "f.txt F\nm.txt M\nc1.txt C1\nc2.txt C2\nf.txt F2\n", kShare, {},
       {"\nIntensity list file  list.txt  names 5 family members to place, but share file  "
        "share.txt.SHTemp  has label pairs for only 4; both must list the same members.\n", stop}},
      {"unknown SNP in the share list", "f.txt F\n", "1\trs1 rs99 \t 1 2 \n", {},
       {"orvane: share list share.txt, line 1: SNP rs99 is not in marker map ./configfile/Illumina.550k.pfb\n",
        "\nThe share-conversion tool " + std::string(ORVANE_BIN) + " ended with status 1; " + converted, stop}},
      {"no share list", "f.txt F\n", "", {},
       {"orvane: share list share.txt could not be opened\n", converted, stop}},
      {"marker map missing", "f.txt F\n", kShare, {"-platform", "1"},
       {"orvane: MAP file ./configfile/Illumina.610k.pfb could not be opened\n", converted, stop}},
      {"file list missing", "", kShare, {"-filelist", "nolist.txt"},
       {"\nBuild Hash Table of Probes Time: #s.\nIntensity list file  nolist.txt  could not be opened\n", stop}},
  };
  for (const StopCase& c : cases) {
    put("list.txt", c.list_text);
    std::remove(dir.file("share.txt").c_str());
    if (!c.share_text.empty()) put("share.txt", c.share_text);
    // A share index file of an earlier run is removed, never used.
    put("share.txt.SHTemp", "1 1 4 1 2 3 4 1 3 1 4\n");
    testutil::RunResult r = trelvo(c.extra);
    EXPECT_EQ(r.status, 1) << c.label;
    expect_in_order(r.err, c.messages);
    EXPECT_EQ(r.err.find("Reading File"), std::string::npos) << c.label;
    EXPECT_EQ(r.err.find("CNV results saved"), std::string::npos) << c.label;
    EXPECT_FALSE(exists("Family_LRR.Raw.list.txt.Chr.1.txt")) << c.label;
    if (c.share_text != kShare) {
      EXPECT_FALSE(exists("share.txt.SHTemp")) << c.label;
    }
  }
}

TEST_F(FamilyRun, WithoutAnOrvaneBesideTrelvoTheWorkingDirectorysIsRun) {
  testutil::TempDir tools;
  program = tools.file("trelvo");
  testutil::write_file(program, testutil::read_file(TRELVO_BIN));
  ::chmod(program.c_str(), 0755);
  struct Case {
    const char* label;
    bool local;  // an orvane in the working directory
    std::string message;
  };
  const std::vector<Case> cases = {
      {"in the working directory", true,
       "\n ./orvane -map ./configfile/Illumina.550k.pfb -sha share.txt -out share.txt.SHTemp\n"},
      {"nowhere", false,
       "\nThe share-conversion tool orvane was not found (looked for " + tools.file("orvane") +
           " and ./orvane).\n"},
  };
  for (const Case& c : cases) {
    std::remove(dir.file("orvane").c_str());
    if (c.local) {
      put("orvane", "#!/bin/sh\necho '1 1 4 1 2 3 4 1 3 1 4' > \"$6\"\n");
      ::chmod(dir.file("orvane").c_str(), 0755);
    }
    testutil::RunResult r = trelvo({});
    expect_in_order(r.err, {c.message});
    EXPECT_EQ(r.status, c.local ? 0 : 1) << c.label;
  }
}

TEST_F(FamilyRun, TheOrvaneBesideTrelvoIsRun) {
  // A copy of trelvo with a stand-in beside it that writes a given share
  // index file to its sixth argument. An orvane left in the working
  // directory is not run while there is one beside trelvo.
  testutil::TempDir tools;
  program = tools.file("trelvo");
  testutil::write_file(program, testutil::read_file(TRELVO_BIN));
  ::chmod(program.c_str(), 0755);
  put("orvane", "#!/bin/sh\necho stale orvane >&2\nexit 3\n");
  ::chmod(dir.file("orvane").c_str(), 0755);
  const std::string stand_in = tools.file("orvane");
  const std::string started =
      "\n " + stand_in + " -map ./configfile/Illumina.550k.pfb -sha share.txt -out share.txt.SHTemp\n";
  struct Case {
    const char* label;
    std::string index;  // "" for a stand-in that ends well but writes nothing
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"good index", "1 1 4 1 2 3 4 1 3 1 4", -1, ""},
      {"no share index left behind", "", 1,
       started + "Share file  share.txt.SHTemp  could not be opened\n"
       "\n\nThe run ended with errors; see the messages above.\t\t...Total Time: #s.\n\n"},
      {"marker beyond the chromosome", "1 2 5 1 2 3 4 1 3 1 4", 1,
       "\nChromosome 1, share row 1 (markers 2 to 5): last marker 5 lies outside the chromosome's "
       "markers 1..4; the row is skipped.\n"},
      {"columns not in pairs", "1 1 4 1 2 3 4 1 3 1", 1,
       "\nShare file  share.txt.SHTemp  has 10 columns; it needs the chromosome, the first and last "
       "marker and two labels per member (5, 7, 9, ... columns).\n"},
      {"label outside 1..4", "1 1 4 1 2 3 4 1 3 1 4\n2 1 3 1 2 3 4 1 3 5 4", 1,
       "\nChromosome 2, share row 1 (markers 1 to 3): label 5 of member 4 lies outside 1..4; the row "
       "is skipped.\n"},
      {"one member", "1 1 4 1 2", 1,
       "\nShare file  share.txt.SHTemp  has label pairs for 1 member(s); a family here is a father, "
       "a mother and at most 9 children.\n"},
      {"ten children", "1 1 4 1 2 3 4 1 3 1 3 1 3 1 3 1 3 1 3 1 3 1 3 1 3 1 3", 1,
       "\nShare file  share.txt.SHTemp  has label pairs for 12 member(s); a family here is a father, "
       "a mother and at most 9 children.\n"},
  };
  for (const Case& c : cases) {
    testutil::write_file(stand_in, c.index.empty() ? std::string("#!/bin/sh\nexit 0\n")
                                                   : "#!/bin/sh\necho '" + c.index + "' > \"$6\"\n");
    // A share index file of an earlier run must not stand in for this one.
    put("share.txt.SHTemp", "1 1 4 1 2 3 4 1 3 1 4\n");
    ::chmod(stand_in.c_str(), 0755);
    testutil::RunResult r = trelvo({});
    expect_in_order(r.err, {started});
    EXPECT_EQ(r.err.find("stale orvane"), std::string::npos) << c.label;
    if (c.status < 0) {
      expect_closing(r);
      EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.1.txt"), kChr1Baf);
    } else {
      EXPECT_EQ(r.status, c.status) << c.label;
      expect_in_order(r.err, {c.message});
      EXPECT_EQ(r.err.find("CNV results saved"), std::string::npos) << c.label;
      if (c.message.find("the row is skipped") != std::string::npos) {
        // A bad row is skipped by the calling step; the rest of the run goes
        // on and its end says that it is incomplete.
        expect_in_order(r.err, {"\nReading File:... 1 ... ",
                                "\n\nThe run ended with errors; see the messages above."});
      } else {
        EXPECT_EQ(r.err.find("Reading File"), std::string::npos) << c.label;
      }
    }
  }
}

}  // namespace
