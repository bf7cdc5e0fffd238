#include <cstdio>
#include <string>
#include <vector>

#include "ProgramMain.h"
#include "Version.h"
#include "Famprep.h"

namespace {

int famprep_main(int argc, char** argv) {
  if (print_version_if_asked("famprep", argc, argv)) return 0;
  std::vector<std::string> args(argv + 1, argv + argc);
  FamprepSettings settings;
  std::string error;
  switch (parse_famprep_arguments(args, settings, error)) {
    case FamprepParse::Help:
      std::fputs(famprep_usage().c_str(), stdout);
      return 0;
    case FamprepParse::Error:
      std::fprintf(stderr, "famprep: %s\n%s", error.c_str(), famprep_usage().c_str());
      return 1;
    case FamprepParse::Run:
      break;
  }
  return run_famprep(settings);
}

}  // namespace

int main(int argc, char** argv) { return run_program("famprep", famprep_main, argc, argv); }
