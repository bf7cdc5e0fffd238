#include "Trelvo_Main.h"

#include <cstdio>
#include <ctime>

#include "Intensity.h"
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
    std::printf("trelvo %s\n", FAMCNV_VERSION);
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
