#include "Orvane_Main.h"
#include "ProgramMain.h"

int main(int argc, char** argv) { return run_program("orvane", Orvane_Main, argc, argv); }
