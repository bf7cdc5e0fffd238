// Entry point of velmora: chooses the job form by the number of arguments.
#ifndef VELMORA_VELMORA_MAIN_H
#define VELMORA_VELMORA_MAIN_H

// argv[1..argc-1] are file names whose roles are fixed by their count:
//   4: map, PED, MATCH, output            (family-form share list, appended)
//   5: map, PED, MATCH, family, output    (family-form share list, appended)
//   6: map, PED, MATCH, family, file list, output (sample-order share list)
// "--version" alone: the program's name and version on stdout, status 0;
// "--help" or "-h" alone: the usage text on stdout, status 0. Any other
// number of arguments: the usage text on stderr, status 1.
// Returns the exit status.
int Velmora_main(int argc, char* argv[]);

#endif
