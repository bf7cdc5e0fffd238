// Helpers shared by the test programs: scratch folders, small files, and
// running a built program as a separate process.
#ifndef TESTS_SUPPORT_TEST_UTIL_H
#define TESTS_SUPPORT_TEST_UTIL_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testutil {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& text);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

struct RunResult {
  int status = -1;  // exit status, or -1 when the program did not start or exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs program with args (no shell) in the folder workdir and waits for it.
RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::string& workdir);

// A message checked by the facts a user needs from it rather than by its
// wording: each of facts (the file, the line or record, the problem) stands
// in text, in the order given, so that rewording a message is no test
// change. Texts the programs' users rely on word for word (usage, the
// settings line) are compared whole instead.
//   EXPECT_TRUE(testutil::tells(r.err, {path, "line 3", "not a number"}));
::testing::AssertionResult tells(const std::string& text, const std::vector<std::string>& facts);

// True when text ends with end (a fixed report line after told facts).
inline bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace testutil

#endif
