#include "Trelvo_Main.h"

#include <cstdio>
#include <ctime>

#include "Intensity.h"
#include "OutputFile.h"
#include "Trelvo_Settings.h"
#include "Version.h"

int Trelvo_Main(int argc, char** argv) {
  const std::time_t start = std::time(nullptr);
  TrelvoSettings s;
  const bool runnable = parse_trelvo_command(argc, argv, s);
  if (s.HELP) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (s.VERSION) {
    std::printf("%s\n", version_line("trelvo").c_str());
    return 0;
  }
  for (const std::string& warning : s.warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  if (!runnable) {
    if (!s.option_without_value.empty())
      std::fprintf(stderr, "\nOption %s takes a value, but none follows it.\n",
                   s.option_without_value.c_str());
    std::fputs(rejection_text(s).c_str(), stderr);
    std::fputs(usage_text(argc > 0 ? argv[0] : "trelvo").c_str(), stderr);
    return 1;
  }
  complete_trelvo_settings(s);
  // Writing the calls must never destroy an input; the run stops before
  // anything is read or written.
  RunInput input;
  if (output_names_input(s.out_path,
                         {{"share list", s.share_path},
                          {"intensity list file", s.filelist_path},
                          {"parameter file", s.para_path},
                          {"MAP file", s.map_path}},
                         input)) {
    std::fprintf(stderr, "\nCNV output file %s is the %s %s; it would be overwritten. Choose another -outfile.\n",
                 s.out_path.c_str(), input.what.c_str(), input.path.c_str());
    return 1;
  }
  std::fputs(platform_line(s).c_str(), stderr);

  // The marker map and the family matrices are millions of small blocks,
  // which the system takes back at the end faster than they are freed one
  // by one; the store stays reachable until then (another run in the same
  // process frees the one before).
  static Intensity* store = nullptr;
  delete store;
  store = new Intensity;
  Intensity& intensity = *store;
  std::fputs(chromosome_line(s).c_str(), stderr);
  std::fputs(settings_line(s).c_str(), stderr);

  const int result = intensity.CallFamily(s);

  const double seconds = std::difftime(std::time(nullptr), start);
  if (result != 0) {
    // A run that failed somewhere must not report its results as saved.
    std::fprintf(stderr, "\n\nThe run ended with errors; see the messages above.\t\t...Total Time: %gs.\n\n",
                 seconds);
    return 1;
  }
  std::fprintf(stderr, "\n\nCNV results saved to file: %s\t\t...Total Time: %gs.\n\n",
               s.out_path.c_str(), seconds);
  return 0;
}
