// Runs a built program with a system call made to fail, or the program
// killed at it, through strace's fault injection (Debian's strace):
//   strace -f -o /dev/null -e trace=CALL -e inject=CALL:ACTION:when=N
// Tests that need it skip, saying why, where strace is missing or tracing is
// not permitted (a container without ptrace).
#ifndef TESTS_SUPPORT_FAULT_INJECTION_H
#define TESTS_SUPPORT_FAULT_INJECTION_H

#include <string>
#include <vector>

#include "test_util.h"

namespace testutil {

// Why faults cannot be injected on this machine, or "" when they can.
std::string fault_injection_unavailable();

// The n-th call (from 1) of syscall made to fail with EIO.
RunResult run_with_failed_call(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workdir, const std::string& syscall, int n);

// The program (and any child) killed with SIGKILL as it makes the n-th call
// of syscall; status is then -1.
RunResult run_killed_at_call(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workdir, const std::string& syscall, int n);

// Names in folder (not "." and "..") that contain part.
std::vector<std::string> names_containing(const std::string& folder, const std::string& part);

}  // namespace testutil

#endif
