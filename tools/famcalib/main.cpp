#include <cstdio>
#include <string>
#include <vector>

#include "ProgramMain.h"
#include "Version.h"
#include "CalibSettings.h"
#include "Famcalib.h"

namespace {

int famcalib_main(int argc, char** argv) {
  if (print_version_if_asked("famcalib", argc, argv)) return 0;
  std::vector<std::string> args(argv + 1, argv + argc);
  famcalib::CalibSettings settings;
  std::string error;
  switch (famcalib::parse_arguments(args, settings, error)) {
    case famcalib::ParseResult::Help:
      std::fputs(famcalib::usage_text().c_str(), stdout);
      return 0;
    case famcalib::ParseResult::Error:
      std::fprintf(stderr, "famcalib: %s\n", error.c_str());
      return 1;
    case famcalib::ParseResult::Run:
      break;
  }
  return famcalib::run_famcalib(settings);
}

}  // namespace

int main(int argc, char** argv) { return run_program("famcalib", famcalib_main, argc, argv); }
