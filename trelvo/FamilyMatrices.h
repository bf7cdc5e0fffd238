// The family matrices of a run: per chromosome, markers x members (father,
// mother, then the children in share-row order), -1000 where a member has no
// data; and the raw matrix files written from them.
#ifndef TRELVO_FAMILYMATRICES_H
#define TRELVO_FAMILYMATRICES_H

#include <cstdio>
#include <string>

#include "Matrix.h"
#include "Vector.h"

class FamilyMatrices {
 public:
  // Sizes every chromosome's matrices to its markers (chr_marker_num) and
  // `members` columns, all missing; the chromosomes side by side on
  // `threads` threads.
  void SizeFamilyMatrices(const Vector<int>& chr_marker_num, int members, int threads = 1);
  // Copies one member's sample (by global index, chromosome c's markers from
  // chr_start[c]) into its column, on the chromosomes of the run
  // (chromosome, 0 for all).
  void PlaceMember(int column, const Vector<double>& lrr, const Vector<double>& baf,
                   const Vector<int>& chr_start, int chromosome);
  // Writes the raw family matrices of chromosome c, named from the file
  // list's name; 1 (and its message in log) when one of the two files could
  // not be written.
  int WriteRawMatrices(const std::string& filelist_path, int c, std::FILE* log) const;

  // By chromosome 1..22, 23 for X (slot 0 unused).
  Matrix<double> FamilyLRR[24];
  Matrix<double> FamilyBAF[24];
  // Columns that the raw matrix files keep.
  int LoadedMembers = 0;
};

#endif
