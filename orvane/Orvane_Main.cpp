/*
 * Turns the command line into three paths and a set of map options, then hands them to
 * convert_share_list, whose status is returned unchanged. Arguments are read left to right and the
 * first faulty one ends the reading, so one message precedes the usage text on stderr. No file is
 * opened until all three paths have been given.
 */
#include "Orvane_Main.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ShareConvert.h"
#include "Version.h"

namespace {

const char* const kUsage = "usage: orvane -map MAP -sha SHARELIST -out OUT [-allnames]\n";

const char* const kHelp =
    "orvane: turns a share list into the share index file that trelvo reads: the first\n"
    "and last SNP of every line become their marker index (plus 1) among the kept\n"
    "markers of their chromosome in the marker map, numbered exactly as trelvo numbers\n"
    "them (each chromosome sorted by position). Chromosome X (X, chrX, 23, XY, 25 in\n"
    "the map and the share list) is chromosome 23 of the share index file.\n"
    "\n"
    "  -map MAP       marker map (PFB: Name Chr Position PFB; a title line is skipped)\n"
    "  -sha FILE      share list (sample-order form, as velmora writes it)\n"
    "  -out FILE      share index file to write\n"
    "  -allnames      use markers of every name, not only rs... and cn... (default: off)\n"
    "  -h, --help     this text\n"
    "  --version      the version\n";

}  // namespace

int Orvane_Main(int argc, char** argv) {
  std::string map_path, share_path, out_path;
  bool have_map = false, have_share = false, have_out = false;
  MarkerMapOptions map_options;
  // convert_share_list passes this flag to the share list reader as well as the map reader, so
  // both treat chromosome X alike.
  map_options.with_x = true;  // as trelvo reads the map
  bool ok = true;
  for (int i = 1; i < argc && ok; ++i) {
    // Help wins only if reached: "-map m -h" prints it and returns 0, but "-bad -h" stops at -bad
    // with status 1.
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s\n", version_line("orvane").c_str());
      return 0;
    }
    if (std::strcmp(argv[i], "-allnames") == 0) {
      map_options.all_names = true;
      continue;
    }
    // Both pointers are set together by a matching option; a null target afterwards means no
    // option matched.
    std::string* target = nullptr;
    bool* seen = nullptr;
    if (std::strcmp(argv[i], "-map") == 0) target = &map_path, seen = &have_map;
    else if (std::strcmp(argv[i], "-sha") == 0) target = &share_path, seen = &have_share;
    else if (std::strcmp(argv[i], "-out") == 0) target = &out_path, seen = &have_out;
    if (!target) {
      std::fprintf(stderr, "orvane: unknown argument \"%s\"\n", argv[i]);
      // Clearing ok ends the loop through its condition.
      ok = false;
    } else if (i + 1 >= argc) {
      std::fprintf(stderr, "orvane: option %s takes a value, but none follows it\n", argv[i]);
      ok = false;
    } else {
      *target = argv[++i];
      *seen = true;
    }
  }
  // The flags, not the strings, are tested, so an empty value counts as given.
  if (ok && !(have_map && have_share && have_out)) {
    std::fprintf(stderr, "orvane: -map, -sha and -out are all required\n");
    ok = false;
  }
  if (!ok) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  return convert_share_list(map_path, share_path, out_path, map_options);
}
