/*
 * Parses the command line into settings and hands them to the simulator, or reports the parse
 * outcome instead of running.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "ProgramMain.h"
#include "Famsim.h"
#include "SimSettings.h"

namespace {

int famsim_main(int argc, char** argv) {
  // Starts past argv[0], the program's name.
  const std::vector<std::string> args(argv + 1, argv + argc);
  famsim::SimSettings settings;
  std::string error;
  const famsim::ParseResult outcome = famsim::parse_arguments(args, settings, error);
  // Any outcome but Run returns here, so settings left half filled by a failed parse never reach
  // run_famsim.
  if (outcome != famsim::ParseResult::Run)
    return report_command_line(outcome, "famsim", famsim::usage_text(), error, false);
  return famsim::run_famsim(settings);
}

}  // namespace

int main(int argc, char** argv) { return run_program("famsim", famsim_main, argc, argv); }
