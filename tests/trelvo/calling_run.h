// The parts the calling step of one chromosome works with, for tests that
// call it on a marker map built by hand: the map, the CNV output file and
// the caller on them.
#ifndef TESTS_TRELVO_CALLING_RUN_H
#define TESTS_TRELVO_CALLING_RUN_H

#include "CallsOutput.h"
#include "FamilyCaller.h"
#include "MarkerMapView.h"

struct CallingRun {
  MarkerMapView map;
  CallsOutput output;
  FamilyCaller caller{map, output};
};

#endif
