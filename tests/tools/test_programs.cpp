// famsim and cnvscore as programs: exit status and messages of their command
// lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolTestUtil.h"
#include "test_util.h"

namespace {

using tooltest::read_file;
using tooltest::TempDir;
using tooltest::write_file;

// The program with its arguments as separate words (no shell), in the
// test's scratch folder.
testutil::RunResult run(const std::string& program, const std::vector<std::string>& args) {
  // A new folder for each call, so relative names among the arguments, such as "a", do not meet
  // files of another run. What must be shared between calls is named by a full path.
  TempDir scratch;
  return testutil::run(program, args, scratch.str());
}

#if defined(FAMSIM_BIN) && defined(CNVSCORE_BIN)
TEST(ToolPrograms, CommandLines) {
  TempDir dir;
  // A plain file where a folder is needed: creating plain_file/x fails for any user, whatever
  // their permissions.
  write_file(dir.file("plain_file"), "x");
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int status;
    // An empty part is found in any text, so "" means that this stream is not checked, not that it
    // must be empty.
    std::string out_part, err_part;
  };
  const std::string famsim = FAMSIM_BIN, cnvscore = CNVSCORE_BIN;
  // The case without --truth names a calls file "a" that does not exist; the expected message is
  // about the missing option.
  const Case cases[] = {
      {famsim, {"--help"}, 0, "usage: famsim --out DIR [options]", ""},
      {famsim, {"--children", "0"}, 1, "", "famsim: option --children needs a whole number from 1 to 9, got '0'\n"},
      {famsim, {"--chromosomes", "1", "--markers", "2000", "--out", dir.file("plain_file") + "/x"}, 1, "",
       "famsim: could not create directory"},
      {famsim, {"--chromosomes", "1", "--markers", "100", "--inherited", "50", "--min-cnv", "20", "--out", dir.file("f")},
       1, "", "famsim: no room for 50 inherited CNVs on chromosome 1"},
      {cnvscore, {"--help"}, 0, "usage: cnvscore --calls FILE --truth FILE", ""},
      {cnvscore, {}, 1, "", "cnvscore: missing required options --calls and --truth (see cnvscore --help)\n"},
      {cnvscore, {"--calls", "a"}, 1, "", "cnvscore: missing required option --truth"},
      {cnvscore, {"--calls", dir.file("none"), "--truth", dir.file("none")}, 1, "", "could not be opened"},
      {cnvscore, {"--calls", "a", "--truth", "b", "--min-markers", "0"}, 1, "", "--min-markers needs a whole number"},
  };
  for (const Case& c : cases) {
    std::string label = c.program.substr(c.program.rfind('/') + 1);
    for (const std::string& a : c.args) label += " " + a;
    const testutil::RunResult o = run(c.program, c.args);
    EXPECT_EQ(o.status, c.status) << label << "\n" << o.err;
    EXPECT_NE(o.out.find(c.out_part), std::string::npos) << label << "\n" << o.out;
    EXPECT_NE(o.err.find(c.err_part), std::string::npos) << label << "\n" << o.err;
  }
}

// famsim's truth scored as if it were a perfect set of calls for the
// children's inherited CNVs: recall and precision of those are complete.
TEST(ToolPrograms, FamsimThenCnvscore) {
  TempDir dir;
  const std::string famsim = FAMSIM_BIN, cnvscore = CNVSCORE_BIN;
  // The output goes to dir, because the folder the program runs in changes with each call and
  // cnvscore has to find the truth file afterwards.
  testutil::RunResult o = run(famsim, {"--seed", "9", "--chromosomes", "2", "--markers", "1000", "--out", dir.str()});
  ASSERT_EQ(o.status, 0) << o.err;
  // A calls file without any lines is valid input: scoring it ends with status 0.
  write_file(dir.file("empty_calls.txt"), "");
  o = run(cnvscore, {"--calls", dir.file("empty_calls.txt"), "--truth", dir.file("truth_cnv.txt")});
  ASSERT_EQ(o.status, 0) << o.err;
  // With no calls to read, this member's name can only come from the truth file.
  EXPECT_NE(o.out.find("FAM1_father"), std::string::npos) << o.out;
  // The report states the empty input as zero counts.
  EXPECT_NE(o.out.find("(0 CNV lines, 0 member calls)"), std::string::npos) << o.out;
}
#endif

}  // namespace
