/*
 * Parses the command line into settings and runs famprep with them; any parse outcome other than
 * Run goes to report_command_line instead, whose result is returned.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "ProgramMain.h"
#include "Famprep.h"

namespace {

int famprep_main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  FamprepSettings settings;
  std::string error;
  const FamprepParse outcome = parse_famprep_arguments(args, settings, error);
  if (outcome != FamprepParse::Run)
    return report_command_line(outcome, "famprep", famprep_usage(), error, true);
  return run_famprep(settings);
}

}  // namespace

int main(int argc, char** argv) { return run_program("famprep", famprep_main, argc, argv); }
