// famplot on the simulated family: a PNG per CNV (as famexport joins them)
// and overview.png, each a complete PNG; bad input ends with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ExportFixture.h"

namespace {

const std::string kFamplot = std::string(TEST_BIN_DIR) + "/famplot";

class Famplot : public exporttest::SimulatedFamily {
 protected:
  void SetUp() override { ASSERT_TRUE(setup_error_.empty()) << setup_error_; }
  static testutil::RunResult plot(std::vector<std::string> more) {
    std::vector<std::string> args = {"--workdir", dir(), "--calls", "cnv_calls.txt", "--filelist",
                                     "filelist.txt", "--pfb", "configfile/Illumina.550k.pfb"};
    args.insert(args.end(), more.begin(), more.end());
    return testutil::run(kFamplot, args, dir());
  }
};

// The PNG signature, an IHDR chunk first and an IEND chunk last.
void expect_png(const std::string& path) {
  const std::string data = testutil::read_file(path);
  ASSERT_GT(data.size(), 5000u) << path;
  EXPECT_EQ(data.substr(0, 8), "\x89PNG\r\n\x1a\n") << path;
  EXPECT_EQ(data.substr(12, 4), "IHDR") << path;
  EXPECT_EQ(data.substr(data.size() - 8, 4), "IEND") << path;
}

std::vector<std::string> pngs(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".png") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(Famplot, APicturePerCnvAndTheOverview) {
  ASSERT_EQ(export_calls({"--vcf", "plots.vcf"}).status, 0);
  const size_t cnvs = exporttest::lines_of(bcftools({"view", "-H", "plots.vcf"})).size();
  // A picture left by an earlier run of other calls would pass for this
  // run's: famplot removes it. Other files stay.
  std::filesystem::create_directories(file("plots"));
  testutil::write_file(file("plots/call999_chr9_1-2.png"), "old");
  testutil::write_file(file("plots/notes.txt"), "mine");
  const testutil::RunResult r = plot({"--out", file("plots")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> names = pngs(file("plots"));
  ASSERT_EQ(names.size(), cnvs + 1);
  EXPECT_EQ(names.back(), "overview.png");
  EXPECT_EQ(names.front().rfind("call001_chr1_", 0), 0u) << names.front();
  for (const std::string& n : names) expect_png(file("plots/" + n));
  EXPECT_TRUE(testutil::file_exists(file("plots/notes.txt")));
  // The joined CNV of two calls lines is one picture.
  EXPECT_EQ(names.size(), calls_.lines.size());
}

TEST_F(Famplot, DeNovoOnlyDrawsTheDeNovoCallsUnderTheirNames) {
  // With --denovo-only a picture is drawn for each VCF record with a de novo
  // child, under the name it has among all calls (callNNN, NNN the record's
  // number in the VCF), so a report can name it from the VCF alone.
  ASSERT_EQ(export_calls({"--vcf", "denovo.vcf"}).status, 0);
  const std::vector<std::string> records =
      exporttest::lines_of(bcftools({"query", "-f", "%CHROM %POS %END %INFO/ORIGIN\n", "denovo.vcf"}));
  std::vector<std::string> expected;
  for (size_t k = 0; k < records.size(); ++k) {
    std::istringstream in(records[k]);
    std::vector<std::string> w{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
    ASSERT_EQ(w.size(), 4u) << records[k];
    if (w[3].find("denovo") == std::string::npos) continue;
    char name[96];
    std::snprintf(name, sizeof name, "call%03zu_chr%s_%s-%s.png", k + 1, w[0].c_str(), w[1].c_str(),
                  w[2].c_str());
    expected.push_back(name);
  }
  ASSERT_FALSE(expected.empty()) << "the simulated family has de novo calls";
  ASSERT_LT(expected.size(), records.size()) << "and inherited ones";
  expected.push_back("overview.png");
  const testutil::RunResult r = plot({"--out", file("denovo_plots"), "--denovo-only"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pngs(file("denovo_plots")), expected);
}

TEST_F(Famplot, MarkerMapWithATitleLineAndChrNamesNumbersTheSameMarkers) {
  // The map again, with a title line and chromosomes written chr1..chr3:
  // the markers and their indices are the same, so the raw matrices fit.
  std::string map = "Name\tChr\tPosition\tPFB\n";
  for (const std::string& line :
       exporttest::lines_of(testutil::read_file(file("configfile/Illumina.550k.pfb"))))
    map += line.empty() ? "" : line.substr(0, line.find('\t')) + "\tchr" + line.substr(line.find('\t') + 1) + "\n";
  testutil::write_file(file("titled.pfb"), map);
  const testutil::RunResult r = plot({"--out", file("titled"), "--pfb", "titled.pfb"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pngs(file("titled")).size(), calls_.lines.size());
  // A map of other markers does not fit the raw matrices.
  testutil::write_file(file("short.pfb"), "rs1\t1\t100\t0.5\nrs2\t2\t100\t0.5\nrs3\t3\t100\t0.5\n");
  const testutil::RunResult bad = plot({"--out", file("short"), "--pfb", "short.pfb"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("but the marker map has 1 markers on its chromosome"), std::string::npos)
      << bad.err;
}

TEST_F(Famplot, BadInputEndsWithStatusOne) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--out", file("p1"), "--filelist", "nothing.txt"}, "file list"},
      {{"--out", file("p2"), "--calls", "filelist.txt"}, "filelist.txt line 1: 2 fields"},
      {{"--out", file("p3"), "--pfb", "nothing.pfb"}, "marker map"},
  };
  for (const Case& c : cases) {
    const testutil::RunResult r = plot(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  testutil::RunResult r = testutil::run(kFamplot, {"--workdir", file("none"), "--calls", "c",
                                                   "--filelist", "f", "--pfb", "p", "--out", "o"},
                                        dir());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("working directory"), std::string::npos) << r.err;
}

}  // namespace
