// trelvo's CNV calls file: one line per called CNV segment, without a header.
//
// Fields, whitespace-separated, for a family of m members (n = m - 2
// children): chromosome; first and last marker (1-based indices among the
// chromosome's markers in the marker map); marker count; first and last
// position; length in bases; first and last marker name; two haplotype labels
// per member (father's two, mother's two, then two per child); the copy
// states of the four founder haplotypes; one de novo digit per child (2: no
// de novo event); one copy number per member; the confidence score. That is
// 20 + 4n fields. Blank lines and lines starting with '#' are passed over.
#ifndef FORMATS_CALLSFILE_H
#define FORMATS_CALLSFILE_H

#include <string>
#include <vector>

struct CallsLine {
  long line = 0;  // line of the file, for messages
  int chr = 0;
  int first = 0;  // marker indices, 1-based, inclusive
  int last = 0;
  int markers = 0;
  int first_pos = 0;
  int last_pos = 0;
  int length = 0;
  std::string first_name;
  std::string last_name;
  std::vector<int> labels;         // two per member, 1..4
  int hap_state[4] = {1, 1, 1, 1};  // founder haplotypes 1..4
  std::vector<int> denovo;         // one digit per child
  std::vector<int> cn;             // one per member, file-list order
  int score = 0;

  int members() const { return static_cast<int>(cn.size()); }
  int children() const { return static_cast<int>(denovo.size()); }
};

struct CallsFile {
  std::vector<CallsLine> lines;
  int members = 0;  // family size of the lines (0 when there were none)
};

// Reads every CNV line of path. When members is not 0 every line must be for
// that many members; otherwise the first line sets the family size and the
// others must agree. Numbers must be whole numbers, copy numbers and de novo
// digits 0..4, founder states 0..2, labels 1..4, and the last marker and position must not lie
// before the first. Returns false with a message naming file and line.
bool read_calls_file(const std::string& path, CallsFile& out, std::string& error,
                     int members = 0);

// Number of members of a CNV line of the given field count, or 0 when no
// family size gives that count.
int calls_line_members(size_t fields);

#endif
