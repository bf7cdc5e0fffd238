/*
 * Turns the command line into settings and hands them to the scoring run; any parse outcome other
 * than Run goes to report_command_line, whose result becomes the exit status instead.
 */
#include <string>
#include <vector>

#include "ProgramMain.h"
#include "ScoreSettings.h"

namespace {

int cnvscore_main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  cnvscore::ScoreSettings settings;
  std::string error;
  const cnvscore::ParseResult outcome = cnvscore::parse_arguments(args, settings, error);
  if (outcome != cnvscore::ParseResult::Run)
    return report_command_line(outcome, "cnvscore", cnvscore::usage_text(), error, false);
  return cnvscore::run_cnvscore(settings);
}

}  // namespace

int main(int argc, char** argv) { return run_program("cnvscore", cnvscore_main, argc, argv); }
