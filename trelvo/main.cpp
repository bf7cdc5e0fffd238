#include "Trelvo_Main.h"
#include "ProgramMain.h"

int main(int argc, char** argv) { return run_program("trelvo", Trelvo_Main, argc, argv); }
