// The checks file trelvo writes beside its calls, "<calls>.checks.tsv": a
// title line, then one tab-separated line per calls line that a member's own
// signal contradicts: chr, first, last (the calls line's marker indices),
// first_pos, last_pos, markers, flag, and the evidence (sample, called_cn,
// signal_cn, cost_gain, mean_lrr; several members joined by commas). The
// reader finds chr, first, last and flag by their titles.
#ifndef FORMATS_CHECKSFILE_H
#define FORMATS_CHECKSFILE_H

#include <string>
#include <vector>

struct CheckedCall {
  long line = 0;
  int chr = 0;
  int first = 0;
  int last = 0;
  std::string flag;
  std::string sample;  // the contradicting members, as written
};

// The path of the checks file of a calls file.
std::string checks_file_path(const std::string& calls_path);

// False with a message naming file and line when the file cannot be read,
// its title line lacks chr, first, last or flag, or a line has fewer fields
// or markers that are not whole numbers.
bool read_checks_file(const std::string& path, std::vector<CheckedCall>& out, std::string& error);

#endif
