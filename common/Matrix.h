// Owning row-major matrix with unchecked zero-based subscripts: m[i][j].
//
// All elements live in one contiguous block; copies are deep.
#ifndef COMMON_MATRIX_H
#define COMMON_MATRIX_H

#include <cassert>
#include <utility>

#include "Vector.h"

template <class T>
class Matrix {
 public:
  Matrix() = default;
  Matrix(int m, int n, const T& value) {
    initialize(m, n);
    set(value);
  }
  Matrix(const Matrix& other) {
    initialize(other.nrows_, other.ncols_);
    copy(other.v_);
  }
  Matrix(Matrix&& other) noexcept { swap(other); }
  ~Matrix() { destroy(); }

  Matrix& operator=(const Matrix& other) {
    if (this == &other) return *this;
    if (nrows_ != other.nrows_ || ncols_ != other.ncols_) {
      destroy();
      initialize(other.nrows_, other.ncols_);
    }
    copy(other.v_);
    return *this;
  }
  Matrix& operator=(Matrix&& other) noexcept {
    if (this != &other) {
      destroy();
      swap(other);
    }
    return *this;
  }

  T* operator[](int i) { return v_ + static_cast<long>(i) * ncols_; }
  const T* operator[](int i) const { return v_ + static_cast<long>(i) * ncols_; }

  int num_rows() const { return nrows_; }
  int num_cols() const { return ncols_; }
  T* data() { return v_; }
  const T* data() const { return v_; }

  void set(const T& value) {
    long n = static_cast<long>(nrows_) * ncols_;
    for (long k = 0; k < n; ++k) v_[k] = value;
  }
  void copy(const T* src) {
    long n = static_cast<long>(nrows_) * ncols_;
    for (long k = 0; k < n; ++k) v_[k] = src[k];
  }
  // The old contents are lost; elements are value-initialised.
  void resize(int m, int n) {
    destroy();
    initialize(m, n);
  }
  void resize(int m, int n, const T& value) {
    destroy();
    initialize(m, n);
    set(value);
  }
  Vector<T> getRow(int i) const {
    Vector<T> row(ncols_, T());
    for (int j = 0; j < ncols_; ++j) row[j] = (*this)[i][j];
    return row;
  }

  void swap(Matrix& other) noexcept {
    std::swap(nrows_, other.nrows_);
    std::swap(ncols_, other.ncols_);
    std::swap(v_, other.v_);
  }

 private:
  // Row and column counts are kept even when one of them is zero, so a
  // 0 x n matrix still reports n columns.
  void initialize(int m, int n) {
    nrows_ = m > 0 ? m : 0;
    ncols_ = n > 0 ? n : 0;
    long count = static_cast<long>(nrows_) * ncols_;
    v_ = count > 0 ? new T[count]() : nullptr;
  }
  void destroy() {
    delete[] v_;
    v_ = nullptr;
    nrows_ = 0;
    ncols_ = 0;
  }

  int nrows_ = 0;
  int ncols_ = 0;
  T* v_ = nullptr;
};

#endif
