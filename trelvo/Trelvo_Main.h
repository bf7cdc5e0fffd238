// trelvo's entry point: reads the run settings, reports them, and runs the
// family calling driver once.
#ifndef TRELVO_TRELVO_MAIN_H
#define TRELVO_TRELVO_MAIN_H

// Returns the exit status: 1 for a rejected command line or a job that
// stopped early, 0 otherwise.
int Trelvo_Main(int argc, char** argv);

#endif
