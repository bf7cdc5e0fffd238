/*
 * Keeps up to a given number of child processes running and collects each as it ends. run_jobs
 * fills free slots through process::start, then blocks in waitpid and uses the process id to find
 * the job, so results stay in the order of the input while done is called in order of ending.
 */
#include "Jobs.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "Process.h"

namespace famcalib {

namespace {

process::Command command_of(const Job& job) {
  process::Command c;
  c.program = job.program;
  c.args = job.args;
  c.cwd = job.cwd;
  c.null_input = true;
  c.output_file = job.log;
  c.error_to_output = true;
  return c;
}

// Carries the ending over unchanged, status and reason together.
JobResult result_of(const process::Ending& e) { return JobResult{e.status, e.problem}; }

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
      pid_t pid = 0;
      // A job that cannot start takes no slot: its status stays at the default -1, it is reported
      // at once, and the inner loop tries the next.
      if (!process::start(command_of(jobs[k]), &pid, &results[k].problem)) {
        if (done) done(k, results[k]);
      } else {
        running[pid] = k;
      }
    }
    // Reached with nothing running when the last starts all failed; waiting would then have no
    // child to wait for.
    if (running.empty()) continue;
    // Whichever job ends first: the scheduling waits for any child.
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
      // A signal interrupted the wait, and the children are still running, so the wait is simply
      // repeated.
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
    results[k] = result_of(process::ending_of(status));
    if (done) done(k, results[k]);
  }
  return results;
}

}  // namespace famcalib
