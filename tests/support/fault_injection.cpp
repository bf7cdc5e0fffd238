/*
 * Runs a program under strace so that a chosen system call fails or kills it, and lists the files
 * left in a folder afterwards. Both kinds of run go through one helper that builds the strace
 * command line and hands it to run, so their results look like those of an ordinary run. Callers
 * should first ask why injection is unavailable and skip on a non-empty answer, because the runs
 * themselves do not check that strace was found.
 */
#include "fault_injection.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

namespace testutil {

namespace {

// Walks PATH as a shell would, an empty entry meaning the current folder, and returns "" when no
// strace can be executed.
std::string strace_path() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/strace";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

// With syscall rename, action error=EIO and n 2, the option reads inject=rename:error=EIO:when=2.
// The trace goes to /dev/null because strace would otherwise write it to stderr, into the text
// that tests compare.
RunResult run_injected(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workdir, const std::string& syscall,
                       const std::string& action, int n) {
  std::vector<std::string> all = {"-f",           "-o", "/dev/null", "-e", "trace=" + syscall,
                                  "-e", "inject=" + syscall + ":" + action + ":when=" + std::to_string(n),
                                  program};
  all.insert(all.end(), args.begin(), args.end());
  return run(strace_path(), all, workdir);
}

}  // namespace

std::string fault_injection_unavailable() {
  const std::string strace = strace_path();
  if (strace.empty()) return "strace is not installed (Debian: apt-get install strace)";
  // Tracing is tried without a fault first, so that a failure in the next run can be put down to
  // the injection.
  const RunResult plain = run(strace, {"-f", "-o", "/dev/null", "/bin/sh", "-c", "cd /"}, "/");
  if (plain.status != 0) return "strace cannot trace here (ptrace not permitted?): " + plain.err;
  const RunResult r = run(strace, {"-f", "-o", "/dev/null", "-e", "trace=chdir", "-e",
                                   "inject=chdir:error=EIO:when=1", "/bin/sh", "-c", "cd /"},
                          "/");
  // The injected error makes the shell's cd fail, so here status 0 is the bad sign.
  if (r.status == 0) return "strace ran, but its injected failure did not reach the program";
  return std::string();
}

RunResult run_with_failed_call(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workdir, const std::string& syscall, int n) {
  return run_injected(program, args, workdir, syscall, "error=EIO", n);
}

RunResult run_killed_at_call(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workdir, const std::string& syscall, int n) {
  // strace ends itself by the signal that ended its program, so the kill shows in the status of
  // the run.
  return run_injected(program, args, workdir, syscall, "signal=KILL", n);
}

std::vector<std::string> names_containing(const std::string& folder, const std::string& part) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != ".." && name.find(part) != std::string::npos)
        names.push_back(name);
    }
    ::closedir(d);
  }
  // readdir promises no order, so sorting lets tests compare whole lists. A folder that cannot be
  // opened gives an empty list, just like one without a match.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testutil
