#include <cstdio>
#include <string>
#include <vector>

#include "ProgramMain.h"
#include "Version.h"
#include "Famsim.h"
#include "SimSettings.h"

namespace {

int famsim_main(int argc, char** argv) {
  if (print_version_if_asked("famsim", argc, argv)) return 0;
  std::vector<std::string> args(argv + 1, argv + argc);
  famsim::SimSettings settings;
  std::string error;
  switch (famsim::parse_arguments(args, settings, error)) {
    case famsim::ParseResult::Help:
      std::fputs(famsim::usage_text().c_str(), stdout);
      return 0;
    case famsim::ParseResult::Error:
      std::fprintf(stderr, "famsim: %s\n", error.c_str());
      return 1;
    case famsim::ParseResult::Run:
      break;
  }
  return famsim::run_famsim(settings);
}

}  // namespace

int main(int argc, char** argv) { return run_program("famsim", famsim_main, argc, argv); }
