// The family calling driver, run as the built trelvo (with the built orvane)
// in a scratch working directory holding a marker map, a family of four and
// its share list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "MarkerMapView.h"
#include "SampleLoader.h"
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

  // Runs from now on a copy of trelvo with the given script beside it as its
  // orvane (trelvo runs the orvane of its own folder).
  void use_stand_in_orvane(const std::string& script) {
    program = stand_in_dir.file("trelvo");
    testutil::write_file(program, testutil::read_file(TRELVO_BIN));
    ::chmod(program.c_str(), 0755);
    testutil::write_file(stand_in_dir.file("orvane"), script);
    ::chmod(stand_in_dir.file("orvane").c_str(), 0755);
  }
  testutil::TempDir stand_in_dir;

  // The normalised Log R Ratios of the samples, loaded in file-list order
  // through the library, as the raw LRR matrix file of chromosome c writes
  // them; a sample given as "" is a column of -1000.
  std::string expected_lrr(int c, const std::vector<std::string>& samples) {
    MarkerMapView map;
    SampleLoader in(map);
    map.InitialIntensity();
    testing::internal::CaptureStderr();
    map.readMAPFile(dir.file("configfile/Illumina.550k.pfb"));
    std::vector<std::vector<double>> columns;
    for (const std::string& s : samples) {
      std::vector<double> column(map.ChrMarkerNum[c], -1000);
      if (!s.empty()) {
        in.readINTFileAllChr(dir.file(s));
        in.Normalization_Single_lasso_RS_CNV();
        for (int i = 0; i < map.ChrMarkerNum[c]; ++i) column[i] = in.LRR[map.ChrStart[c] + i];
      }
      columns.push_back(column);
    }
    testing::internal::GetCapturedStderr();
    std::string text;
    char value[64];
    for (int i = 0; i < map.ChrMarkerNum[c]; ++i) {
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

TEST_F(FamilyRun, AFileListLineOfOtherThanTwoWordsStopsTheRun) {
  const std::string stop = "\n\nThe run ended with errors; see the messages above.\t\t...Total Time: #s.\n\n";
  const std::string two = "; each line holds exactly two: the path of the member's intensity file and its sample ID.\n";
  struct Case {
    std::string list;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"f.txt F\nm.txt M\nc1.txt C1\nc2.txt\n", "File list list.txt, line 4: one word" + two},
      // A one-column list would pair each path with the next as its sample ID.
      {"f.txt\nm.txt\nc1.txt\nc2.txt\n", "File list list.txt, line 1: one word" + two},
      {"f.txt F x\nm.txt M\nc1.txt C1\nc2.txt C2\n", "File list list.txt, line 1: more than two words" + two},
  };
  for (const Case& c : cases) {
    put("list.txt", c.list);
    testutil::RunResult r = trelvo({});
    EXPECT_EQ(r.status, 1);
    expect_in_order(r.err, {"\nBuild Hash Table of Probes Time: #s.\n", c.message, stop});
    EXPECT_EQ(r.err.find("Reading File"), std::string::npos);
    EXPECT_FALSE(exists("Family_LRR.Raw.list.txt.Chr.1.txt"));
    EXPECT_FALSE(exists("out.txt"));
    EXPECT_FALSE(exists("out.txt.members.tsv"));
  }
}

TEST_F(FamilyRun, PfbNamesTheMarkerMapAndAllNamesUsesEveryName) {
  // The map elsewhere, unsorted, with a title line, chr names and a kgp
  // marker that the share list names.
  put("vendor.pfb",
      "Name\tChr\tPosition\tPFB\n"
      "rs4\tchr1\t400\t0.3\nrs1\tchr1\t100\t0.5\ncn2\tchr1\t200\t2\nrs3\tchr1\t300\t0.4\n"
      "kgp9\tchr1\t500\t0.5\nrs5\tchr2\t100\t0.5\nrs6\tchr2\t200\t0.5\nrs7\tchr2\t300\t0.6\n"
      "rs8\tchr3\t100\t0.5\nrsX\tX\t5\t0.5\nrsY\tY\t5\t0.5\n");
  std::remove(dir.file("configfile/Illumina.550k.pfb").c_str());
  testutil::RunResult r = trelvo({"-pfb", "vendor.pfb"});
  expect_in_order(r.err, {"Marker map (-pfb): vendor.pfb\n",
                          "\n0 1 1000000 vendor.pfb share.txt list.txt 0 0 0.001 8 para.txt out.txt",
                          " -map vendor.pfb -sha share.txt -out share.txt.SHTemp\n",
                          "MAP file vendor.pfb: 1 marker(s) on chromosomes other than 1 to 22 and X (Y) are not used.\n",
                          "MAP file vendor.pfb: 1 marker(s) whose names begin with neither rs nor cn are "
                          "ignored; -allnames uses them.\n",
                          "MAP file vendor.pfb: the markers of 1 chromosome(s) were not in position order",
                          "\nChromosome 1\t4 SNPs\t \nChromosome 2\t3 SNPs\t \nChromosome 3\t1 SNPs\t "});
  expect_closing(r);
  // Sorted, the map is the one of the other tests: the same raw matrices.
  EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.1.txt"), kChr1Baf);

  // A share list naming the kgp marker needs -allnames, in orvane too.
  put("share.txt", "1\trs1 kgp9 \t 1 2 3 4 1 3 1 4 \n2\trs5 rs7 \t 1 2 3 4 2 3 2 4 \n");
  r = trelvo({"-pfb", "vendor.pfb"});
  EXPECT_EQ(r.status, 1);
  expect_in_order(r.err, {"SNP kgp9 is not in marker map vendor.pfb"});
  r = trelvo({"-pfb", "vendor.pfb", "-allnames"});
  expect_in_order(r.err, {" -map vendor.pfb -sha share.txt -out share.txt.SHTemp -allnames\n",
                          "\nChromosome 1\t5 SNPs\t "});
  expect_closing(r);
  EXPECT_EQ(get("share.txt.SHTemp"), "1 1 5 1 2 3 4 1 3 1 4\n2 1 3 1 2 3 4 2 3 2 4\n");
}

TEST_F(FamilyRun, OneTableOfTheWholeFamilyGivesEachMemberItsColumns) {
  // The four members' records side by side, titled with the sample IDs.
  const char* members[4] = {kFather, kMother, kChild1, kChild2};
  const char* ids[4] = {"F", "M", "C1", "C2"};
  std::vector<std::vector<std::string>> rows;
  for (int m = 0; m < 4; ++m) {
    std::vector<std::string> lines;
    std::string text = members[m];
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      std::vector<std::string> words;
      for (size_t a = 0, b; a < lines[i].size(); a = b + 1) {
        b = lines[i].find(' ', a);
        if (b == std::string::npos) b = lines[i].size();
        words.push_back(lines[i].substr(a, b - a));
      }
      if (m == 0) rows.push_back({words[0]});
      rows[i].push_back(words[2]);  // LRR
      rows[i].push_back(words[1]);  // BAF
    }
  }
  std::string table = "Name";
  for (const char* id : ids) table += std::string("\t") + id + ".Log R Ratio\t" + id + ".B Allele Freq";
  table += "\n";
  for (const std::vector<std::string>& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) table += (i ? "\t" : "") + row[i];
    table += "\n";
  }
  put("table.txt", table);
  put("list.txt", "table.txt F\ntable.txt M\ntable.txt C1\ntable.txt C2\n");
  testutil::RunResult r = trelvo({});
  expect_in_order(r.err, {"File list list.txt, line 2: intensity file table.txt is named again (first on line 1).\n",
                          "\nReading File:... 2 ... table.txt\nIntensity file table.txt: it has 4 Log R Ratio "
                          "columns, and column 4 (\"M.Log R Ratio\") is used; it has 4 B Allele Freq columns, "
                          "and column 5 (\"M.B Allele Freq\") is used."});
  expect_closing(r);
  EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.1.txt"), kChr1Baf);
  EXPECT_EQ(get("Family_LRR.Raw.list.txt.Chr.1.txt"), expected_lrr(1, {"f.txt", "m.txt", "c1.txt", "c2.txt"}));
}

TEST_F(FamilyRun, AFileOrSampleNamedTwiceIsWarned) {
  put("list.txt", "f.txt F\nm.txt M\nf.txt C1\nc2.txt M\n");
  testutil::RunResult r = trelvo({});
  expect_in_order(r.err, {"File list list.txt, line 3: intensity file f.txt is named again (first on line 1).\n",
                          "File list list.txt, line 4: sample M is named again (first on line 2).\n",
                          "\nReading File:... 1 ... f.txt"});
  expect_closing(r);
}

TEST_F(FamilyRun, MembersFileSaysWhichMembersWereUsed) {
  put("list.txt", "f.txt F\nabsent.txt M\nnoisy.txt C1\nc2.txt C2\n");
  testutil::RunResult r = trelvo({"-end", "3"});
  expect_closing(r);
  const std::string members = get("out.txt.members.tsv");
  // By hand: the father used, the mother's file missing, the first child too
  // noisy (set aside by its noise from neighbouring probes), the second child
  // outside -end. The quality figures are checked in test_sample_quality;
  // here, that each member has them when it was read and "." when not.
  const std::string title =
      "sample\tstatus\tsnp_lrr_spread\tsnp_lrr_dlrs\tset_aside_by\tlrr_mean\tlrr_sd\tbaf_mean\t"
      "baf_sd\tbaf_drift\twf\tgcwf\tcalls\tqc\n";
  // Measured: lrr_mean to baf_drift; too few markers for a WF, and no GC
  // model for a GCWF.
  const std::string figures = "(\t-?[0-9.e-]+){5}(\t\\.){2}";
  const std::string none = "(\t\\.){7}";
  const std::regex expected(
      title +
      "F\tused\t0\\.[0-9]+\t[0-9.]+\t\\." + figures + "\t0\tpass\n"
      "M\tmissing_file\t\\.\t\\.\t\\." + none + "\t0\t\\.\n"
      "C1\tbad_quality\t[0-9.]+\t[0-9.]+\tsnp_lrr_dlrs" + figures + "\t0\t[a-z_,]+\n"
      "C2\toutside_range\t\\.\t\\.\t\\." + none + "\t0\t\\.\n");
  EXPECT_TRUE(std::regex_match(members, expected)) << members;
  // The father's figures by hand. Measured LRR 0.05 0.1 -0.05 0.02 0.03
  // -0.02 0.01 0: mean 0.0175, squared deviations summing to 0.01435, over 7:
  // SD 0.0452769. SNP-probe differences within chromosomes 0.1 0.07 | 0.05
  // 0.03: median 0.06, times 1.4826 / sqrt(2): 0.0629014. Heterozygous BAF
  // 0.5 four times; no BAF between the clusters; no call.
  expect_in_order(members, {"\nF\tused\t0.0227303\t0.0629014\t.\t0.0175\t0.0452769\t0.5\t0\t0\t.\t.\t0\tpass\n"});

  put("c1.txt", "Name\tLog R Ratio\nrs1\t0.1\n");
  put("c2.txt", "Name\tLRR\tBAF\nkgp1\t0.1\t0.5\n");
  put("list.txt", "f.txt F\nm.txt M\nc1.txt C1\nc2.txt C2\n");
  r = trelvo({"-sta", "2"});
  expect_closing(r);
  expect_in_order(r.err, {"\nReading File:... 3 ... c1.txt\nIntensity file c1.txt: its title line names no "
                          "B Allele Freq column",
                          "\nReading File:... 4 ... c2.txt\nIntensity file c2.txt: none of its 1 records names "
                          "a marker of the marker map (the first names: kgp1)."});
  EXPECT_TRUE(std::regex_match(get("out.txt.members.tsv"),
                               std::regex(title +
                                          "F\toutside_range\t\\.\t\\.\t\\." + none + "\t0\t\\.\n"
                                          "M\tused\t0\\.[0-9]+\t[0-9.]+\t\\." + figures + "\t0\tpass\n"
                                          "C1\tmissing_columns\t\\.\t\\.\t\\." + none + "\t0\t\\.\n"
                                          "C2\tno_marker_found\t\\.\t\\.\t\\." + none + "\t0\t\\.\n")))
      << get("out.txt.members.tsv");

  // Judged by the old gate, the noisy child is set aside by its spread.
  put("list.txt", "f.txt F\nabsent.txt M\nnoisy.txt C1\nc2.txt C2\n");
  r = trelvo({"-spreadgate"});
  expect_closing(r);
  expect_in_order(get("out.txt.members.tsv"), {"\nC1\tbad_quality\t", "\tsnp_lrr_spread\t"});
}

TEST_F(FamilyRun, NoMemberWithUsableDataStopsTheRun) {
  put("list.txt", "absent.txt F\nnoisy.txt M\nc1.txt C1\nc2.txt C2\n");
  testutil::RunResult r = trelvo({"-end", "2"});
  EXPECT_EQ(r.status, 1);
  expect_in_order(r.err, {" Data quality is bad.",
                          "\nNo member of the family has usable data (see the messages above), so no CNV "
                          "can be called.\n",
                          "\n\nThe run ended with errors"});
  EXPECT_FALSE(exists("out.txt"));
  EXPECT_FALSE(exists("Family_LRR.Raw.list.txt.Chr.1.txt"));
}

TEST_F(FamilyRun, NoShareRowThatFitsStopsTheRun) {
  const std::string stop = "\n\nThe run ended with errors; see the messages above.";
  // Chromosome 3 has a marker but no share row; 23 is never a share row's.
  for (const char* chromosome : {"3", "23"}) {
    testutil::RunResult r = trelvo({"-chrid", chromosome});
    EXPECT_EQ(r.status, 1);
    expect_in_order(r.err, {"\nNo share row fits this run, so no CNV can be called: share file  "
                            "share.txt.SHTemp  has rows for chromosome(s) 1, 2, but the run calls "
                            "chromosome " + std::string(chromosome) + " (-chrid).\n", stop});
    EXPECT_EQ(r.err.find("Reading File"), std::string::npos);
  }
  // Rows only for a chromosome the map lacks (a stand-in orvane writes them).
  use_stand_in_orvane("#!/bin/sh\necho '4 1 1 1 2 3 4 1 3 1 4' > \"$6\"\n");
  testutil::RunResult r = trelvo({});
  EXPECT_EQ(r.status, 1);
  expect_in_order(r.err, {"has rows for chromosome(s) 4, none of which has markers in MAP file "
                          "./configfile/Illumina.550k.pfb.\n", stop});
}

TEST_F(FamilyRun, AParameterFileAtFaultStopsTheRunBeforeAnySampleIsLoaded) {
  struct Case {
    std::vector<std::string> extra;
    std::string out;  // standard output
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"-parafile", "absent.txt"}, "Can't open absent.txt for reading.\n", ""},
      {{"-parafile", ""}, "Can't open  for reading.\n", ""},
      {{"-parafile", "falling.txt"}, "",
       "\nParameter file falling.txt: row 1: the LRR mean of copy number 3 (-0.6) is not above that of "
       "copy number 2 (0); the means must rise with copy number.\n"},
      {{"-parafile", "zero.txt"}, "",
       "\nParameter file zero.txt: row 2, value 1: LRR standard deviation 0 is not a positive finite number.\n"},
  };
  put("falling.txt", "-3.5 -0.6 0 -0.6 0.55\n0.5 0.25 0.2 0.2 0.25\n0.03 0.05 0.05 0.05 0.05\n");
  put("zero.txt", "-3.5 -0.6 0 0.3 0.55\n0 0.25 0.2 0.2 0.25\n0.03 0.05 0.05 0.05 0.05\n");
  for (const Case& c : cases) {
    testutil::RunResult r = trelvo(c.extra);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    if (!c.err.empty()) expect_in_order(r.err, {c.err});
    EXPECT_EQ(r.err.find("Reading File"), std::string::npos);
    EXPECT_FALSE(exists("out.txt"));
  }
}

TEST_F(FamilyRun, ChromosomeChoice) {
  {
    testutil::RunResult r = trelvo({"-chrid", "2"});
    expect_in_order(r.err, {"\nCalling CNV on chromosomes 2.\n", "\nCall CNV:...  2\t...Done."});
    EXPECT_FALSE(exists("Family_LRR.Raw.list.txt.Chr.1.txt"));
    EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.2.txt"), "0 0.5 1 0.5 \n0.5 0 0.5 1 \n1 0.5 0 0.5 \n");
    expect_closing(r);
  }
  // -chrid 23, where no share row can lie, is a run that calls nothing: see
  // NoShareRowThatFitsStopsTheRun.
}

TEST_F(FamilyRun, RawMatrixFilesTakeTheFileListsOwnName) {
  // A file list given with a folder names the raw matrices by its base name,
  // in the working directory.
  ::mkdir(dir.file("lists").c_str(), 0755);
  put("lists/fam.txt", "f.txt F\nm.txt M\nc1.txt C1\nc2.txt C2\n");
  testutil::RunResult r = trelvo({}, "lists/fam.txt");
  EXPECT_EQ(r.err.find("could not be written"), std::string::npos) << r.err;
  EXPECT_EQ(get("Family_BAF.Raw.fam.txt.Chr.1.txt"), kChr1Baf);
  EXPECT_TRUE(exists("Family_LRR.Raw.fam.txt.Chr.2.txt"));
  expect_closing(r);
}

TEST_F(FamilyRun, RawMatrixFilesThatCannotBeWrittenFailTheRun) {
  // A folder where a raw matrix file should go.
  ::mkdir(dir.file("Family_LRR.Raw.list.txt.Chr.1.txt").c_str(), 0755);
  testutil::RunResult r = trelvo({});
  expect_in_order(r.err, {
      "\nRaw family matrix file Family_LRR.Raw.list.txt.Chr.1.txt could not be written.\n",
      "\n\nThe run ended with errors; see the messages above.\t\t...Total Time: #s.\n\n",
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("CNV results saved"), std::string::npos);
  // The other files are written, and the chromosome is still called.
  EXPECT_EQ(get("Family_BAF.Raw.list.txt.Chr.1.txt"), kChr1Baf);
  EXPECT_TRUE(exists("Family_LRR.Raw.list.txt.Chr.2.txt"));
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
    // The marker map is read while orvane runs; when orvane fails, what the
    // map gave says nothing, as the map is not read after a failed orvane.
    if (c.messages.size() > 1 && c.messages[c.messages.size() - 2].find(converted) != std::string::npos) {
      EXPECT_EQ(r.err.find("\nChromosome 1\t"), std::string::npos) << c.label;
      EXPECT_EQ(r.err.find("\nMAP file"), std::string::npos) << c.label;
      EXPECT_EQ(r.err.find("Build Hash Table"), std::string::npos) << c.label;
    }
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
       "\nShare file  share.txt.SHTemp, line 2: child 2 has the labels 5 4, not one paternal (1 or 2) "
       "and one maternal (3 or 4); the row is skipped.\n"},
      {"founders not 1 2 3 4", "1 1 4 1 2 3 4 1 3 1 4\n2 1 3 3 4 1 2 1 3 2 4", 1,
       "\nShare file  share.txt.SHTemp, line 2: the founders' labels are 3 4 1 2, not 1 2 3 4; the row "
       "is skipped.\n"},
      {"a child with both labels from one parent", "1 1 4 1 2 3 4 1 2 1 4", 1,
       "\nShare file  share.txt.SHTemp, line 1: child 1 has the labels 1 2, not one paternal (1 or 2) "
       "and one maternal (3 or 4); the row is skipped.\n"},
      {"overlapping rows", "1 1 4 1 2 3 4 1 3 1 4\n1 3 4 1 2 3 4 1 3 1 4", 1,
       "\nShare file  share.txt.SHTemp: lines 1 and 2 overlap on chromosome 1 (markers 1..4 and 3..4); "
       "every stretch of a chromosome must be given once.\n"},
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


// A family of five members over six chromosomes of 240 markers, twelve share
// rows of 20 markers per chromosome with children's labels that change from
// row to row, inherited and de novo copy-number changes, a member whose file
// is missing or else lacks copy-number probes that the files before it list,
// and a share row with a label outside 1..4: every output of the run, and
// every message in its order, must not depend on the number of threads.
TEST_F(FamilyRun, AnyNumberOfThreadsGivesTheSameFilesAndMessages) {
  const int chromosomes = 6, markers = 240, row = 20;
  std::string map = "Name\tChr\tPosition\tPFB\n", share;
  std::vector<std::string> names;
  unsigned seed = 7;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 10000) / 10000;
  };
  for (int c = 1; c <= chromosomes; ++c) {
    for (int t = 0; t < markers; ++t) {
      const bool cn = t % 9 == 4;
      names.push_back((cn ? "cn" : "rs") + std::to_string(c * 1000 + t));
      map += names.back() + "\t" + std::to_string(c) + "\t" + std::to_string(500 * (t + 1)) + "\t" +
             (cn ? "2" : std::to_string(0.1 + 0.8 * next())) + "\n";
    }
    for (int first = 0; first < markers; first += row) {
      const int r = first / row;
      const std::string labels = r % 3 == 0 ? " 1 2  3 4  1 3  2 4  1 4 "
                                 : r % 3 == 1 ? " 1 2  3 4  1 3  1 4  2 3 "
                                              : " 1 2  3 4  2 3  2 4  1 3 ";
      share += std::to_string(c) + "\t" + names[(c - 1) * markers + first] + " " +
               names[(c - 1) * markers + first + row - 1] + " \t" + labels + "\n";
    }
  }
  put("configfile/Illumina.550k.pfb", map);
  put("share.txt", share);
  for (int member = 0; member < 5; ++member) {
    std::string text = kHeader;
    for (int g = 0; g < chromosomes * markers; ++g) {
      const int t = g % markers;
      // The third child's file lacks the copy-number probes of chromosome 2.
      if (member == 4 && g / markers == 1 && names[g][0] == 'c') continue;
      double lrr = (next() - 0.5) * 0.3, baf = next() < 0.5 ? next() * 0.05 : 0.5 + (next() - 0.5) * 0.1;
      // Father, first child: a deletion; the second child: a de novo gain.
      if ((member == 0 || member == 2) && t >= 50 && t < 75) lrr -= 0.6, baf = next() < 0.5 ? 0 : 1;
      if (member == 3 && t >= 130 && t < 150) lrr += 0.45, baf = next() < 0.5 ? 0.33 : 0.67;
      char line[96];
      std::snprintf(line, sizeof line, "%s\t%.4f\t%.4f\n", names[g].c_str(), baf, lrr);
      text += line;
    }
    put("s" + std::to_string(member) + ".txt", text);
  }
  // Once with the third child's file missing, once with the file that lacks
  // probes; a stand-in orvane gives one row of chromosome 4 a bad label.
  put("list.txt", "s0.txt F\ns1.txt M\ns2.txt C1\ns3.txt C2\nmissing.txt C3\n");
  put("list2.txt", "s0.txt F\ns1.txt M\ns2.txt C1\ns3.txt C2\ns4.txt C3\n");
  use_stand_in_orvane("#!/bin/sh\n" + std::string(ORVANE_BIN) + " \"$@\" && sed -i '40s/ 3 4 / 3 5 /' \"$6\"\n");

  for (const std::string list : {"list.txt", "list2.txt"}) {
    std::map<std::string, std::string> first;
    for (const char* threads : {"1", "2", "4"}) {
      testutil::RunResult r = trelvo({"-threads", threads}, list);
      EXPECT_EQ(r.status, 1) << list << " " << threads;  // the row with label 5 is skipped
      std::map<std::string, std::string> outputs;
      outputs["stderr"] = r.err;
      outputs["calls"] = get("out.txt");
      for (int c = 1; c <= chromosomes; ++c)
        for (const char* kind : {"LRR", "BAF"}) {
          const std::string name = std::string("Family_") + kind + ".Raw." + list + ".Chr." + std::to_string(c) + ".txt";
          outputs[name] = get(name);
          std::remove(dir.file(name).c_str());
        }
      if (first.empty()) {
        first = outputs;
        // What the sequential run wrote: calls for the inherited deletion on
        // every chromosome, the skipped row named once, every member read.
        int lines = 0;
        for (char ch : outputs["calls"]) lines += ch == '\n';
        EXPECT_GE(lines, chromosomes) << outputs["calls"];
        expect_in_order(r.err, {"\nReading File:... 1 ... s0.txt", "\nReading File:... 5 ... ",
                                " 1 2 3", " 4\nShare file  share.txt.SHTemp, line 40: the founders' labels are 1 2 3 5, not "
                                "1 2 3 4; the row is skipped.\n",
                                " 5 6 7 8"});
        // The members' values as the library loads them one after another,
        // each starting from the probe flags of the files before it.
        std::vector<std::string> samples = {"s0.txt", "s1.txt", "s2.txt", "s3.txt",
                                            list == "list.txt" ? "" : "s4.txt"};
        for (int c : {1, 2})
          EXPECT_EQ(outputs["Family_LRR.Raw." + list + ".Chr." + std::to_string(c) + ".txt"],
                    expected_lrr(c, samples)) << list << ", chromosome " << c;
      } else {
        for (const auto& [name, text] : outputs)
          EXPECT_EQ(text, first[name]) << name << " differs with -threads " << threads << " (" << list << ")";
      }
    }
  }
}

}  // namespace
