// A family with chromosome X (a son, a daughter, a son; the males haploid on
// X in the phased VCF) through the whole pipeline: X's events come out with
// the right carriers and copy numbers, no son ever holds his father's X, the
// autosomes' calls are those of the same family simulated without X, and a
// child declared of the other sex than its X signal shows stops the run
// naming the child and the sex its signal shows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FamilyData.h"
#include "test_util.h"

namespace {

const std::vector<std::string> kFamily = {"--seed", "102", "--children", "3", "--sexes", "MFM", "--chromosomes",
                                          "1", "--markers", "3000", "--vcf"};

testutil::RunResult simulate(const std::string& dir, bool with_x) {
  std::vector<std::string> args = kFamily;
  if (with_x) args.insert(args.end(), {"--chrx", "3000"});
  args.insert(args.end(), {"--out", "."});
  return testutil::run(e2e::famsim_program(), args, dir);
}

testutil::RunResult pipeline(const std::string& dir) {
  return testutil::run("/bin/bash",
                       {e2e::pipeline_script(), "--bin", TEST_BIN_DIR, "--workdir", ".", "--vcf", "family.vcf.gz",
                        "--fam", "family.txt", "--no-export"},
                       dir);
}

std::string lines_of(const std::string& text, bool x) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line))
    if ((line.compare(0, 3, "23\t") == 0) == x) out += line + "\n";
  return out;
}

}  // namespace

TEST(ChromosomeXEndToEnd, EventsOfXWithTheRightCarriersAndTheAutosomesAsWithoutX) {
  testutil::TempDir with_x, without_x;
  testutil::RunResult r = simulate(with_x.path(), true);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(simulate(without_x.path(), false).status, 0);
  r = pipeline(with_x.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("velmora: chromosome 23 done"), std::string::npos) << r.err;
  ASSERT_EQ(pipeline(without_x.path()).status, 0);

  const std::string calls = testutil::read_file(with_x.file("cnv_calls.txt"));
  EXPECT_FALSE(lines_of(calls, true).empty());
  EXPECT_EQ(lines_of(calls, false), testutil::read_file(without_x.file("cnv_calls.txt")));

  // famsim's truth has five events on X (inherited from the father, from
  // the mother, de novo in sons and daughter); each is called once, exactly.
  const testutil::RunResult score =
      testutil::run(std::string(TEST_BIN_DIR) + "/cnvscore",
                    {"--calls", "cnv_calls.txt", "--truth", "truth_cnv.txt", "--sex", "family.txt"}, with_x.path());
  ASSERT_EQ(score.status, 0) << score.err;
  EXPECT_NE(score.out.find("X               5      5   100.0%       5        5     100.0%   1.000"),
            std::string::npos)
      << score.out;
  EXPECT_NE(score.out.find("calls leaving every member at its normal copy number: 0"), std::string::npos);
  EXPECT_NE(score.out.find("X calls in which a son carries the father's X (founder haplotype 1): 0"),
            std::string::npos);
}

TEST(ChromosomeXEndToEnd, ADaughterDeclaredASonStopsTheRunNamingHerAndHerSignalsSex) {
  testutil::TempDir dir;
  ASSERT_EQ(simulate(dir.path(), true).status, 0);
  std::string fam = testutil::read_file(dir.file("family.txt"));
  const std::string daughter = "FAM1_child2 FAM1_father FAM1_mother 2";
  const size_t at = fam.find(daughter);
  ASSERT_NE(at, std::string::npos) << fam;
  fam[at + daughter.size() - 1] = '1';
  testutil::write_file(dir.file("family.txt"), fam);
  const testutil::RunResult r = pipeline(dir.path());
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(testutil::tells(r.err, {"Sex of FAM1_child2", "declared male", "a female's", "(inferred female)"}))
      << r.err;
  EXPECT_FALSE(testutil::file_exists(dir.file("cnv_calls.txt")));
}
