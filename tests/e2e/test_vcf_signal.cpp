// A family written by famsim as one VCF holding the genotypes and every
// member's LRR and BAF (--vcf-signal), run through the pipeline with
// --signal-vcf and no signal files, must give the calls, share index file,
// members file, exports and raw family matrices of the phased VCF and
// signal files route byte for byte. The pipeline's faults of that route
// stop it before any call.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FamilyData.h"
#include "test_util.h"

namespace {

const std::vector<std::string> kFamily = {"--seed", "20241107", "--children", "2", "--chromosomes", "2",
                                          "--markers", "2500", "--spacing", "40000", "--missing", "0.002"};

testutil::RunResult simulate(const std::string& dir, const char* vcf_option) {
  std::vector<std::string> args = kFamily;
  args.insert(args.end(), {vcf_option, "--out", "."});
  return testutil::run(e2e::famsim_program(), args, dir);
}

testutil::RunResult pipeline(const std::string& dir, const std::vector<std::string>& more) {
  std::vector<std::string> args = {e2e::pipeline_script(), "--bin", TEST_BIN_DIR, "--workdir", ".", "--vcf",
                                   "family.vcf.gz", "--fam", "family.txt"};
  args.insert(args.end(), more.begin(), more.end());
  return testutil::run("/bin/bash", args, dir);
}

TEST(VcfSignalEndToEnd, OneVcfWithTheSignalGivesTheCallsOfThePhasedVcfAndSignalFiles) {
  testutil::TempDir files, one;
  testutil::RunResult sim = simulate(files.path(), "--vcf");
  ASSERT_EQ(sim.status, 0) << sim.err;
  sim = simulate(one.path(), "--vcf-signal");
  ASSERT_EQ(sim.status, 0) << sim.err;
  // The signal comes from the VCF alone.
  std::filesystem::remove_all(one.file("samples"));

  testutil::RunResult r = pipeline(files.path(), {});
  ASSERT_EQ(r.status, 0) << r.err;
  r = pipeline(one.path(), {"--signal-vcf", "--filelist", "vcf_list.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("file list vcf_list.txt: " + one.file("family.vcf.gz") +
                       " for every member of family.txt (--signal-vcf)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(testutil::read_file(one.file("vcf_list.txt")),
            one.file("family.vcf.gz") + " FAM1_father\n" + one.file("family.vcf.gz") + " FAM1_mother\n" +
                one.file("family.vcf.gz") + " FAM1_child1\n" + one.file("family.vcf.gz") + " FAM1_child2\n");

  const std::string calls = testutil::read_file(files.file("cnv_calls.txt"));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(testutil::read_file(one.file("cnv_calls.txt")), calls);
  for (const char* f : {"cnv_calls.pass1.txt", "share.txt", "share.txt.SHTemp", "cnv_calls.txt.members.tsv",
                        "cnv_calls.bed", "cnv_calls.rawcnv"})
    EXPECT_EQ(testutil::read_file(one.file(f)), testutil::read_file(files.file(f))) << f;
  for (int c = 1; c <= 2; ++c) {
    for (const char* kind : {"LRR", "BAF"}) {
      const std::string tail = std::string(".Chr.") + std::to_string(c) + ".txt";
      const std::string a = files.file(std::string("Family_") + kind + ".Raw.filelist.txt" + tail);
      const std::string b = one.file(std::string("Family_") + kind + ".Raw.vcf_list.txt" + tail);
      ASSERT_TRUE(testutil::file_exists(b)) << b;
      EXPECT_EQ(testutil::read_file(b), testutil::read_file(a)) << b;
    }
  }

  // Faults of this route, each before any call: --signal-vcf without --vcf,
  // a file list of other lines in its place, and a VCF without the signal.
  struct Fault {
    const char* label;
    std::vector<std::string> args;
    std::string message;
  };
  testutil::TempDir plain;
  ASSERT_EQ(simulate(plain.path(), "--vcf").status, 0);
  std::remove(plain.file("filelist.txt").c_str());
  const std::vector<Fault> faults = {
      {"no --vcf", {e2e::pipeline_script(), "--bin", TEST_BIN_DIR, "--workdir", ".", "--signal-vcf"},
       "--signal-vcf goes with --vcf"},
      {"a file list in the way", {"--signal-vcf"},
       "--signal-vcf: file list filelist.txt exists in " + one.path() + " and names other files"},
  };
  for (const Fault& f : faults) {
    std::remove(one.file("cnv_calls.txt").c_str());
    const testutil::RunResult got = f.args[0] == e2e::pipeline_script() ? testutil::run("/bin/bash", f.args, one.path())
                                                                        : pipeline(one.path(), f.args);
    EXPECT_NE(got.status, 0) << f.label;
    EXPECT_NE(got.err.find(f.message), std::string::npos) << f.label << "\n" << got.err;
    EXPECT_FALSE(testutil::file_exists(one.file("cnv_calls.txt"))) << f.label;
  }
  const testutil::RunResult genotypes = pipeline(plain.path(), {"--signal-vcf"});
  EXPECT_EQ(genotypes.status, 1) << genotypes.err;
  EXPECT_NE(genotypes.err.find("its header declares no FORMAT field LRR or BAF, so it holds no signal"),
            std::string::npos)
      << genotypes.err;
  EXPECT_FALSE(testutil::file_exists(plain.file("cnv_calls.txt")));
  EXPECT_FALSE(testutil::file_exists(plain.file("cnv_calls.pass1.txt")));
}

}  // namespace
