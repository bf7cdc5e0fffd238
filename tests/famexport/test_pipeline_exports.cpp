// The pipeline's export step: VCF, BED and rawcnv beside the calls, the
// pictures with --plots, and what it does without famexport.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ExportFixture.h"

namespace {

// gtest builds a new fixture object for each test, so each one has its own temporary folder with a
// freshly simulated family, and files left by one pipeline run are seen only by later runs within
// the same test.
class PipelineExports : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixed seed gives the tests the same family on each run. The output goes straight into
    // the folder that the pipeline later takes as its working directory.
    const testutil::RunResult sim = testutil::run(
        FAMSIM_BIN,
        {"--seed", "11", "--children", "2", "--chromosomes", "1", "--markers", "2000",
         "--inherited", "3", "--denovo", "1", "--out", "."},
        dir_.path());
    ASSERT_EQ(sim.status, 0) << sim.err;
  }
  testutil::RunResult pipeline(std::vector<std::string> more) const {
    std::vector<std::string> args = {std::string(TEST_BIN_DIR) + "/famcnv_pipeline.sh",
                                     "--workdir", dir_.path()};
    args.insert(args.end(), more.begin(), more.end());
    // The script is handed to bash as an argument, so it does not need to be executable itself.
    return testutil::run("/bin/bash", args, dir_.path());
  }
  bool has(const std::string& name) const { return testutil::file_exists(dir_.file(name)); }
  testutil::TempDir dir_;
};

TEST_F(PipelineExports, WritesTheExportsBesideTheCallsAndPicturesOnRequest) {
  // The value of --export-args is one string holding both the option and its number. 1e12 is
  // beyond the range of an int score, so the filter is sure to apply.
  const testutil::RunResult r = pipeline({"--plots", "--export-args", "--min-score 1e12"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"cnv_calls.txt", "cnv_calls.vcf.gz", "cnv_calls.vcf.gz.tbi",
                           "cnv_calls.bed", "cnv_calls.rawcnv", "plots/overview.png"})
    EXPECT_TRUE(has(name)) << name;
  // The export options reached famexport: every call is below 10^12.
  const std::string vcf_head = testutil::run(exporttest::find_on_path("bcftools"),
                                             {"view", "-h", "cnv_calls.vcf.gz"}, dir_.path()).out;
  EXPECT_NE(vcf_head.find("##FILTER=<ID=LowScore"), std::string::npos) << vcf_head;
  // The calls' path is still the only line on stdout.
  EXPECT_EQ(r.out, std::filesystem::canonical(dir_.path()).string() + "/cnv_calls.txt\n");
}

TEST_F(PipelineExports, ARunThatWritesNoExportsRemovesThoseOfTheEarlierCalls) {
  // Once a rerun with --no-export left the earlier VCF, BED and rawcnv
  // beside the new calls, with status 0.
  ASSERT_EQ(pipeline({"--plots"}).status, 0);
  // The names are collected before the rerun, because they depend on the calls and the files
  // should be gone afterwards.
  std::vector<std::string> pictures;
  for (const auto& e : std::filesystem::directory_iterator(dir_.file("plots")))
    pictures.push_back("plots/" + e.path().filename().string());
  // At least one call's picture besides the overview, or the removal check would cover too little.
  ASSERT_GE(pictures.size(), 2u);
  // What the pipeline does not write stays.
  const char* const others[] = {"plots/notes.txt", "plots/call1.png", "cnv_calls.bed.mine",
                                "other.vcf.gz"};
  for (const char* name : others) testutil::write_file(dir_.file(name), "mine\n");
  const testutil::RunResult r = pipeline({"--no-export"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has("cnv_calls.txt"));
  for (const char* name : {"cnv_calls.vcf.gz", "cnv_calls.vcf.gz.tbi", "cnv_calls.bed",
                           "cnv_calls.rawcnv"})
    EXPECT_FALSE(has(name)) << name;
  for (const std::string& name : pictures) EXPECT_FALSE(has(name)) << name;
  for (const char* name : others) EXPECT_EQ(testutil::read_file(dir_.file(name)), "mine\n") << name;
}

TEST_F(PipelineExports, WithoutFamexportTheCallsAreNotExported) {
  // A program folder holding only the three core programs.
  testutil::TempDir bin;
  for (const char* p : {"velmora", "orvane", "trelvo"})
    std::filesystem::create_symlink(std::string(TEST_BIN_DIR) + "/" + p, bin.file(p));
  // A missing famexport is no error when nothing asked for it: the run ends with status 0 and a
  // note on stderr. The cases below ask for a program or pass it an option, and there the same
  // kind of problem gives status 1.
  const testutil::RunResult r = pipeline({"--bin", bin.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("no famexport in"), std::string::npos) << r.err;
  EXPECT_TRUE(has("cnv_calls.txt"));
  EXPECT_FALSE(has("cnv_calls.vcf.gz"));

  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--bin", bin.path(), "--plots"}, "not found or not executable (use --famexport PATH"},
      {{"--famexport", "/nonexistent/famexport"}, "program /nonexistent/famexport not found"},
      {{"--plots", "--famplot", "/nonexistent/famplot"}, "famplot /nonexistent/famplot not found"},
      {{"--export-args", "--bogus"}, "famexport failed with exit status 1"},
  };
  for (const Case& c : cases) {
    const testutil::RunResult bad = pipeline(c.args);
    EXPECT_EQ(bad.status, 1) << c.message;
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << c.message << "\n" << bad.err;
  }
  // The failing runs must not leave a VCF behind either, including the last one, where famexport
  // itself was started and rejected its option.
  EXPECT_FALSE(has("cnv_calls.vcf.gz"));
}

}  // namespace
