// famsim --vendor-layout: the marker map and intensity files as array exports
// give them, holding exactly the values of the plain layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Famsim.h"
#include "ToolTestUtil.h"

namespace {

using tooltest::data_lines;
using tooltest::family_settings;
using tooltest::tab_fields;
using tooltest::TempDir;

// Simulates one family in both layouts. The same settings object serves both runs with only the
// folder and the layout flag changed, so any difference between the folders comes from the layout.
// The checks are EXPECT because ASSERT returns from the function, which a constructor does not
// allow.
struct Layouts {
  TempDir plain, vendor;
  Layouts() {
    famsim::SimSettings s = family_settings(5, 2, 2, 400, plain.str());
    // Keeps famsim's messages out of the test output. GoogleTest allows one stderr capture at a
    // time, so it has to be ended below, where the text is dropped, before another Layouts is
    // made.
    testing::internal::CaptureStderr();
    EXPECT_EQ(famsim::run_famsim(s), 0);
    s.out_dir = vendor.str();
    s.vendor_layout = true;
    EXPECT_EQ(famsim::run_famsim(s), 0);
    testing::internal::GetCapturedStderr();
  }
};

TEST(FamsimVendorLayout, MarkerMapHasATitleOtherChromosomesAndShuffledRows) {
  Layouts l;
  const std::vector<std::string> plain = data_lines(l.plain.file("configfile/Illumina.550k.pfb"));
  const std::vector<std::string> vendor = data_lines(l.vendor.file("configfile/Illumina.550k.pfb"));
  // The plain map has no title line, so the vendor map is longer by one title and twelve markers,
  // three each on X, Y, XY and MT.
  ASSERT_EQ(vendor.size(), plain.size() + 1 + 12);
  EXPECT_EQ(vendor[0], "Name\tChr\tPosition\tPFB");
  std::map<std::string, int> other;
  std::vector<std::string> autosomal;
  for (size_t i = 1; i < vendor.size(); ++i) {
    const std::vector<std::string> f = tab_fields(vendor[i]);
    ASSERT_EQ(f.size(), 4u) << vendor[i];
    if (f[1] == "X" || f[1] == "Y" || f[1] == "XY" || f[1] == "MT") ++other[f[1]];
    else autosomal.push_back(vendor[i]);
  }
  EXPECT_EQ(other, (std::map<std::string, int>{{"MT", 3}, {"X", 3}, {"XY", 3}, {"Y", 3}}));
  // The same rows, in another order.
  EXPECT_NE(autosomal, plain);
  // Sorting copies of whole lines takes the order out of the comparison; a lost, doubled or
  // altered row would still show.
  std::vector<std::string> sorted_vendor = autosomal, sorted_plain = plain;
  std::sort(sorted_vendor.begin(), sorted_vendor.end());
  std::sort(sorted_plain.begin(), sorted_plain.end());
  EXPECT_EQ(sorted_vendor, sorted_plain);
}

TEST(FamsimVendorLayout, IntensityFilesHoldThePlainValuesInTheVendorsColumns) {
  Layouts l;
  const std::vector<std::string> ids = {"FAM1_father", "FAM1_mother", "FAM1_child1", "FAM1_child2"};
  for (const std::string& id : ids) {
    const std::vector<std::string> plain = data_lines(l.plain.file("samples/" + id + ".txt"));
    const std::vector<std::string> vendor = data_lines(l.vendor.file("samples/" + id + ".txt"));
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(vendor[0], "Name\tChr\tPosition\t" + id + ".GType\t" + id + ".Log R Ratio\t" + id +
                             ".B Allele Freq");
    // name -> "BAF LRR" in the plain layout (Name, BAF, LRR).
    std::map<std::string, std::string> values;
    std::vector<std::string> plain_names;
    for (size_t i = 1; i < plain.size(); ++i) {
      const std::vector<std::string> f = tab_fields(plain[i]);
      // Keyed by marker name, because the vendor file lists the markers in another order and line
      // numbers cannot be matched.
      values[f[0]] = f[1] + " " + f[2];
      plain_names.push_back(f[0]);
    }
    std::vector<std::string> vendor_names;
    std::set<std::string> genotypes;
    for (size_t i = 1; i < vendor.size(); ++i) {
      const std::vector<std::string> f = tab_fields(vendor[i]);
      ASSERT_EQ(f.size(), 6u) << vendor[i];
      genotypes.insert(f[3]);
      // Has to come before the lookup below: operator[] would add an empty entry for a marker the
      // plain file lacks, and the comparison would fail.
      if (values.count(f[0]) == 0) continue;  // a marker of X, Y, XY or MT
      // The vendor file has LRR in column 4 and BAF in column 5, the reverse of the plain file,
      // hence f[5] first. The values are compared as text, so even a different number of decimals
      // fails.
      EXPECT_EQ(f[5] + " " + f[4], values[f[0]]) << id << " " << f[0];
      vendor_names.push_back(f[0]);
    }
    // Here both files have a title line, so the difference is just the twelve extra markers, not
    // thirteen as in the marker map.
    EXPECT_EQ(vendor.size(), plain.size() + 12) << id;
    EXPECT_NE(vendor_names, plain_names) << id;  // shuffled
    std::sort(vendor_names.begin(), vendor_names.end());
    std::sort(plain_names.begin(), plain_names.end());
    EXPECT_EQ(vendor_names, plain_names) << id;
    // All three calls must occur, so a genotype column filled with one constant does not pass.
    EXPECT_TRUE(genotypes.count("AB") && genotypes.count("AA") && genotypes.count("BB")) << id;
  }
}

}  // namespace
