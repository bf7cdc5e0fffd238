#include "CallsOutput.h"

#include <cstdio>
#include <string>

int StopCalling(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "\n%s\n", message.c_str());
  return kCallingStopped;
}

int CallsOutput::StartOutput(const std::string& out_path) {
  // The output file holds this run's calls only: it is emptied before any
  // chromosome is called, even when none ends up being called, so an
  // earlier run's lines can never pass for this run's results.
  if (OutputStarted) return 0;
  std::FILE* out = std::fopen(out_path.c_str(), "w");
  if (!out || std::fclose(out) != 0 || !Staged.open(out_path)) return 1;
  CallsWritePath = Staged.write_path();
  OutputStarted = true;
  return 0;
}

int CallsOutput::FinishOutput(const std::string& out_path) {
  CallsWritePath.clear();
  if (!Staged.is_open() || Staged.commit()) return 0;
  std::fprintf(stderr, "\nCNV output file %s could not be written: %s.\n", out_path.c_str(),
               Staged.problem().c_str());
  return 1;
}

std::FILE* CallsOutput::OpenCallsFile(const std::string& out_path) {
  std::FILE* out = StartOutput(out_path) == 0
                       ? std::fopen((CallsWritePath.empty() ? out_path : CallsWritePath).c_str(), "a")
                       : nullptr;
  if (!out) StopCalling("CNV output file " + out_path + " could not be opened for writing.");
  return out;
}

int CallsOutput::CloseCallsFile(std::FILE* out, const std::string& lines, const std::string& out_path) {
  const bool written = std::fwrite(lines.data(), 1, lines.size(), out) == lines.size();
  if (std::fclose(out) != 0 || !written)
    return StopCalling("CNV output file " + out_path + " could not be written.");
  return 0;
}
