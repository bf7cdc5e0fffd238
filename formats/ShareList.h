// The share list in its sample-order form, as velmora writes it: per line a
// chromosome (1 to 22, or chr1 to chr22), the first and the last SNP of a
// stretch, and one pair of haplotype labels per member of the file list,
// the same number of labels on every line. Blank lines are passed over.
#ifndef FORMATS_SHARELIST_H
#define FORMATS_SHARELIST_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TextFile.h"

struct ShareListLine {
  long line = 0;
  int chromosome = 0;
  std::string_view first_snp;  // views into the file's text
  std::string_view last_snp;
  std::vector<std::string_view> labels;
};

// Called with the line and what is wrong with it.
using ShareListProblem = std::function<void(long line, const std::string& what)>;

// Reads every line of file into lines, passing faulty lines to problem (they
// are not kept). True when no line was faulty.
bool read_share_list(TextFile& file, std::vector<ShareListLine>& lines, const ShareListProblem& problem);

#endif
