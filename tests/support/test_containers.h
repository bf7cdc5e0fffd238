// Builders that turn brace lists into the project's Vector and Matrix, so
// that tests can state their inputs inline.
#ifndef TESTS_SUPPORT_TEST_CONTAINERS_H
#define TESTS_SUPPORT_TEST_CONTAINERS_H

#include <vector>

#include "Matrix.h"
#include "Vector.h"

namespace testutil {

inline Vector<double> vec(const std::vector<double>& values) {
  Vector<double> v(static_cast<int>(values.size()), 0.0);
  for (size_t i = 0; i < values.size(); ++i) v[static_cast<int>(i)] = values[i];
  return v;
}

inline Vector<int> ivec(const std::vector<int>& values) {
  Vector<int> v(static_cast<int>(values.size()), 0);
  for (size_t i = 0; i < values.size(); ++i) v[static_cast<int>(i)] = values[i];
  return v;
}

// A rows.size() x cols matrix; cols is given so that an empty list still
// has the width the code under test expects.
inline Matrix<int> int_matrix(const std::vector<std::vector<int>>& rows, int cols) {
  Matrix<int> m(static_cast<int>(rows.size()), cols, 0);
  for (int r = 0; r < m.num_rows(); ++r)
    for (int c = 0; c < cols; ++c) m[r][c] = rows[r][c];
  return m;
}

// As above, as wide as the first row (which must exist).
inline Matrix<int> int_matrix(const std::vector<std::vector<int>>& rows) {
  return int_matrix(rows, static_cast<int>(rows[0].size()));
}

}  // namespace testutil

#endif
