// A simulated family through the pipeline with its two children's signal
// files swapped in the file list: from the VCF, famprep finds each child's
// genotypes at odds with the BAF of the file named for it; from velmora's
// inputs alone, trelvo finds files whose column titles name the other child.
// Either way the run stops with status 1, naming both children, and leaves
// no calls; with the right file list the same runs succeed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyData.h"
#include "test_util.h"

namespace {

TEST(IdentityPipeline, SwappedChildrenSignalFilesAreCaught) {
  testutil::TempDir dir;
  ASSERT_EQ(testutil::run(FAMSIM_BIN,
                          {"--seed", "3", "--children", "2", "--chromosomes", "2", "--markers", "3000", "--vcf",
                           "--out", "."},
                          dir.path())
                .status,
            0);
  const std::string right = testutil::read_file(dir.file("filelist.txt"));
  ASSERT_EQ(right,
            "samples/FAM1_father.txt FAM1_father\nsamples/FAM1_mother.txt FAM1_mother\n"
            "samples/FAM1_child1.txt FAM1_child1\nsamples/FAM1_child2.txt FAM1_child2\n");
  const std::string swapped =
      "samples/FAM1_father.txt FAM1_father\nsamples/FAM1_mother.txt FAM1_mother\n"
      "samples/FAM1_child2.txt FAM1_child1\nsamples/FAM1_child1.txt FAM1_child2\n";
  struct Case {
    const char* route;
    std::vector<std::string> words;  // the route's pipeline options
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"from the VCF",
       {"--vcf", "family.vcf.gz", "--fam", "family.txt"},
       {"sample FAM1_child1: its genotypes and the BAF of signal file samples/FAM1_child2.txt disagree at ",
        "sample FAM1_child2: its genotypes and the BAF of signal file samples/FAM1_child1.txt disagree at ",
        "famprep failed with exit status 1"}},
      {"from velmora's inputs",
       {},
       {"Intensity file samples/FAM1_child2.txt: it holds the signal of sample FAM1_child2 (its column titles "
        "name it), not of FAM1_child1",
        "trelvo failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    for (const std::string* list : {&swapped, &right}) {
      testutil::write_file(dir.file("filelist.txt"), *list);
      std::remove(dir.file("cnv_calls.txt").c_str());
      std::vector<std::string> args = {e2e::pipeline_script(), "--velmora", VELMORA_BIN, "--orvane", ORVANE_BIN,
                                       "--trelvo", TRELVO_BIN, "--famprep", FAMPREP_BIN, "--workdir", ".",
                                       "--one-pass", "--no-export"};
      args.insert(args.end(), c.words.begin(), c.words.end());
      const testutil::RunResult r = testutil::run("/bin/bash", args, dir.path());
      if (list == &right) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(testutil::file_exists(dir.file("cnv_calls.txt")));
        continue;
      }
      EXPECT_EQ(r.status, 1) << r.err;
      for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
      EXPECT_FALSE(testutil::file_exists(dir.file("cnv_calls.txt")));
    }
  }
}

}  // namespace
