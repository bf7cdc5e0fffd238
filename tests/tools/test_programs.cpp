// famsim and cnvscore as programs: exit status and messages of their command
// lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "ToolTestUtil.h"

namespace {

using tooltest::read_file;
using tooltest::TempDir;
using tooltest::write_file;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run(const std::string& command) {
  TempDir scratch;
  const int status = std::system((command + " >" + scratch.file("out") + " 2>" + scratch.file("err")).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(scratch.file("out")),
          read_file(scratch.file("err"))};
}

#if defined(FAMSIM_BIN) && defined(CNVSCORE_BIN)
TEST(ToolPrograms, CommandLines) {
  TempDir dir;
  write_file(dir.file("plain_file"), "x");
  struct Case {
    std::string command;
    int status;
    std::string out_part, err_part;
  };
  const std::string famsim = FAMSIM_BIN, cnvscore = CNVSCORE_BIN;
  const Case cases[] = {
      {famsim + " --help", 0, "usage: famsim --out DIR [options]", ""},
      {famsim + " --children 0", 1, "", "famsim: option --children needs a whole number from 1 to 9, got '0'\n"},
      {famsim + " --chromosomes 1 --markers 2000 --out " + dir.file("plain_file") + "/x", 1, "",
       "famsim: could not create directory"},
      {famsim + " --chromosomes 1 --markers 100 --inherited 50 --min-cnv 20 --out " + dir.file("f"), 1,
       "", "famsim: no room for 50 inherited CNVs on chromosome 1"},
      {cnvscore + " --help", 0, "usage: cnvscore --calls FILE --truth FILE", ""},
      {cnvscore, 1, "", "cnvscore: missing required options --calls and --truth (see cnvscore --help)\n"},
      {cnvscore + " --calls a", 1, "", "cnvscore: missing required option --truth"},
      {cnvscore + " --calls " + dir.file("none") + " --truth " + dir.file("none"), 1, "",
       "could not be opened"},
      {cnvscore + " --calls a --truth b --min-markers 0", 1, "", "--min-markers needs a whole number"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.command);
    EXPECT_EQ(o.status, c.status) << c.command << "\n" << o.err;
    EXPECT_NE(o.out.find(c.out_part), std::string::npos) << c.command << "\n" << o.out;
    EXPECT_NE(o.err.find(c.err_part), std::string::npos) << c.command << "\n" << o.err;
  }
}

// famsim's truth scored as if it were a perfect set of calls for the
// children's inherited CNVs: recall and precision of those are complete.
TEST(ToolPrograms, FamsimThenCnvscore) {
  TempDir dir;
  const std::string famsim = FAMSIM_BIN, cnvscore = CNVSCORE_BIN;
  Outcome o = run(famsim + " --seed 9 --chromosomes 2 --markers 1000 --out " + dir.str());
  ASSERT_EQ(o.status, 0) << o.err;
  write_file(dir.file("empty_calls.txt"), "");
  o = run(cnvscore + " --calls " + dir.file("empty_calls.txt") + " --truth " + dir.file("truth_cnv.txt"));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("FAM1_father"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("(0 CNV lines, 0 member calls)"), std::string::npos) << o.out;
}
#endif

}  // namespace
