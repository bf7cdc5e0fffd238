// The CNV output file of a run: emptied once, before any chromosome is
// called, then the calls of each chromosome appended, in calling order, to a
// file under a temporary name beside it, which FinishOutput renames into
// place. A run that stops or is interrupted leaves the emptied file, never
// one that looks complete.
#ifndef TRELVO_CALLSOUTPUT_H
#define TRELVO_CALLSOUTPUT_H

#include <cstdio>
#include <string>

#include "OutputFile.h"

// The status of a calling step when the run cannot go on (parameter file
// unusable, output not writable).
constexpr int kCallingStopped = 2;

class CallsOutput {
 public:
  // Empties the output file, the first time only. 0, or 1 (and no message)
  // when it cannot be opened for writing.
  int StartOutput(const std::string& out_path);
  // Renames the calls into place; 1 after a message when that fails.
  int FinishOutput(const std::string& out_path);
  // The output opened for appending its lines (StartOutput first); nullptr
  // after a message when it cannot be opened.
  std::FILE* OpenCallsFile(const std::string& out_path);
  // Writes lines and closes the file; kCallingStopped after a message when
  // they could not be written, else 0.
  static int CloseCallsFile(std::FILE* out, const std::string& lines, const std::string& out_path);

 private:
  bool OutputStarted = false;
  OutputFile Staged;
  // Where the calls go until FinishOutput; empty once they are in place.
  std::string CallsWritePath;
};

// Says why the run cannot go on (after what the standard output stream
// holds) and gives kCallingStopped.
int StopCalling(const std::string& message);

#endif
