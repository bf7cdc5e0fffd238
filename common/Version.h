// The toolkit's version, printed by every program's --version.
#ifndef COMMON_VERSION_H
#define COMMON_VERSION_H

#include <string>

#define FAMCNV_VERSION "1.0.0"

// "NAME VERSION", the line every program's --version begins with.
inline std::string version_line(const std::string& name) { return name + " " FAMCNV_VERSION; }

#endif
