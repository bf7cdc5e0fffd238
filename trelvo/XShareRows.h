// Chromosome X's share rows made ready for the family model: each row split
// where it crosses a boundary of the pseudo-autosomal regions (PARs), by the
// positions of its markers, so that every piece lies wholly inside or
// outside them. A piece inside keeps its labels and the autosomal model; a
// piece outside takes the X model with the children's sexes, and each
// child's paternal label from its sex (1, the father's X, for a daughter; 2,
// his Y, for a son), its maternal label (3 or 4) kept.
#ifndef TRELVO_XSHAREROWS_H
#define TRELVO_XSHAREROWS_H

#include <string>
#include <vector>

#include "ChromosomeX.h"
#include "Matrix.h"
#include "Vector.h"
#include "XModel.h"

struct XShareRows {
  Matrix<int> rows;             // first, last (1-based), two labels per member
  std::vector<XModel> models;   // one per row
  std::vector<long> source;     // per row, the index of the row it was cut from
  // Per row that cannot be called: its index among the rows given and why.
  std::vector<std::pair<long, std::string>> problems;
};

// rows: X's share rows in file form without the chromosome column (first
// and last marker, 1-based, then the label pairs: father, mother, children);
// positions: X's marker positions; male: per member, 1 for a male (the
// children from index 2 on are read).
XShareRows prepare_x_share_rows(const Matrix<int>& rows, const Vector<int>& positions, const ParRegions& par,
                                const std::vector<char>& male);

#endif
