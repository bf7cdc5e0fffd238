// orvane and trelvo number the markers of a chromosome through one reader:
// the share index file orvane writes must name the very markers trelvo's
// marker map holds at those indices.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MarkerMapView.h"
#include "test_util.h"

namespace {

TEST(OrvaneAgreement, NumbersMarkersExactlyAsTrelvoDoes) {
  testutil::TempDir dir;
  // A title line, skipped probes, other chromosomes in between, chr names, a
  // name given twice (the last record counts), markers out of position
  // order, CRLF and no final line break.
  const std::string map =
      "Name Chr Position PFB\r\n"
      "rs10 5 300 0.5\r\n"
      "rs11 chr6 100 0.5\r\n"
      "kgp12 5 150 0.5\r\n"
      "rs13 5 200 abc\r\n"
      "cnv14 5 250 2\r\n"
      "rs18 X 250 0.5\r\n"
      "rs10 5 100 0.5\r\n"
      "rs15 5 400\r\n"
      "rs16 6 200 0.5\r\n"
      "rs17 5 50 0.1";
  testutil::write_file(dir.file("tricky.pfb"), map);
  testutil::write_file(dir.file("share.txt"),
                       "5 rs17 rs17 1 2\n5 rs10 cnv14 1 2\nchr6 rs11 rs16 1 2\n");
  testutil::RunResult r = testutil::run(
      ORVANE_BIN, {"-map", "tricky.pfb", "-sha", "share.txt", "-out", "idx.txt"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;

  MarkerMapView in;
  in.InitialIntensity();
  testing::internal::CaptureStderr();
  ASSERT_EQ(in.readMAPFile(dir.file("tricky.pfb")), 0);
  testing::internal::GetCapturedStderr();
  // By hand: chromosome 5 sorted by position is rs17 (50), rs10 (100), cnv14
  // (250), rs10 (300); the name rs10 takes its last record in file order,
  // the one at 100. Chromosome 6: rs11, rs16.
  ASSERT_EQ(in.ChrMarkerNum[5], 4);
  EXPECT_EQ(in.MarkerName[5][0], "rs17");
  EXPECT_EQ(in.MarkerName[5][3], "rs10");
  auto one_based = [&](const char* name) {
    int index = -1;
    EXPECT_NE(in.FindMarker(name, std::strlen(name), index), 0) << name;
    return std::to_string(index + 1);
  };
  EXPECT_EQ(one_based("rs10"), "2");
  EXPECT_EQ(testutil::read_file(dir.file("idx.txt")), "5 1 1 1 2\n5 2 3 1 2\n6 1 2 1 2\n");
  EXPECT_EQ(testutil::read_file(dir.file("idx.txt")),
            "5 " + one_based("rs17") + " " + one_based("rs17") + " 1 2\n" +
            "5 " + one_based("rs10") + " " + one_based("cnv14") + " 1 2\n" +
            "6 " + one_based("rs11") + " " + one_based("rs16") + " 1 2\n");
}

}  // namespace
