// Reading one sample's intensity file against the marker map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarkerMapView.h"
#include "SampleLoader.h"
#include "test_util.h"

namespace {

// Global order: rs1, cn2, rs3 (chromosome 1), rs4, cn5 (chromosome 2).
const char* kMap = "rs1 1 100 0.5\ncn2 1 200 2\nrs3 1 300 0.5\nrs4 2 100 0.5\ncn5 2 200 2\n";
const double M = -1000;

// GoogleTest builds a new fixture for each test, so every test starts with its own directory, map
// and unused loader.
class SampleReader : public testing::Test {
 protected:
  void SetUp() override {
    testutil::write_file(dir.file("map.pfb"), kMap);
    map.InitialIntensity();
    testing::internal::CaptureStderr();
    ASSERT_EQ(map.readMAPFile(dir.file("map.pfb")), 0);
    testing::internal::GetCapturedStderr();
  }
  int read(const std::string& text) {
    testutil::write_file(dir.file("sample.txt"), text);
    return in.readINTFileAllChr(dir.file("sample.txt"));
  }
  testutil::TempDir dir;
  MarkerMapView map;
  // The loader is built from map, so map must stay declared above it: members are constructed in
  // declaration order.
  SampleLoader in{map};
};

// One file text and what the loader must hold after it. The three vectors follow the global order
// rs1, cn2, rs3, rs4, cn5, whatever the order of the records. A case that names no status expects
// a successful read.
struct SampleCase {
  const char* label;
  std::string text;
  std::vector<double> lrr;
  std::vector<double> baf;
  std::vector<int> cn_probe;
  int status = kSampleRead;
};

// The three-field layout: a first line that names none of the columns.
TEST_F(SampleReader, RecordsLandAtTheirGlobalIndex) {
  const std::string header = "Probe\tFirst value\tSecond value\n";
  // Field two goes to BAF and field three to LRR: rs4 0.4 0.05 lands at index 3 with BAF 0.4 and
  // LRR 0.05. A NaN makes the whole marker missing, so rs1 0.5 NaN leaves BAF at 0 as well, yet
  // cn2 is still noted as a copy-number probe. In this layout NA counts as 0, so rs4 0.2 NA keeps
  // BAF 0.2 with LRR 0.
  const std::vector<SampleCase> cases = {
      {"header only", header, {M, M, M, M, M}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, kSampleNoMarker},
      {"empty file", "", {M, M, M, M, M}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, kSampleNoMarker},
      {"all records, last without line break",
       header + "rs4 0.4 0.05\nrs1 0.5 0.1\ncn2 0 0.3\nrs3 1 -0.2\ncn5 0.1 0.2",
       {0.1, 0.3, -0.2, 0.05, 0.2}, {0.5, 0, 1, 0.4, 0.1}, {0, 1, 0, 0, 1}},
      {"missing values", header + "rs1 0.5 NaN\nrs3 nan 0.2\nrs4 0.2 NA\n",
       {M, M, M, 0, M}, {0, 0, 0, 0.2, 0}, {0, 0, 0, 0, 0}},
      {"other spellings of not-a-number are missing too",
       header + "rs1 0.5 NAN\nrs3 -nan 0.2\ncn2 0.1 nan(1)\nrs4 0.3 0.4\n",
       {M, M, M, 0.4, M}, {0, 0, 0, 0.3, 0}, {0, 1, 0, 0, 0}},
      {"names the map lacks or does not use",
       header + "rs99 0.5 0.5\nkgp1 0.5 0.5\nRS1 0.5 0.5\nrs1 0.25 -0.5\n",
       {-0.5, M, M, M, M}, {0.25, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"a name given twice keeps its last record", header + "rs3 0.1 0.1\nrs3 0.9 0.7\n",
       {M, M, 0.7, M, M}, {0, 0, 0.9, 0, 0}, {0, 0, 0, 0, 0}},
      {"short lines, blank lines and CRLF",
       header + "rs1 0.5\r\n\r\nrs3\t0.3\t0.4\r\ncn5 0.2 1e-1 extra\r\n",
       {M, M, 0.4, M, 0.1}, {0, 0, 0.3, 0, 0.2}, {0, 0, 0, 0, 1}},
      {"the first line is never a record", "rs1 0.5 0.5\nrs4 0.5 0.25\n",
       {M, M, M, 0.25, M}, {0, 0, 0, 0.5, 0}, {0, 0, 0, 0, 0}},
  };
  for (const SampleCase& c : cases) {
    // Probe kinds outlast a read. Without the reset, the ones set for cn2 and cn5 by the case with
    // all records would fail the next case, which expects zeros.
    in.CNProbe = Vector<int>();  // probe kinds start unknown
    testing::internal::CaptureStderr();
    const int status = read(c.text);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, c.status) << c.label;
    ASSERT_EQ(in.LRR.size(), 5) << c.label;
    ASSERT_EQ(in.BAF.size(), 5) << c.label;
    ASSERT_EQ(in.CNProbe.size(), 5) << c.label;
    for (int g = 0; g < 5; ++g) {
      EXPECT_DOUBLE_EQ(in.LRR[g], c.lrr[g]) << c.label << " at " << g;
      EXPECT_DOUBLE_EQ(in.BAF[g], c.baf[g]) << c.label << " at " << g;
      EXPECT_EQ(in.CNProbe[g], c.cn_probe[g]) << c.label << " at " << g;
    }
  }
}

// The named layout: columns found by title, in any order, with sample
// prefixes, tabs around titles with spaces, CRLF, and values that are not
// numbers making the marker missing.
TEST_F(SampleReader, NamedColumnsAreFoundByTitle) {
  // In the second case the record 0.25, rs3, 7, -0.5 gives index 2 a BAF of 0.25 and an LRR of
  // -0.5. NA makes the marker missing here, unlike in the three-field layout, and so do a lone
  // dash, an empty field and inf. Even then cn2 and cn5 get probe kind 1.
  const std::vector<SampleCase> cases = {
      {"vendor order with sample prefixes",
       "Name\tChr\tPosition\t99HI0698C.GType\t99HI0698C.Log R Ratio\t99HI0698C.B Allele Freq\n"
       "rs4\t2\t100\tAB\t0.05\t0.4\nrs1\t1\t100\tAA\t0.1\t0.5\ncn2\t1\t200\tNC\t0.3\t0\n",
       {0.1, 0.3, M, 0.05, M}, {0.5, 0, 0, 0.4, 0}, {0, 1, 0, 0, 0}},
      {"titles in another order, any case, CRLF",
       "b allele frequency\tSNP NAME\tX\tlog r ratio\r\n0.25\trs3\t7\t-0.5\r\n0.75\tcn5\t1\t0.2\r\n",
       {M, M, -0.5, M, 0.2}, {0, 0, 0.25, 0, 0.75}, {0, 0, 0, 0, 1}},
      {"whitespace-separated short titles", "Name LRR BAF\nrs1 0.1 0.5\nrs3 -0.2 1\n",
       {0.1, M, -0.2, M, M}, {0.5, 0, 1, 0, 0}, {0, 0, 0, 0, 0}},
      {"values that are not numbers are missing",
       "Name\tLog R Ratio\tB Allele Freq\nrs1\tNaN\t0.5\nrs3\tNA\t0.5\nrs4\t-\t0.5\ncn2\t\t0\n"
       "cn5\t0.2\tinf\n",
       {M, M, M, M, M}, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, kSampleRead},
      {"a record line without tabs is split at whitespace",
       "Name\tB Allele Freq\tLog R Ratio\nrs1 0.5 0.1\nrs3\t0.25\t0.2\n",
       {0.1, M, 0.2, M, M}, {0.5, 0, 0.25, 0, 0}, {0, 0, 0, 0, 0}},
      {"LRR column missing", "Name\tB Allele Freq\nrs1\t0.5\n", {M, M, M, M, M}, {0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0}, kSampleColumnsMissing},
      {"BAF column missing", "SNP Name\tChr\tsample.Log R Ratio\nrs1\t1\t0.5\n", {M, M, M, M, M},
       {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, kSampleColumnsMissing},
  };
  for (const SampleCase& c : cases) {
    in.CNProbe = Vector<int>();
    testing::internal::CaptureStderr();
    const int status = read(c.text);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(status, c.status) << c.label << err;
    if (status == kSampleColumnsMissing) {
      EXPECT_NE(err.find("Intensity file " + dir.file("sample.txt") + ": its title line names no "),
                std::string::npos) << err;
    }
    // This runs for the refused files too: they must leave five missing markers, not the 0.1 and
    // 0.2 that the case before them loaded.
    for (int g = 0; g < 5; ++g) {
      EXPECT_DOUBLE_EQ(in.LRR[g], c.lrr[g]) << c.label << " at " << g;
      EXPECT_DOUBLE_EQ(in.BAF[g], c.baf[g]) << c.label << " at " << g;
      EXPECT_EQ(in.CNProbe[g], c.cn_probe[g]) << c.label << " at " << g;
    }
  }
}

TEST_F(SampleReader, ASampleWithoutAnyMarkerOfTheMapIsSaidSo) {
  testing::internal::CaptureStderr();
  // Four records are counted, but the message lists just the first three names, so rs98 must not
  // follow rs99.
  EXPECT_EQ(read("Name\tLog R Ratio\tB Allele Freq\nkgp1\t0.1\t0.5\nexm2\t0.1\t0.5\nrs99\t0\t0\nrs98\t0\t0\n"),
            kSampleNoMarker);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Intensity file " + dir.file("sample.txt") +
                     ": none of its 4 records names a marker of the marker map (the first names: "
                     "kgp1, exm2, rs99)."),
            std::string::npos) << err;
  EXPECT_NE(err.find("-allnames"), std::string::npos);
  EXPECT_NE(err.find("-pfb"), std::string::npos);
}

// One differing position of three stays silent, two of three bring the warning. In the last case
// NA is left out of the comparison, so 250 against 200 and 350 against 300 are two of two.
TEST_F(SampleReader, PositionsOfAnotherBuildAreWarnedOnce) {
  struct Case {
    const char* positions[3];  // of rs1, cn2, rs3 (map: 100, 200, 300)
    bool warned;
  };
  const Case cases[] = {
      {{"100", "200", "300"}, false},
      {{"100", "250", "300"}, false},  // one of three differs
      {{"150", "250", "300"}, true},   // two of three
      {{"NA", "250", "350"}, true},    // a position that is no number is not compared
  };
  for (const Case& c : cases) {
    // All cases share one loader, whose flag would otherwise still be set from the third case and
    // silence the fourth.
    in.BuildWarned = false;
    std::string text = "Name\tChr\tPosition\tLog R Ratio\tB Allele Freq\n";
    const char* names[3] = {"rs1", "cn2", "rs3"};
    for (int i = 0; i < 3; ++i) text += std::string(names[i]) + "\t1\t" + c.positions[i] + "\t0.1\t0.5\n";
    // The same file is read twice with the flag left alone; a warning due in round 0 must not come
    // again in round 1.
    for (int round = 0; round < 2; ++round) {
      testing::internal::CaptureStderr();
      ASSERT_EQ(read(text), kSampleRead);
      const std::string err = testing::internal::GetCapturedStderr();
      const bool says = err.find("may come from different genome builds") != std::string::npos;
      EXPECT_EQ(says, c.warned && round == 0) << c.positions[0] << " " << c.positions[1] << err;
    }
  }
}

TEST_F(SampleReader, AllNamesUsesEveryNameAndTheFrequencyForProbeKinds) {
  testutil::write_file(dir.file("all.pfb"), "rs1 1 100 0.5\nkgp2 1 200 2\nexm3 1 300 0.5\n");
  // A separate map and loader are needed because the fixture's map was already read without
  // AllNames, which is set here before the map file is read.
  MarkerMapView all_map;
  SampleLoader all(all_map);
  all_map.AllNames = true;
  all_map.InitialIntensity();
  testing::internal::CaptureStderr();
  ASSERT_EQ(all_map.readMAPFile(dir.file("all.pfb")), 0);
  testutil::write_file(dir.file("s.txt"), "Name\tLRR\tBAF\nrs1\t0.1\t0.5\nkgp2\t0.2\t2\nexm3\t0.3\t1\n");
  ASSERT_EQ(all.readINTFileAllChr(dir.file("s.txt")), kSampleRead);
  testing::internal::GetCapturedStderr();
  EXPECT_DOUBLE_EQ(all.LRR[1], 0.2);
  EXPECT_DOUBLE_EQ(all.LRR[2], 0.3);
  EXPECT_EQ(all.CNProbe[0], 0);
  EXPECT_EQ(all.CNProbe[1], 1);  // frequency 2
  EXPECT_EQ(all.CNProbe[2], 0);
}

TEST_F(SampleReader, EachSampleStartsMissingButProbeKindsStay) {
  ASSERT_EQ(read("h\nrs1 0.5 0.1\ncn2 0 0.3\n"), 0);
  ASSERT_EQ(read("h\nrs3 0.5 0.2\n"), 0);
  EXPECT_DOUBLE_EQ(in.LRR[0], M);
  EXPECT_DOUBLE_EQ(in.LRR[1], M);
  EXPECT_DOUBLE_EQ(in.LRR[2], 0.2);
  EXPECT_DOUBLE_EQ(in.BAF[0], 0);
  EXPECT_EQ(in.CNProbe[1], 1);  // seen as a copy-number probe in the first sample
}

TEST_F(SampleReader, RecomputesChrStart) {
  map.ChrStart.resize(24, 7);
  testing::internal::CaptureStderr();
  ASSERT_EQ(read("h\n"), kSampleNoMarker);
  testing::internal::GetCapturedStderr();
  // The starts follow from the map: chromosome 1 at 0, chromosome 2 after three markers at 3, and
  // entry 23 at the total of 5, even when the sample has no records.
  EXPECT_EQ(map.ChrStart[1], 0);
  EXPECT_EQ(map.ChrStart[2], 3);
  EXPECT_EQ(map.ChrStart[23], 5);
}

// A failed open must come before any reset: LRR[0] keeps 0.1 from the earlier read, whereas a file
// that opens but holds no records would turn it to -1000.
TEST_F(SampleReader, AnUnreadableFileLeavesTheSampleAsItWas) {
  ASSERT_EQ(read("h\nrs1 0.5 0.1\n"), 0);
  const std::string path = dir.file("absent.txt");
  testing::internal::CaptureStderr();
  EXPECT_EQ(in.readINTFileAllChr(path), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Intensity file " + path + " could not be opened\n");
  EXPECT_DOUBLE_EQ(in.LRR[0], 0.1);
}

}  // namespace
