#include "Orvane_Main.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ShareConvert.h"

int Orvane_Main(int argc, char** argv) {
  std::string map_path, share_path, out_path;
  bool have_map = false, have_share = false, have_out = false;
  bool ok = true;
  for (int i = 1; i < argc && ok; ++i) {
    std::string* target = nullptr;
    bool* seen = nullptr;
    if (std::strcmp(argv[i], "-map") == 0) target = &map_path, seen = &have_map;
    else if (std::strcmp(argv[i], "-sha") == 0) target = &share_path, seen = &have_share;
    else if (std::strcmp(argv[i], "-out") == 0) target = &out_path, seen = &have_out;
    if (!target) {
      std::fprintf(stderr, "orvane: unknown argument \"%s\"\n", argv[i]);
      ok = false;
    } else if (i + 1 >= argc) {
      std::fprintf(stderr, "orvane: option %s takes a value, but none follows it\n", argv[i]);
      ok = false;
    } else {
      *target = argv[++i];
      *seen = true;
    }
  }
  if (ok && !(have_map && have_share && have_out)) {
    std::fprintf(stderr, "orvane: -map, -sha and -out are all required\n");
    ok = false;
  }
  if (!ok) {
    std::fprintf(stderr, "usage: orvane -map MAP -sha SHARELIST -out OUT\n");
    return 1;
  }
  return convert_share_list(map_path, share_path, out_path);
}
