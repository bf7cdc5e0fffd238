// Every program of the toolkit answers --version with its name and the
// toolkit's version on standard output, and ends with status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Version.h"
#include "test_util.h"

namespace {

TEST(Version, EveryProgramNamesItselfAndTheToolkitVersion) {
  struct Program {
    const char* name;
    std::string path;
  };
  const std::string bin = TEST_BIN_DIR;
  const std::vector<Program> programs = {
      {"velmora", VELMORA_BIN},   {"orvane", ORVANE_BIN},       {"trelvo", TRELVO_BIN},
      {"famprep", FAMPREP_BIN},   {"famexport", FAMEXPORT_BIN}, {"famsim", FAMSIM_BIN},
      {"cnvscore", CNVSCORE_BIN}, {"famcalib", FAMCALIB_BIN},   {"famplot", bin + "/famplot"},
  };
  testutil::TempDir dir;
  for (const Program& p : programs) {
    const testutil::RunResult r = testutil::run(p.path, {"--version"}, dir.path());
    EXPECT_EQ(r.status, 0) << p.name << "\n" << r.err;
    EXPECT_EQ(r.out.rfind(std::string(p.name) + " " + FAMCNV_VERSION, 0), 0u) << p.name << ": " << r.out;
  }
}

}  // namespace
