/*
 * Passes the command line to run_program and returns its result.
 */
#include "Famexport_Main.h"
#include "ProgramMain.h"

int main(int argc, char** argv) {
  return run_program("famexport", famexport::Famexport_Main, argc, argv);
}
