// Matrix text files without a size header, row and column blocks, and the
// order statistics used by the sample normalisation.
//
// File layout: values separated by any whitespace; the number of values on
// the first line fixes the column count, and after that the whole file is
// one stream of values cut into rows of that many values. A last group
// shorter than a row is an incomplete row and is dropped.
#ifndef COMMON_MATRIXFILE_H
#define COMMON_MATRIXFILE_H

#include <string>

#include "Matrix.h"
#include "Median.h"
#include "Vector.h"

// Fills m with the matrix in the file at path and returns 0. A file that
// cannot be opened gives "Can't open <path> for reading." on standard output
// and returns 1; a first line without a value of the element type, or a later
// word that is not one, gives a message on the standard error stream naming
// the file, the line and the word, and returns 1. After a failure m is empty;
// the caller ends the run (with status 1, as the programs do).
int read_without_dim(Matrix<double>& m, const std::string& path);
int read_without_dim(Matrix<int>& m, const std::string& path);
int read_without_dim(Matrix<std::string>& m, const std::string& path);

// Writes one line per row, each value in printf's %g form followed by a
// blank. Returns 0 when the file was written, 1 when it could not be (then
// no file that looks complete is left at path; see OutputFile.h).
int save_no_dim(const Matrix<double>& m, const std::string& path);

// Rows r0..r1 inclusive, all columns; r1 == r0 - 1 gives no rows.
template <class T>
Matrix<T> SubMatrixRow(const Matrix<T>& m, int r0, int r1) {
  int rows = r1 - r0 + 1;
  Matrix<T> out(rows, m.num_cols(), T());
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < m.num_cols(); ++j) out[i][j] = m[r0 + i][j];
  return out;
}

// Rows r0..r1 and columns c0..c1, both inclusive.
template <class T>
Matrix<T> SubMatrix(const Matrix<T>& m, int r0, int r1, int c0, int c1) {
  int rows = r1 - r0 + 1;
  int cols = c1 - c0 + 1;
  Matrix<T> out(rows, cols, T());
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) out[i][j] = m[r0 + i][c0 + j];
  return out;
}

// r[i] is the 0-based ascending rank of v[i]; equal values receive distinct
// ranks. v is left sorted ascending.
Vector<int> qrank(Vector<double>& v);

// Sorts a[low..high] ascending and applies the same moves to idx. Runs in
// O(n log n) on every input, sorted or full of equal values alike.
void qsort(Vector<double>& a, int low, int high, Vector<int>& idx);
void qsort(Vector<int>& a, int low, int high, Vector<int>& idx);

// One partition step around the pivot a[low]: afterwards the pivot sits at
// the returned position, smaller-or-equal values before it, larger-or-equal
// after it; idx follows every move.
int partition(Vector<double>& a, int low, int high, Vector<int>& idx);
int partition(Vector<int>& a, int low, int high, Vector<int>& idx);

#endif
