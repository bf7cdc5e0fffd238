// Starting another program and waiting for it: always with an argument
// vector (the program is never handed to a command interpreter, so no word
// of input can change what runs), optionally in another working folder and
// with its standard streams sent to files. What became of it is reported as
// an exit status, or as the signal that ended it.
#ifndef COMMON_PROCESS_H
#define COMMON_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

struct rusage;

namespace process {

struct Command {
  std::string program;            // path of the executable (PATH is not searched)
  std::vector<std::string> args;  // the arguments, without the program
  std::string cwd;                // working folder of the process; empty: the caller's
  bool null_input = false;        // standard input from /dev/null instead of the caller's
  // Standard output and error: an open descriptor (>= 0) is used as it is;
  // otherwise a file name (relative to cwd) is created or emptied; otherwise
  // the caller's stream is kept. A log (both streams into one file) is
  // output_file with error_to_output set.
  int output_fd = -1;
  int error_fd = -1;
  std::string output_file;
  std::string error_file;
  bool error_to_output = false;
};

struct Ending {
  int status = -1;      // exit status; -1 when it did not start or did not end normally
  int signal = 0;       // the signal that ended it, 0 when none did
  std::string problem;  // why status is -1: "could not be started: ...", "was ended by signal N", ...
  bool exited() const { return status >= 0; }
};

// Starts the command; *pid is the running process. On failure (the folder,
// a file or the program itself) returns false with *problem saying which.
bool start(const Command& command, pid_t* pid, std::string* problem);

// Waits for process pid (retrying on EINTR); its resource use goes to *usage
// when one is given.
Ending wait(pid_t pid, struct rusage* usage = nullptr);

// What a wait status from waitpid() says.
Ending ending_of(int wait_status);

// start() then wait().
Ending run(const Command& command);

// The folder holding the running program (empty when it cannot be found).
std::string own_folder();

// True for a regular file that this process may execute.
bool is_executable(const std::string& path);

}  // namespace process

#endif
