#ifndef FAMEXPORT_FAMEXPORT_MAIN_H
#define FAMEXPORT_FAMEXPORT_MAIN_H

#include "ExportSettings.h"

namespace famexport {

// Reads the inputs, checks them, writes every asked output. Messages on
// stderr; returns the exit status (0 done, 1 on any failure, with no output
// written).
int run_famexport(const ExportSettings& s);

int Famexport_Main(int argc, char** argv);

}  // namespace famexport

#endif
