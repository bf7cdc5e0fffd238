// Running the toolkit's programs as separate processes, several at a time:
// each with its own argument vector (no command interpreter), working folder
// and log file. Each is started through common/Process.h.
#ifndef FAMCALIB_JOBS_H
#define FAMCALIB_JOBS_H

#include <functional>
#include <string>
#include <vector>

namespace famcalib {

struct Job {
  std::string program;            // absolute path of the executable
  std::vector<std::string> args;  // without the program
  std::string cwd;                // working folder of the process
  std::string log;                // stdout and stderr go here (relative to cwd)
};

struct JobResult {
  int status = -1;      // exit status, or -1 when the program did not start or end normally
  std::string problem;  // why, when status is -1
};

// Runs every job, at most `parallel` at a time, and waits for all of them.
// done(k, result) is called in the order the jobs end.
std::vector<JobResult> run_jobs(const std::vector<Job>& jobs, int parallel,
                                const std::function<void(size_t, const JobResult&)>& done);

}  // namespace famcalib

#endif
