// The simulated families and the pipeline on them, run as separate
// processes, several at a time: famsim per family, the pipeline's sharing
// per family, then trelvo per family and change penalty.
#ifndef FAMCALIB_FAMILYRUNS_H
#define FAMCALIB_FAMILYRUNS_H

#include <string>

#include "CalibSettings.h"
#include "MeasureData.h"

namespace famcalib {

struct RunPlace {
  std::string bin;       // folder of the programs (absolute)
  std::string workdir;   // absolute
  std::string parafile;  // absolute
};

// Each step returns false with a message naming the family, the program and
// its log when a program fails or leaves no usable output.
bool simulate_families(const CalibSettings& settings, const DataFigures& data,
                       const RunPlace& place, std::string& error);
// The pipeline from the family's phased VCF (two sharing passes), then the
// copies of its share list and of the file list that each trelvo run gets.
bool infer_sharing(const CalibSettings& settings, const DataFigures& data, const RunPlace& place,
                   std::string& error);
// trelvo for every change penalty; its raw family matrices are removed
// afterwards, the calls are kept.
bool call_cnvs(const CalibSettings& settings, const RunPlace& place, std::string& error);

// Writes text to path through a temporary file, so that a failed write never
// leaves a file that looks complete.
bool write_file_atomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace famcalib

#endif
