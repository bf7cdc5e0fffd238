#include <malloc.h>

#include "ProgramMain.h"
#include "Trelvo_Main.h"

int main(int argc, char** argv) {
  // The run allocates and frees blocks of megabytes again and again (a
  // sample's vectors, copies for medians, matrices, file buffers). Kept in
  // the heap instead of being handed back to the system, each is reused
  // without its pages being faulted in and cleared anew.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  return run_program("trelvo", Trelvo_Main, argc, argv);
}
