/*
 * Starts another program with its folder and standard streams set, and reports how it ended.
 * start() forks, the child runs become(), and a pipe carries back a StartFailure if any step
 * before or at execv fails; start() then turns it into words. After a successful start() the
 * caller owns the pid and must pass it to wait(), or the ended child stays a zombie. run() does
 * both in turn.
 */
#include "Process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace process {

namespace {

// What the child tells the parent, through a close-on-exec pipe, when it
// could not become the program: the step that failed and its errno. A pipe
// that closes without a word means execv succeeded. Between fork and exec the
// child calls only async-signal-safe functions, so a parent with threads is
// safe.
enum Step { enter_folder, open_input, open_output, open_error, exec_program };

// Sent as raw bytes, which works because both ends are the same program; it is small enough for a
// pipe to pass in one piece.
struct StartFailure {
  int step;
  int error;
};

int open_for_writing(const std::string& name) {
  return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Puts fd (or the file name) at target; false on failure.
bool redirect(int fd, const std::string& name, int target) {
  // An open descriptor wins over a file name; with neither, the child keeps the stream it
  // inherited.
  if (fd < 0) {
    if (name.empty()) return true;
    fd = open_for_writing(name);
    if (fd < 0) return false;
  }
  // The copy made by dup2 does not inherit close-on-exec, so the stream survives execv while the
  // descriptor opened above closes.
  return ::dup2(fd, target) >= 0;
}

bool null_input() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  return fd >= 0 && ::dup2(fd, 0) >= 0;
}

[[noreturn]] void become(const Command& c, char* const* argv, int report) {
  StartFailure failure{exec_program, 0};
  // The folder is entered first, so relative names of the output file, the error file and the
  // program count from c.cwd. Output is set before error because dup2(1, 2) must copy the new
  // output, not the parent's.
  if (!c.cwd.empty() && ::chdir(c.cwd.c_str()) != 0) {
    failure = {enter_folder, errno};
  } else if (c.null_input && !null_input()) {
    failure = {open_input, errno};
  } else if (!redirect(c.output_fd, c.output_file, 1)) {
    failure = {open_output, errno};
  } else if (c.error_to_output ? ::dup2(1, 2) < 0 : !redirect(c.error_fd, c.error_file, 2)) {
    failure = {open_error, errno};
  } else {
    ::execv(c.program.c_str(), argv);
    failure = {exec_program, errno};
  }
  // _exit, unlike exit, leaves the parent's exit handlers and unflushed stdio buffers, copied by
  // fork, untouched.
  ssize_t ignored = ::write(report, &failure, sizeof failure);
  (void)ignored;
  ::_exit(127);
}

std::string start_problem(const Command& c, const StartFailure& f) {
  std::string text;
  switch (f.step) {
    case enter_folder: text = "could not enter its working folder " + c.cwd; break;
    case open_input: text = "could not open /dev/null as its input"; break;
    case open_output:
      text = (c.error_to_output ? "could not open its log file " : "could not open its output file ") +
             c.output_file;
      break;
    case open_error: text = "could not open its error file " + c.error_file; break;
    default: text = "could not be started"; break;
  }
  return text + ": " + std::strerror(f.error);
}

}  // namespace

bool start(const Command& command, pid_t* pid, std::string* problem) {
  // argv is built before the fork because the child must not allocate memory. Its pointers refer
  // into command, which outlives the call.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const std::string& a : command.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    if (problem) *problem = std::string("could not be started: ") + std::strerror(errno);
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    become(command, argv.data(), pipe_fds[1]);
  }
  // The parent must close its writing end, or the read below would never see the pipe close after
  // a successful execv. The errno of fork is saved first because close may change it.
  const int fork_error = errno;
  ::close(pipe_fds[1]);
  if (child < 0) {
    ::close(pipe_fds[0]);
    if (problem) *problem = std::string("could not be started: ") + std::strerror(fork_error);
    return false;
  }
  StartFailure failure{exec_program, 0};
  ssize_t got;
  do {
    got = ::read(pipe_fds[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(pipe_fds[0]);
  // A whole record means the child never became the program. It is waited for here, so its status
  // 127 is not mistaken for the program's own, and pid stays unset.
  if (got == static_cast<ssize_t>(sizeof failure)) {
    wait(child);
    if (problem) *problem = start_problem(command, failure);
    return false;
  }
  *pid = child;
  return true;
}

// Exit code 3 gives status 3 and no problem text; a kill by signal 9 gives "was ended by signal
// 9".
Ending ending_of(int wait_status) {
  Ending e;
  if (WIFEXITED(wait_status)) {
    e.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    e.signal = WTERMSIG(wait_status);
    e.problem = "was ended by signal " + std::to_string(e.signal);
  } else {
    e.problem = "did not end normally";
  }
  return e;
}

Ending wait(pid_t pid, struct rusage* usage) {
  int status = 0;
  pid_t done;
  do {
    // A signal caught by the parent can interrupt the wait while the child still runs, so it is
    // repeated.
    done = ::wait4(pid, &status, 0, usage);
  } while (done < 0 && errno == EINTR);
  if (done < 0) {
    Ending e;
    e.problem = std::string("could not be waited for: ") + std::strerror(errno);
    return e;
  }
  return ending_of(status);
}

Ending run(const Command& command) {
  pid_t pid = 0;
  Ending e;
  if (!start(command, &pid, &e.problem)) return e;
  return wait(pid);
}

std::string own_folder() {
  std::string buffer(4096, '\0');
  const ssize_t got = ::readlink("/proc/self/exe", &buffer[0], buffer.size());
  // readlink cuts a long path without saying so, so a completely filled buffer counts as failure.
  if (got <= 0 || static_cast<size_t>(got) >= buffer.size()) return std::string();
  buffer.resize(static_cast<size_t>(got));
  const size_t slash = buffer.rfind('/');
  return slash == std::string::npos ? std::string() : buffer.substr(0, slash);
}

bool is_executable(const std::string& path) {
  struct stat st;
  // The regular-file test matters because folders usually carry the execute bit as well.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace process
