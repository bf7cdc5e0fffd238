// The outermost frame of every program: a run that exhausts the machine's
// memory (or meets any other failure nobody below handled) ends with a
// message naming the program and status 1, never with an abort. Objects on
// the way out are destroyed, so an output file not yet committed is removed
// (see OutputFile.h).
#ifndef COMMON_PROGRAMMAIN_H
#define COMMON_PROGRAMMAIN_H

// Returns main_function(argc, argv), or 1 after a message on the standard
// error stream when it ended with an exception.
int run_program(const char* program, int (*main_function)(int, char**), int argc, char** argv);

#endif
