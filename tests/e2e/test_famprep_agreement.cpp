// famprep in the pipeline: simulated families written as a phased VCF (contigs
// "chr1".., an indel and a multi-allelic site per chromosome) go through
// famprep and velmora, and velmora's labels are held to the true
// transmissions at every SNP.
//
// Three sources of shared segments are compared on the same family:
//   - famsim's own MATCH file, every maximal stretch over which two members
//     carry a founder haplotype in common: the GERMLINE-layout yardstick
//     (exact where an IBD tool can only estimate);
//   - --ibd with famsim's true haplotype-level segments, which joined per
//     pair must give exactly the yardstick's records;
//   - famprep's built-in finder, also with phase switch errors (one per 5 Mb
//     in every member), which move the shared haplotype from one haplotype
//     pair to another.
// The families have famsim's default marker density (20000 markers 6.5 kb
// apart per chromosome, about 130 Mb), where velmora places the changes of
// a child's labels to within a few SNPs; the built-in finder's boundaries
// differ from the true ones by the few SNPs two haplotypes share by chance
// past a crossover, so its agreement may fall short of the exact yardstick's
// by that much (kFinderSlack), and must reach kAgreement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyData.h"
#include "TextFile.h"
#include "Transmission.h"
#include "test_util.h"

namespace {

constexpr double kAgreement = 0.99;
constexpr double kFinderSlack = 0.001;

std::vector<std::string> sim_args(int seed, const std::vector<std::string>& extra) {
  std::vector<std::string> a = {
      "--seed", std::to_string(seed), "--children", "3", "--chromosomes", "3",
      "--vcf",  "--vcf-chr-prefix",   "--out",      "."};
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

// Runs famsim in dir, then the pipeline with the extra arguments; returns
// velmora's agreement with the true transmissions over every SNP, side and
// later child, or -1 with a test failure.
double run_and_agree(const std::string& dir, const std::vector<std::string>& famsim_args,
                     const std::vector<std::string>& pipeline_extra) {
  testutil::RunResult sim = testutil::run(FAMSIM_BIN, famsim_args, dir);
  if (sim.status != 0) {
    ADD_FAILURE() << "famsim failed:\n" << sim.err;
    return -1;
  }
  std::vector<std::string> args = {e2e::pipeline_script(),
                                   "--velmora",
                                   VELMORA_BIN,
                                   "--orvane",
                                   ORVANE_BIN,
                                   "--trelvo",
                                   TRELVO_BIN,
                                   "--famprep",
                                   FAMPREP_BIN,
                                   "--workdir",
                                   "."};
  args.insert(args.end(), pipeline_extra.begin(), pipeline_extra.end());
  testutil::RunResult pipe = testutil::run("/bin/bash", args, dir);
  if (pipe.status != 0) {
    ADD_FAILURE() << "pipeline failed:\n" << pipe.err;
    return -1;
  }
  e2e::FamilyData data;
  std::string error;
  e2e::Transmissions tx;
  if (!e2e::read_family(dir, 5, data, error) || !tx.build(data, error)) {
    ADD_FAILURE() << error;
    return -1;
  }
  size_t agree = 0, total = 0;
  for (int chr : data.chromosomes)
    for (int member = 4; member <= data.members; ++member)
      for (int side = 0; side < 2; ++side)
        for (char a : tx.at(chr, member).agree[side]) {
          agree += a != 0;
          ++total;
        }
  return total == 0 ? -1 : static_cast<double>(agree) / static_cast<double>(total);
}

// The first nine words of every line: what velmora reads of a MATCH record.
std::vector<std::string> match_records(const std::string& path) {
  std::vector<std::string> out;
  TextFile file;
  EXPECT_TRUE(file.open(path)) << path;
  std::string_view line, w[9];
  while (file.next_line(line)) {
    const int n = split_words(line, w, 9);
    std::string rec;
    for (int k = 0; k < n; ++k) rec += std::string(w[k]) + " ";
    out.push_back(rec);
  }
  return out;
}

const std::vector<std::string> kFromVcf = {"--vcf", "family.vcf.gz", "--fam", "family.txt"};

TEST(FamprepPipeline, FinderAndTrueSegmentsAgreeWithTheTruthLikeTheYardstick) {
  testutil::TempDir yard, finder, ibd;
  const double y = run_and_agree(yard.path(), sim_args(1, {}), {});
  const double f = run_and_agree(finder.path(), sim_args(1, {}), kFromVcf);
  std::vector<std::string> with_ibd = kFromVcf;
  with_ibd.insert(with_ibd.end(), {"--ibd", "truth_segments.ibd.gz"});
  const double i = run_and_agree(ibd.path(), sim_args(1, {}), with_ibd);
  std::printf(
      "label agreement: famsim MATCH %.5f, --ibd true segments %.5f, built-in finder %.5f\n", y, i,
      f);
  EXPECT_GE(y, kAgreement);
  EXPECT_GE(f, kAgreement);
  EXPECT_GE(f, y - kFinderSlack);
  EXPECT_GE(i, kAgreement);
  EXPECT_EQ(i, y);
  // famsim's chrC.match in yard is its own; famprep replaced those of ibd.
  for (int c = 1; c <= 3; ++c) {
    const std::string name = "/chr" + std::to_string(c) + ".match";
    EXPECT_EQ(match_records(ibd.path() + name), match_records(yard.path() + name)) << name;
  }
  EXPECT_NE(testutil::read_file(finder.path() + "/logs/famprep.log")
                .find("skipped 3 indels, 3 multi-allelic sites"),
            std::string::npos);
}

TEST(FamprepPipeline, FinderWithSwitchErrorsEveryFiveMb) {
  testutil::TempDir dir;
  const double f = run_and_agree(dir.path(), sim_args(3, {"--switch-error-mb", "5"}), kFromVcf);
  std::printf("label agreement, built-in finder, a switch error per 5 Mb: %.5f\n", f);
  EXPECT_GE(f, kAgreement);
}

TEST(FamprepPipeline, FailedConversionStopsThePipeline) {
  testutil::TempDir dir;
  ASSERT_EQ(
      testutil::run(FAMSIM_BIN, sim_args(2, {"--chromosomes", "1", "--markers", "500"}), dir.path())
          .status,
      0);
  testutil::write_file(dir.file("other.fam"), "F9 nobody 0 0 1 -9\n");
  const testutil::RunResult r =
      testutil::run("/bin/bash",
                    {e2e::pipeline_script(), "--velmora", VELMORA_BIN, "--orvane", ORVANE_BIN,
                     "--trelvo", TRELVO_BIN, "--famprep", FAMPREP_BIN, "--workdir", ".", "--vcf",
                     "family.vcf.gz", "--fam", "other.fam"},
                    dir.path());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("famprep failed"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("sample nobody of the family is not in the file"), std::string::npos)
      << r.err;
  EXPECT_FALSE(testutil::file_exists(dir.file("cnv_calls.txt")));
}

TEST(FamprepPipeline, PhasedVcfOptionsGoTogether) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--fam", "f.fam"}, "--fam, --fam-id, --ibd and --match go with --vcf"},
      {{"--ibd", "s.ibd"}, "--fam, --fam-id, --ibd and --match go with --vcf"},
      {{"--vcf", "v.vcf"}, "--vcf needs --fam"},
      {{"--vcf", "v.vcf", "--fam", "f.fam", "--ibd", "a", "--match", "b"},
       "--ibd and --match exclude each other"},
      {{"--vcf", "v.vcf", "--fam", "f.fam", "--family", "other.txt"}, "drop --family"},
      {{"--vcf", "v.vcf", "--fam", "f.fam", "--famprep", "/nonexistent/famprep"},
       "program /nonexistent/famprep not found"},
  };
  for (const auto& c : cases) {
    testutil::TempDir dir;
    std::vector<std::string> args = {e2e::pipeline_script(),
                                     "--velmora",
                                     VELMORA_BIN,
                                     "--orvane",
                                     ORVANE_BIN,
                                     "--trelvo",
                                     TRELVO_BIN,
                                     "--workdir",
                                     "."};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testutil::RunResult r = testutil::run("/bin/bash", args, dir.path());
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
