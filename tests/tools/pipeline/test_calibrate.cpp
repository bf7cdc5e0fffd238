// famcnv_pipeline.sh --calibrate: famcalib runs first and trelvo gets the
// change penalty it recommends. The real velmora, orvane and trelvo run on a
// small simulated family; famcalib is a stand-in that records its arguments,
// and once the real one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Famsim.h"
#include "ToolTestUtil.h"

namespace {

using tooltest::read_file;
using tooltest::TempDir;
using tooltest::write_file;

// famcalib stand-in: records its arguments; MODE chooses what it answers.
const char* kFamcalib = R"(#!/usr/bin/env bash
printf '%s\n' "$@" > famcalib_args.txt
case ${MODE:-} in
  fail) echo "famcalib: error: something" >&2; exit 3 ;;
  silent) echo "no verdict" ;;
  *) printf '   lam   recall\n     5   1.0000\n\nrecommended -lam 5\n' ;;
esac
)";

class PipelineCalibrate : public ::testing::Test {
 protected:
  void SetUp() override {
    famsim::SimSettings s = tooltest::family_settings(8, 2, 2, 1500, work_.str());
    ASSERT_EQ(famsim::run_famsim(s), 0);
    write_file(stand_in_.file("famcalib"), kFamcalib);
    // A newly written file is normally not executable, and the pipeline turns down a famcalib it
    // cannot execute.
    std::filesystem::permissions(stand_in_.file("famcalib"), std::filesystem::perms::owner_all);
  }
  int run(const std::string& mode, const std::string& options, std::string& err) const {
    const int status =
        tooltest::shell_status("MODE=" + mode + " bash " + tooltest::pipeline_script() + " --bin " +
                               TEST_BIN_DIR + " --workdir " + work_.str() + " " + options + " >" +
                               work_.file("stdout.txt") + " 2>" + work_.file("stderr.txt"));
    err = read_file(work_.file("stderr.txt"));
    return status;
  }
  TempDir work_, stand_in_;
};

TEST_F(PipelineCalibrate, TrelvoRunsWithTheRecommendedPenalty) {
  std::string err;
  ASSERT_EQ(run("good",
                "--calibrate --famcalib " + stand_in_.file("famcalib") +
                    " --calibrate-args '--families 2 --cnv-markers 3-8'",
                err),
            0)
      << err;
  EXPECT_EQ(
      read_file(work_.file("famcalib_args.txt")),
      "--workdir\ncalibration\n--filelist\nfilelist.txt\n--pfb\nconfigfile/Illumina.550k.pfb\n"
      "--parafile\nparameters.txt\n--families\n2\n--cnv-markers\n3-8\n");
  EXPECT_NE(err.find("famcalib: recommended -lam 5"), std::string::npos) << err;
  EXPECT_NE(err.find("-outfile cnv_calls.txt -relabel -lam 5 (log logs/trelvo.log)"), std::string::npos)
      << err;
  EXPECT_TRUE(std::filesystem::exists(work_.file("cnv_calls.txt")));
}

// trelvo's model options reach the simulated families' trelvo runs; the map
// option names the map famcalib measures.
TEST_F(PipelineCalibrate, ModelOptionsAndTheMapGoToFamcalib) {
  std::string err;
  ASSERT_EQ(run("good",
                "--calibrate --famcalib " + stand_in_.file("famcalib") +
                    " --trelvo-args '-PI 0.01 -bafMax -pfb configfile/Illumina.550k.pfb'",
                err),
            0)
      << err;
  // -pfb and its file are taken out of the trelvo options, since famcalib gets the map through
  // --pfb. What is left arrives as a single argument, on one line here, unlike the split
  // --calibrate-args.
  EXPECT_EQ(read_file(work_.file("famcalib_args.txt")),
            "--workdir\ncalibration\n--filelist\nfilelist.txt\n--pfb\nconfigfile/Illumina.550k.pfb\n"
            "--parafile\nparameters.txt\n--trelvo-args\n-PI 0.01 -bafMax\n");
  // The real trelvo run keeps the complete option string, -pfb included, with the penalty added
  // after it.
  EXPECT_NE(err.find("-PI 0.01 -bafMax -pfb configfile/Illumina.550k.pfb -relabel -lam 5 (log"),
            std::string::npos)
      << err;
}

// The GC model goes to famcalib, which measures the family with it.
TEST_F(PipelineCalibrate, TheGcModelGoesToFamcalib) {
  // Simulates the family again in the same folder, this time with GC waves, and hands the pipeline
  // the GC model found there. The path must reach famcalib just as it was given.
  famsim::SimSettings s = tooltest::family_settings(8, 2, 2, 1500, work_.str());
  s.gc_waves = 0.2;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const std::string model = work_.file("configfile/gc_model.txt");
  std::string err;
  ASSERT_EQ(run("good", "--calibrate --famcalib " + stand_in_.file("famcalib") + " --gcmodel " + model +
                            " --trelvo-args -bafMax",
                err),
            0)
      << err;
  EXPECT_EQ(read_file(work_.file("famcalib_args.txt")),
            "--workdir\ncalibration\n--filelist\nfilelist.txt\n--pfb\nconfigfile/Illumina.550k.pfb\n"
            "--parafile\nparameters.txt\n--gcmodel\n" + model + "\n--trelvo-args\n-bafMax\n");
}

TEST_F(PipelineCalibrate, NoRecommendationNoCalls) {
  struct Case {
    const char* mode;
    std::string options;
    const char* message;
  };
  const std::string stand_in = " --famcalib " + stand_in_.file("famcalib");
  const Case cases[] = {
      {"fail", "--calibrate" + stand_in, "famcalib failed with exit status 3"},
      {"silent", "--calibrate" + stand_in,
       "famcalib gave no recommendation (last line of logs/famcalib.txt: 'no verdict')"},
      {"good", "--calibrate --trelvo-args '-lam 6'" + stand_in,
       "--calibrate chooses -lam itself; leave -lam out of --trelvo-args"},
      {"good", "--calibrate --famcalib " + work_.file("nothing"), "not found or not executable"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(run(c.mode, c.options, err), 1) << c.options;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // The rows share one work folder, so a call file written by one row would make the later ones
    // fail too.
    EXPECT_FALSE(std::filesystem::exists(work_.file("cnv_calls.txt"))) << c.options;
  }
}

// Without --famcalib the pipeline uses its own choice of famcalib. One family and two candidate
// penalties keep the run short.
TEST_F(PipelineCalibrate, WithTheRealFamcalib) {
  std::string err;
  ASSERT_EQ(run("", "--calibrate --calibrate-args '--families 1 --lam 4,8 --threads 2'", err), 0)
      << err;
  const std::string table = read_file(work_.file("logs/famcalib.txt"));
  const size_t at = table.rfind("recommended -lam ");
  ASSERT_NE(at, std::string::npos) << table;
  // "recommended -lam " is 17 characters long, and one more is taken off for the line end. If the
  // text ends in "recommended -lam 8" and a line end, starting at 100, its size is 119 and 119 -
  // 100 - 18 leaves one character, "8". This needs the recommendation to be the last line of the
  // log.
  const std::string lam = table.substr(at + 17, table.size() - at - 18);
  // Only the candidates given with --lam can be recommended; which of the two wins is left open.
  EXPECT_TRUE(lam == "4" || lam == "8") << table;
  EXPECT_NE(err.find("-outfile cnv_calls.txt -relabel -lam " + lam + " (log"), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::exists(work_.file("calibration/calibration.tsv")));
}

}  // namespace
