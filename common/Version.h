// The toolkit's version, printed by every program's --version.
#ifndef COMMON_VERSION_H
#define COMMON_VERSION_H

#include <cstdio>
#include <cstring>
#include <string>

#define FAMCNV_VERSION "1.0.0"

// "NAME VERSION", the line every program's --version begins with.
inline std::string version_line(const std::string& name) { return name + " " FAMCNV_VERSION; }

// When the only argument is --version: prints "NAME VERSION" on standard
// output and returns true, so that main can end with status 0.
inline bool print_version_if_asked(const char* name, int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--version") != 0) return false;
  std::printf("%s\n", version_line(name).c_str());
  return true;
}

#endif
