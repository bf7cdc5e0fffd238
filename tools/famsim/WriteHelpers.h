// Small pieces shared by the file writers.
#ifndef FAMSIM_WRITEHELPERS_H
#define FAMSIM_WRITEHELPERS_H

#include <string>

#include "Family.h"
#include "OutFile.h"

namespace famsim {

// Same text as marker_name(), without building a string.
inline void put_marker_name(OutFile& out, const SimChromosome& chrom, int m) {
  if (chrom.cn_probe[m]) {
    out.put("cnvi");
    const uint32_t id = chrom.name_id[m];
    for (uint32_t d = 1000000; d >= 1; d /= 10) out.put(static_cast<char>('0' + (id / d) % 10));
  } else {
    out.put("rs");
    out.put_int(chrom.name_id[m]);
  }
}

inline bool start_file(OutFile& out, const std::string& path, std::string& error) {
  if (out.open(path)) return true;
  error = "could not create " + path;
  return false;
}

inline bool finish_file(OutFile& out, std::string& error) {
  if (out.close()) return true;
  error = "could not write " + out.path() + " (disk full?)";
  return false;
}

}  // namespace famsim

#endif
