/*
 * Passes Velmora_main to run_program, whose result becomes the exit status.
 */
#include "Velmora_main.h"
#include "ProgramMain.h"

int main(int argc, char** argv) { return run_program("velmora", Velmora_main, argc, argv); }
