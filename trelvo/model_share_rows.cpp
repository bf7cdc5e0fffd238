// Share rows as the calling step hands them to the model: the checks that keep
// a malformed row from addressing markers, members or label digits that do
// not exist, and the conversion to the zero-based form the model works on.
#include <string>

#include "FamilyModel.h"

Vector<double> PathWeights(double lam) {
  Vector<double> weights(4, 0.0);
  weights[0] = 0.001;    // haplotype prior, per abnormal copy
  weights[1] = lam;      // haplotype change
  weights[2] = 0;        // de novo prior
  weights[3] = lam + 1;  // de novo change, per unit of copy number
  return weights;
}

std::string ShareRowProblem(const Matrix<int>& share_rows, int j, int members, int markers) {
  const int columns = share_rows.num_cols();
  if (members < 2)
    return "the family matrices have " + std::to_string(members) +
           " member columns; father and mother are needed";
  if (columns != 2 + 2 * members)
    return "the row has " + std::to_string(columns) + " columns, but the family matrices have " +
           std::to_string(members) + " members (" + std::to_string(2 + 2 * members) +
           " columns expected)";
  const int children = members - 2;
  if (children > kMaxChildren)
    return "the row has " + std::to_string(children) + " children; at most " +
           std::to_string(kMaxChildren) + " are supported";
  const int* row = share_rows[j];
  const int first = row[0], last = row[1];
  if (first < 1 || first > markers)
    return "first marker " + std::to_string(first) + " lies outside the chromosome's markers 1.." +
           std::to_string(markers);
  if (last < 1 || last > markers)
    return "last marker " + std::to_string(last) + " lies outside the chromosome's markers 1.." +
           std::to_string(markers);
  if (first > last)
    return "first marker " + std::to_string(first) + " lies after the last marker " +
           std::to_string(last);
  for (int c = 2; c < columns; ++c)
    if (row[c] < 1 || row[c] > 4)
      return "label " + std::to_string(row[c]) + " of member " + std::to_string((c - 2) / 2 + 1) +
             " lies outside 1..4";
  return std::string();
}

Vector<int> ZeroBasedShareRow(const Matrix<int>& share_rows, int j) {
  const int columns = share_rows.num_cols();
  const int length = columns >= 6 ? columns - 4 : 2;
  Vector<int> row(length, 0);
  if (columns < 2) return row;
  row[0] = share_rows[j][0] - 1;
  row[1] = share_rows[j][1] - 1;
  // File-form columns 2..5 hold the parents' labels, which the model fixes
  // (father 0 and 1, mother 2 and 3).
  for (int c = 6; c < columns; ++c) row[c - 4] = share_rows[j][c] - 1;
  return row;
}
