// Starting the share-conversion tool orvane: finding it, running it directly
// (no command interpreter) and waiting for it.
#ifndef TRELVO_TOOLRUNNER_H
#define TRELVO_TOOLRUNNER_H

#include <string>
#include <vector>

// The orvane beside the running program (the build and the install put them
// side by side), else "./orvane" when the working directory holds an
// executable of that name. Empty when neither exists; then *looked_at names
// what was tried.
std::string find_share_tool(std::string* looked_at);

// Runs program with args as separate words and waits for it. Returns its
// exit status, or -1 when it could not be started or did not end normally;
// *problem then says why.
int run_tool(const std::string& program, const std::vector<std::string>& args,
             std::string* problem);
// run_tool in two halves, so that the caller may work while the tool runs:
// start_tool gives 0 and the process in *pid, or -1; wait_tool gives what
// run_tool gives.
int start_tool(const std::string& program, const std::vector<std::string>& args, int* pid,
               std::string* problem);
int wait_tool(int pid, std::string* problem);

#endif
