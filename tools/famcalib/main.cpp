/*
 * Turns the command line into settings and runs the calibration with them; for any parse outcome
 * other than Run it returns what report_command_line gives, and no calibration starts.
 */
#include <string>
#include <vector>

#include "ProgramMain.h"
#include "CalibSettings.h"
#include "Famcalib.h"

namespace {

int famcalib_main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  famcalib::CalibSettings settings;
  std::string error;
  const famcalib::ParseResult outcome = famcalib::parse_arguments(args, settings, error);
  if (outcome != famcalib::ParseResult::Run)
    return report_command_line(outcome, "famcalib", famcalib::usage_text(), error, false);
  return famcalib::run_famcalib(settings);
}

}  // namespace

int main(int argc, char** argv) { return run_program("famcalib", famcalib_main, argc, argv); }
