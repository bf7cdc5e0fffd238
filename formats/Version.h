// The toolkit's version, printed by every program's --version.
#ifndef FORMATS_VERSION_H
#define FORMATS_VERSION_H

#define FAMCNV_VERSION "0.9.0"

#endif
