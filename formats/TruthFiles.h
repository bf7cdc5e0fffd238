// famsim's truth files: truth_cnv.txt (one line per CNV of one member) and
// truth_haplotypes.txt (one line per stretch over which a child carries the
// same two founder haplotypes). Tab-separated, '#' lines are comments:
//
//   truth_cnv.txt:        member id chr first last markers first_pos last_pos
//                         first_name last_name cn origin founder_hap
//   truth_haplotypes.txt: member id chr first last first_pos last_pos
//                         first_name last_name paternal maternal
//
// member is the file-list position (1 father, 2 mother, 3.. children); first
// and last are 1-based marker indices of the chromosome in the marker map.
// Copy numbers are absolute: on X (chromosome 23), where a male's normal copy
// number is 1, copy number 2 is a male's gain, so the reader takes 0..4 there
// and leaves it to the caller, who knows the sexes, to judge.
#ifndef FORMATS_TRUTHFILES_H
#define FORMATS_TRUTHFILES_H

#include <string>
#include <vector>

// The fields both files give for a member's stretch of markers.
struct TruthSpan {
  long line = 0;
  int member = 0;
  std::string id;
  int chr = 0;
  int first = 0;
  int last = 0;
  int first_pos = 0;
  int last_pos = 0;
};

struct TruthCnvLine : TruthSpan {
  int markers = 0;
  int cn = 2;             // 0, 1, 3 or 4; on X (23) also 2, a male's gain
  bool denovo = false;    // origin "denovo" (else "inherited")
  int founder_hap = 0;    // 1..4 for inherited CNVs, 0 for de novo ones
};

struct TruthStretchLine : TruthSpan {
  int paternal = 0;  // 1 or 2
  int maternal = 0;  // 3 or 4
};

// Both return false with a message naming file and line on the first bad line.
bool read_truth_cnv_file(const std::string& path, std::vector<TruthCnvLine>& out,
                         std::string& error);
bool read_truth_haplotypes_file(const std::string& path, std::vector<TruthStretchLine>& out,
                                std::string& error);

#endif
