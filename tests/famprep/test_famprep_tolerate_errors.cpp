// famprep --tolerate-errors: on by default for the GType route, whose
// genotypes carry the array's errors, off for the VCF and PLINK routes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FamprepSettings.h"
#include "test_util.h"

namespace {

TEST(FamprepTolerateErrors, OnByDefaultForSignalGenotypesOnlyAndSetByTheOption) {
  const struct {
    std::vector<std::string> args;
    FamprepParse result;
    bool tolerate;
    const char* message;
  } cases[] = {
      {{"--vcf", "v"}, FamprepParse::Run, false, ""},
      {{"--bfile", "b"}, FamprepParse::Run, false, ""},
      {{"--signal-genotypes", "l"}, FamprepParse::Run, true, ""},
      {{"--vcf", "v", "--tolerate-errors", "yes"}, FamprepParse::Run, true, ""},
      {{"--signal-genotypes", "l", "--tolerate-errors=no"}, FamprepParse::Run, false, ""},
      {{"--vcf", "v", "--tolerate-errors", "on"}, FamprepParse::Error, false,
       "option --tolerate-errors needs yes or no, got 'on'"},
      {{"--vcf", "v", "--tolerate-errors"}, FamprepParse::Error, false,
       "option --tolerate-errors needs a value"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--fam", "f", "--out", "o"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    FamprepSettings s;
    std::string error;
    EXPECT_EQ(parse_famprep_arguments(args, s, error), c.result) << c.args.back();
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    if (c.result == FamprepParse::Run) {
      EXPECT_EQ(s.finder.tolerate_errors, c.tolerate) << c.args.back();
    }
  }
}

// A famsim family of three children on one chromosome, with a final report
// whose GType column holds the array's errors.
struct SimulatedFamily {
  testutil::TempDir dir;
  SimulatedFamily() {
    EXPECT_EQ(testutil::run(FAMSIM_BIN,
                            {"--seed", "5", "--children", "3", "--chromosomes", "1", "--markers",
                             "6000", "--final-report", "--out", "."},
                            dir.path())
                  .status,
              0);
  }
  testutil::RunResult famprep(std::vector<std::string> args, const std::string& out) const {
    for (const char* a : {"--fam", "family.txt", "--out"}) args.push_back(a);
    args.push_back(out);
    return testutil::run(FAMPREP_BIN, args, dir.path());
  }
};

TEST(FamprepTolerateErrors, TheGTypeRoutesErrorSitesAreDroppedAndCounted) {
  SimulatedFamily f;
  const std::string dropped = "SNPs dropped where the finder passed over a genotype error";
  const std::vector<std::string> gtype = {"--signal-genotypes", "filelist_final_report.txt"};
  const testutil::RunResult on = f.famprep(gtype, "on");
  ASSERT_EQ(on.status, 0) << on.err;
  const size_t message = on.err.find(dropped);
  ASSERT_NE(message, std::string::npos) << on.err;
  std::vector<std::string> no = gtype;
  no.push_back("--tolerate-errors");
  no.push_back("no");
  const testutil::RunResult off = f.famprep(no, "off");
  ASSERT_EQ(off.status, 0) << off.err;
  EXPECT_EQ(off.err.find(dropped), std::string::npos) << off.err;
  // The SNPs the message counts are missing from the map.
  const size_t at = on.err.rfind("famprep: chromosome 1: ", message);
  ASSERT_NE(at, std::string::npos) << on.err;
  const long count = std::stol(on.err.substr(at + 23));
  EXPECT_GT(count, 0);
  const auto lines = [&](const char* path) {
    const std::string text = testutil::read_file(f.dir.file(path));
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
  };
  EXPECT_EQ(lines("off/chr1.map") - lines("on/chr1.map"), count);
}

}  // namespace
