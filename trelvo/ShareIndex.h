// The share index file of a run: orvane turns the share list into it
// (marker indices for SNP names), trelvo reads and checks it. One row per
// stretch: chromosome, first and last marker (one-based), two labels per
// member.
#ifndef TRELVO_SHAREINDEX_H
#define TRELVO_SHAREINDEX_H

#include <functional>
#include <string>

#include "Matrix.h"
#include "Vector.h"

struct ShareIndex {
  std::string path;  // the share index file
  Matrix<int> rows;
  int members = 0;   // label pairs per row
};

// Where orvane writes the share index file of a share list.
std::string ShareIndexPath(const std::string& share_path);

// The steps below say what went wrong and return 1, or return 0.
// Runs orvane so that the share index file is made afresh from the share
// list, calling while_converting (if orvane could be started) while it runs.
int RunShareConversion(const std::string& map_path, const std::string& share_path, bool all_names,
                       const std::function<void()>& while_converting = [] {});
// Reads the share index file at index_path into share and checks its shape.
int ReadShareIndex(const std::string& index_path, ShareIndex& share);
// Stops a run in which no share row lies on a chromosome that is called
// (chromosome, 0 for all) and has markers (chr_marker_num, of the map at
// map_path): it could call nothing.
int CheckShareRowsFit(const ShareIndex& share, const Vector<int>& chr_marker_num, int chromosome,
                      const std::string& map_path);

#endif
