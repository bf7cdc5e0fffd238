// The rules by which a platform marker map file yields its kept markers.
//
// Both trelvo (Intensity::readMAPFile) and the share-conversion tool orvane
// number the markers of a chromosome by walking these records, so the two
// programs agree on every marker index only if they share this one reader.
//
// A record is one line: name, chromosome, position, population B-allele
// frequency, separated by whitespace (further words on the line are not
// looked at). A line is passed over when it has fewer than four words, when
// the name does not begin with "cn" or "rs", when the chromosome is not one of
// "1" to "22", or when the frequency is not a finite number - so a line of column
// titles at the top of the file is skipped and cannot put later records out
// of step. The last line counts without a final line break; a trailing '\r'
// is whitespace.
#ifndef TRELVO_MARKERMAPFILE_H
#define TRELVO_MARKERMAPFILE_H

#include <string>
#include <string_view>

#include "TextFile.h"

struct MarkerMapRecord {
  std::string_view name;  // points into the reader's buffer
  int chromosome = 0;     // 1..22
  int position = 0;       // atoi meaning: leading digits, 0 when none
  double pfb = 0;
};

class MarkerMapFile {
 public:
  // Reads the whole file; false when it cannot be opened.
  bool open(const std::string& path);
  // The next kept record, in file order; false at the end of the file.
  bool next(MarkerMapRecord& record);
  // 1-based line of the record last returned.
  long line() const { return file_.line(); }

 private:
  TextFile file_;
};

// Chromosome number of a chromosome name: "1" to "22" give 1 to 22, any other
// text (X, 23, 01, chr1, an empty word) gives 0.
int chromosome_number(std::string_view name);

// True for the probe names trelvo uses: copy-number-only probes ("cn...")
// and SNP probes ("rs..."), compared case-sensitively on two characters.
inline bool is_used_probe_name(std::string_view name) {
  return name.size() >= 2 && ((name[0] == 'c' && name[1] == 'n') || (name[0] == 'r' && name[1] == 's'));
}
inline bool is_copy_number_probe_name(std::string_view name) {
  return name.size() >= 2 && name[0] == 'c' && name[1] == 'n';
}

#endif
