// Starting programs through common/Process.h: arguments reach the program
// word for word, streams go where asked, and every way of ending is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Process.h"
#include "test_util.h"

namespace {

// The shell takes the word after the script, "sh", as $0 and the four after it as "$@". printf
// repeats its format for each of them, so every word is followed by a '|' and an empty word still
// shows as a '|' of its own.
TEST(Process, ArgumentsArriveAsTheyAreAndOutputGoesToTheLog) {
  testutil::TempDir dir;
  process::Command c;
  c.program = "/bin/sh";
  // Words a shell would expand or split reach the program untouched.
  c.args = {"-c", "printf '%s|' \"$@\"; echo oops >&2", "sh", "a b", "$HOME", "*;rm -rf x", ""};
  c.cwd = dir.path();
  // The name is relative and the log is looked for in dir, so it must be resolved against cwd, the
  // folder of the program started.
  c.output_file = "log.txt";
  c.error_to_output = true;
  const process::Ending e = process::run(c);
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(e.signal, 0);
  EXPECT_EQ(testutil::read_file(dir.file("log.txt")), "a b|$HOME|*;rm -rf x||oops\n");
}

TEST(Process, EveryWayOfEndingIsReported) {
  testutil::TempDir dir;
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string cwd;
    // status is -1 whenever the program did not exit by itself; signal is nonzero only if a signal
    // ended it.
    int status, signal;
    std::string problem_start;
  } cases[] = {
      {"/bin/sh", {"-c", "exit 3"}, "", 3, 0, ""},
      {"/bin/sh", {"-c", "kill -9 $$"}, "", -1, 9, "was ended by signal 9"},
      {dir.file("none"), {}, "", -1, 0, "could not be started: No such file or directory"},
      {"/bin/sh", {"-c", "exit 0"}, dir.file("no_folder"), -1, 0,
       "could not enter its working folder " + dir.file("no_folder") + ": "},
  };
  for (const Case& k : cases) {
    process::Command c;
    c.program = k.program;
    c.args = k.args;
    c.cwd = k.cwd;
    const process::Ending e = process::run(c);
    EXPECT_EQ(e.status, k.status) << k.program << " " << k.cwd;
    EXPECT_EQ(e.signal, k.signal) << k.program;
    // rfind with position 0 matches only at the start, which leaves room for the system's reason
    // after the last colon.
    EXPECT_EQ(e.problem.rfind(k.problem_start, 0), 0u) << e.problem;
    EXPECT_EQ(e.exited(), k.status >= 0);
  }
}

TEST(Process, ALogThatCannotBeOpenedIsNamed) {
  testutil::TempDir dir;
  process::Command c;
  c.program = "/bin/true";
  c.output_file = dir.file("no_folder/log.txt");
  c.error_to_output = true;
  pid_t pid = 0;
  std::string problem;
  // The folder of the log is missing, so start itself must return false, with the reason in
  // problem.
  EXPECT_FALSE(process::start(c, &pid, &problem));
  EXPECT_EQ(problem, "could not open its log file " + c.output_file + ": No such file or directory");
}

TEST(Process, OwnFolderHoldsThisProgram) {
  const std::string folder = process::own_folder();
  ASSERT_FALSE(folder.empty());
  // This ties the test to the name of its own binary: if test_common is renamed, this line must
  // follow.
  EXPECT_TRUE(process::is_executable(folder + "/test_common"));
  // Folders usually carry execute bits too, so looking at the permission alone would not be
  // enough.
  EXPECT_FALSE(process::is_executable(folder));
}

}  // namespace
