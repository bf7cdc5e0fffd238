// A family written by famsim in the plain three-field layout and in the
// vendor layout (named columns in the vendor's order, shuffled records, an
// unsorted marker map with a title line and X, Y, XY, MT rows) must give
// byte-identical calls, share index file and raw family matrices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyData.h"
#include "test_util.h"

namespace {

TEST(LayoutsEndToEnd, PlainAndVendorLayoutsGiveIdenticalCalls) {
  const std::vector<std::string> family = {"--seed", "20240607", "--children", "2", "--chromosomes",
                                           "3", "--markers", "2500", "--spacing", "40000"};
  testutil::TempDir plain, vendor;
  std::string error;
  ASSERT_TRUE(e2e::simulate_and_call(plain.path(), family, error)) << error;
  std::vector<std::string> vendor_args = family;
  vendor_args.push_back("--vendor-layout");
  ASSERT_TRUE(e2e::simulate_and_call(vendor.path(), vendor_args, error)) << error;

  const std::string calls = testutil::read_file(plain.file("cnv_calls.txt"));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(testutil::read_file(vendor.file("cnv_calls.txt")), calls);
  for (const std::string& f :
       {std::string("share.txt.SHTemp"), std::string("cnv_calls.txt.members.tsv")}) {
    EXPECT_EQ(testutil::read_file(vendor.file(f)), testutil::read_file(plain.file(f))) << f;
  }
  for (int c = 1; c <= 3; ++c) {
    for (const char* kind : {"LRR", "BAF"}) {
      const std::string f = std::string("Family_") + kind + ".Raw.filelist.txt.Chr." + std::to_string(c) + ".txt";
      EXPECT_EQ(testutil::read_file(vendor.file(f)), testutil::read_file(plain.file(f))) << f;
    }
  }
  // The vendor map was sorted, and its other chromosomes counted.
  const std::string log = testutil::read_file(vendor.file("logs/trelvo.log"));
  EXPECT_NE(log.find("were not in position order; they are sorted by position."), std::string::npos) << log;
  EXPECT_NE(log.find("6 marker(s) on chromosomes other than 1 to 22 and X (MT, Y)"), std::string::npos) << log;
}

}  // namespace
