// IBD segment files of hap-IBD and Refined IBD (".ibd", often gzipped):
// tab-separated, one haplotype-level segment a line:
//   sample1 hap1 sample2 hap2 chromosome first_bp last_bp cM_length
// hap-IBD writes these eight fields; Refined IBD writes a LOD score before
// the cM length (nine fields). Haplotypes are 1 or 2; positions are the
// first and last base of the segment, inclusive.
#ifndef FORMATS_IBDFILE_H
#define FORMATS_IBDFILE_H

#include <functional>
#include <string>
#include <string_view>

struct IbdSegment {
  std::string_view sample[2];
  int hap[2] = {0, 0};          // 1 or 2
  std::string_view chromosome;  // as written ("1", "chr1", ...)
  int first = 0;                // base positions, inclusive (32-bit, as in VCF)
  int last = 0;
  long line = 0;
};

// Hands every segment of path to take, in file order (the views live until
// take returns). False with a message naming the file, the line and the
// fault when the file cannot be read or a line is malformed (fewer than
// eight fields, a haplotype other than 1 or 2, positions that are not whole
// numbers or run backwards).
bool read_ibd_file(const std::string& path, const std::function<void(const IbdSegment&)>& take,
                   std::string& error);

#endif
