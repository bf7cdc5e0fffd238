// Helpers shared by the test programs: scratch folders, small files, and
// running a built program as a separate process.
#ifndef TESTS_SUPPORT_TEST_UTIL_H
#define TESTS_SUPPORT_TEST_UTIL_H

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

}  // namespace testutil

#endif
