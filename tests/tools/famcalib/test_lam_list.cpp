// famcalib run as a program with change penalties it cannot run: each stops
// before anything is simulated, names the value, and leaves no working folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace {

TEST(FamcalibLamList, PenaltiesThatCannotBeRunStopBeforeAnyRun) {
  const struct {
    const char* lam;
    const char* message;
  } cases[] = {
      {"8,8", "famcalib: option --lam: the change penalty 8 is named twice; name each once\n"},
      {"1e-300",
       "famcalib: option --lam: '1e-300' is neither a change penalty from 0.01 to 100 (at most "
       "six significant digits) nor a range A-B of them\n"},
      {"4.0000001", "'4.0000001' is neither"},
  };
  for (const auto& c : cases) {
    testutil::TempDir dir;
    const testutil::RunResult r = testutil::run(
        FAMCALIB_BIN,
        {"--workdir", "calib", "--filelist", "f.txt", "--pfb", "m.pfb", "--parafile", "p.txt",
         "--lam", c.lam},
        dir.path());
    EXPECT_EQ(r.status, 1) << c.lam;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(testutil::file_exists(dir.file("calib"))) << c.lam;
  }
}

}  // namespace
