// Owning row-major matrix with unchecked zero-based subscripts: m[i][j].
//
// All elements live in one contiguous block (a std::vector); copies are
// deep. A 0 x n matrix keeps its n columns.
#ifndef COMMON_MATRIX_H
#define COMMON_MATRIX_H

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "Vector.h"

template <class T>
class Matrix {
 public:
  Matrix() = default;
  Matrix(int m, int n, const T& value) { reshape(m, n, value); }
  Matrix(const Matrix& other) = default;
  // The matrix moved from is left 0 x 0.
  Matrix(Matrix&& other) noexcept { swap(other); }
  Matrix& operator=(const Matrix& other) = default;
  Matrix& operator=(Matrix&& other) noexcept {
    if (this != &other) {
      Matrix().swap(*this);
      swap(other);
    }
    return *this;
  }

  T* operator[](int i) { return v_.data() + static_cast<std::ptrdiff_t>(i) * ncols_; }
  const T* operator[](int i) const { return v_.data() + static_cast<std::ptrdiff_t>(i) * ncols_; }

  int num_rows() const { return nrows_; }
  int num_cols() const { return ncols_; }
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }

  void set(const T& value) { std::fill(v_.begin(), v_.end(), value); }
  // Copies num_rows() x num_cols() elements from the flat row-major array src.
  void copy(const T* src) { std::copy(src, src + v_.size(), v_.begin()); }
  // The old contents are not kept; elements are value-initialised.
  void resize(int m, int n) { reshape(m, n, T()); }
  void resize(int m, int n, const T& value) { reshape(m, n, value); }
  Vector<T> getRow(int i) const {
    Vector<T> row(ncols_, T());
    row.copy((*this)[i]);
    return row;
  }

  void swap(Matrix& other) noexcept {
    std::swap(nrows_, other.nrows_);
    std::swap(ncols_, other.ncols_);
    v_.swap(other.v_);
  }

 private:
  // m x n elements all equal to value.
  void reshape(int m, int n, const T& value) {
    nrows_ = m > 0 ? m : 0;
    ncols_ = n > 0 ? n : 0;
    container_detail::refill(
        v_, static_cast<std::size_t>(nrows_) * static_cast<std::size_t>(ncols_), value);
  }

  int nrows_ = 0;
  int ncols_ = 0;
  std::vector<T> v_;
};

#endif
