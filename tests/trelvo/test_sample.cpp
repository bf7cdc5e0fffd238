// Reading one sample's intensity file against the marker map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Intensity.h"
#include "test_util.h"

namespace {

// Global order: rs1, cn2, rs3 (chromosome 1), rs4, cn5 (chromosome 2).
const char* kMap = "rs1 1 100 0.5\ncn2 1 200 2\nrs3 1 300 0.5\nrs4 2 100 0.5\ncn5 2 200 2\n";
const double M = -1000;

class SampleReader : public testing::Test {
 protected:
  void SetUp() override {
    testutil::write_file(dir.file("map.pfb"), kMap);
    in.InitialIntensity();
    testing::internal::CaptureStderr();
    ASSERT_EQ(in.readMAPFile(dir.file("map.pfb")), 0);
    testing::internal::GetCapturedStderr();
  }
  int read(const std::string& text) {
    testutil::write_file(dir.file("sample.txt"), text);
    return in.readINTFileAllChr(dir.file("sample.txt"));
  }
  testutil::TempDir dir;
  Intensity in;
};

struct SampleCase {
  const char* label;
  std::string text;
  std::vector<double> lrr;
  std::vector<double> baf;
  std::vector<int> cn_probe;
};

TEST_F(SampleReader, RecordsLandAtTheirGlobalIndex) {
  const std::string header = "Name\tB Allele Freq\tLog R Ratio\n";
  const std::vector<SampleCase> cases = {
      {"header only", header, {M, M, M, M, M}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"empty file", "", {M, M, M, M, M}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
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
    in.CNProbe = Vector<int>();  // probe kinds start unknown
    ASSERT_EQ(read(c.text), 0) << c.label;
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
  in.ChrStart.resize(24, 7);
  ASSERT_EQ(read("h\n"), 0);
  EXPECT_EQ(in.ChrStart[1], 0);
  EXPECT_EQ(in.ChrStart[2], 3);
  EXPECT_EQ(in.ChrStart[23], 5);
}

TEST_F(SampleReader, AnUnreadableFileLeavesTheSampleAsItWas) {
  ASSERT_EQ(read("h\nrs1 0.5 0.1\n"), 0);
  const std::string path = dir.file("absent.txt");
  testing::internal::CaptureStderr();
  EXPECT_EQ(in.readINTFileAllChr(path), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Intensity file " + path + " could not be opened\n");
  EXPECT_DOUBLE_EQ(in.LRR[0], 0.1);
}

}  // namespace
