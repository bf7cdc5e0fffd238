#include <cstdio>
#include <string>
#include <vector>

#include "ProgramMain.h"
#include "Version.h"
#include "ScoreSettings.h"

namespace {

int cnvscore_main(int argc, char** argv) {
  if (print_version_if_asked("cnvscore", argc, argv)) return 0;
  std::vector<std::string> args(argv + 1, argv + argc);
  cnvscore::ScoreSettings settings;
  std::string error;
  switch (cnvscore::parse_arguments(args, settings, error)) {
    case cnvscore::ParseResult::Help:
      std::fputs(cnvscore::usage_text().c_str(), stdout);
      return 0;
    case cnvscore::ParseResult::Error:
      std::fprintf(stderr, "cnvscore: %s\n", error.c_str());
      return 1;
    case cnvscore::ParseResult::Run:
      break;
  }
  return cnvscore::run_cnvscore(settings);
}

}  // namespace

int main(int argc, char** argv) { return run_program("cnvscore", cnvscore_main, argc, argv); }
