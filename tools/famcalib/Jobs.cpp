#include "Jobs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace famcalib {

namespace {

// What the child tells the parent, through a close-on-exec pipe, when it
// could not become the program: the step that failed and its errno. A pipe
// that closes without a word means execv succeeded.
struct StartFailure {
  int step;  // 0 chdir, 1 log file, 2 execv
  int error;
};

[[noreturn]] void child(const Job& job, char* const* argv, int report) {
  StartFailure failure{0, 0};
  if (::chdir(job.cwd.c_str()) != 0) {
    failure = {0, errno};
  } else {
    const int log = ::open(job.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (log < 0 || null_in < 0) {
      failure = {1, errno};
    } else {
      ::dup2(null_in, 0);
      ::dup2(log, 1);
      ::dup2(log, 2);
      ::execv(job.program.c_str(), argv);
      failure = {2, errno};
    }
  }
  ssize_t ignored = ::write(report, &failure, sizeof failure);
  (void)ignored;
  ::_exit(127);
}

std::string start_problem(const Job& job, const StartFailure& f) {
  const char* what[] = {"could not enter its working folder ", "could not open its log file ",
                        "could not be started"};
  std::string text = what[f.step];
  if (f.step == 0) text += job.cwd;
  if (f.step == 1) text += job.log;
  return text + ": " + std::strerror(f.error);
}

// Starts job k; on success its pid, else -1 with result filled in.
pid_t start(const Job& job, JobResult& result) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(job.program.c_str()));
  for (const std::string& a : job.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    result.problem = std::string("could not be started: ") + std::strerror(errno);
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    child(job, argv.data(), pipe_fds[1]);
  }
  ::close(pipe_fds[1]);
  if (pid < 0) {
    result.problem = std::string("could not be started: ") + std::strerror(errno);
    ::close(pipe_fds[0]);
    return -1;
  }
  StartFailure failure{0, 0};
  ssize_t got;
  do {
    got = ::read(pipe_fds[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(pipe_fds[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.problem = start_problem(job, failure);
    return -1;
  }
  return pid;
}

}  // namespace

std::vector<JobResult> run_jobs(const std::vector<Job>& jobs, int parallel,
                                const std::function<void(size_t, const JobResult&)>& done) {
  std::vector<JobResult> results(jobs.size());
  std::map<pid_t, size_t> running;
  size_t next = 0;
  if (parallel < 1) parallel = 1;
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
      const size_t k = next++;
      const pid_t pid = start(jobs[k], results[k]);
      if (pid < 0) {
        if (done) done(k, results[k]);
      } else {
        running[pid] = k;
      }
    }
    if (running.empty()) continue;
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      // No child left to wait for: the remaining ones are lost.
      for (const auto& [lost, k] : running) {
        results[k].problem = std::string("could not be waited for: ") + std::strerror(errno);
        if (done) done(k, results[k]);
      }
      running.clear();
      continue;
    }
    const auto it = running.find(pid);
    if (it == running.end()) continue;  // not one of ours
    const size_t k = it->second;
    running.erase(it);
    JobResult& r = results[k];
    if (WIFEXITED(status)) {
      r.status = WEXITSTATUS(status);
    } else {
      r.problem = WIFSIGNALED(status) ? "was ended by signal " + std::to_string(WTERMSIG(status))
                                      : std::string("did not end normally");
    }
    if (done) done(k, r);
  }
  return results;
}

std::string own_folder() {
  std::string buffer(4096, '\0');
  const ssize_t got = ::readlink("/proc/self/exe", &buffer[0], buffer.size());
  if (got <= 0 || static_cast<size_t>(got) >= buffer.size()) return std::string();
  buffer.resize(static_cast<size_t>(got));
  const size_t slash = buffer.rfind('/');
  return slash == std::string::npos ? std::string() : buffer.substr(0, slash);
}

bool is_executable(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace famcalib
