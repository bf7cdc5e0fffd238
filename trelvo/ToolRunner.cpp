#include "ToolRunner.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string own_directory() {
  std::string buffer(4096, '\0');
  ssize_t got = ::readlink("/proc/self/exe", &buffer[0], buffer.size());
  if (got <= 0 || static_cast<size_t>(got) >= buffer.size()) return std::string();
  buffer.resize(static_cast<size_t>(got));
  size_t slash = buffer.rfind('/');
  return slash == std::string::npos ? std::string() : buffer.substr(0, slash);
}

}  // namespace

std::string find_share_tool(std::string* looked_at) {
  // The orvane of the same build comes first: one left in the working
  // directory by an earlier run may be out of date.
  std::string beside = own_directory();
  if (!beside.empty()) {
    beside += "/orvane";
    if (is_executable_file(beside)) return beside;
  }
  const std::string local = "./orvane";
  if (is_executable_file(local)) return local;
  if (looked_at) {
    *looked_at = beside.empty() ? local : beside + " and " + local;
  }
  return std::string();
}

int start_tool(const std::string& program, const std::vector<std::string>& args, int* pid,
               std::string* problem) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  int err = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    if (problem) *problem = std::string("could not be started: ") + std::strerror(err);
    return -1;
  }
  *pid = child;
  return 0;
}

int wait_tool(int pid, std::string* problem) {
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done < 0) {
    if (problem) *problem = std::string("could not be waited for: ") + std::strerror(errno);
    return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (problem) {
    *problem = WIFSIGNALED(status) ? "was ended by signal " + std::to_string(WTERMSIG(status))
                                   : std::string("did not end normally");
  }
  return -1;
}

int run_tool(const std::string& program, const std::vector<std::string>& args,
             std::string* problem) {
  int pid = 0;
  if (start_tool(program, args, &pid, problem) != 0) return -1;
  return wait_tool(pid, problem);
}
