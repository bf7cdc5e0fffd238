#include <cstdio>
#include <string>
#include <vector>

#include "CalibSettings.h"
#include "Famcalib.h"

int main(int argc, char** argv) {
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
