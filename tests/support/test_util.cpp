#include "test_util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Process.h"

namespace testutil {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/famcnv-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

namespace {
std::string slurp_fd(int fd) {
  std::string text;
  char buf[4096];
  ssize_t got;
  while ((got = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(got));
  return text;
}
}  // namespace

RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::string& workdir) {
  RunResult result;
  // Output goes to anonymous temporary files rather than pipes, so that a
  // chatty program cannot block on a full pipe while we wait for it, and
  // runs side by side in one working directory do not share them.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (!out || !err) throw std::runtime_error("no temporary file for a program's output");
  process::Command command;
  command.program = program;
  command.args = args;
  command.cwd = workdir;
  command.output_fd = fileno(out);
  command.error_fd = fileno(err);
  const process::Ending ending = process::run(command);
  result.status = ending.status;
  ::lseek(fileno(out), 0, SEEK_SET);
  ::lseek(fileno(err), 0, SEEK_SET);
  result.out = slurp_fd(fileno(out));
  result.err = slurp_fd(fileno(err));
  // A program that could not start or was killed says so where a test looks.
  if (!ending.exited()) result.err += program + " " + ending.problem + "\n";
  std::fclose(out);
  std::fclose(err);
  return result;
}

::testing::AssertionResult tells(const std::string& text, const std::vector<std::string>& facts) {
  size_t from = 0;
  for (const std::string& fact : facts) {
    const size_t at = text.find(fact, from);
    if (at == std::string::npos) {
      return ::testing::AssertionFailure()
             << "the message does not tell \"" << fact << "\""
             << (text.find(fact) != std::string::npos ? " after the facts before it" : "")
             << "; it reads:\n" << text;
    }
    from = at + fact.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testutil
