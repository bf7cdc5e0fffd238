// Owning, contiguous vector with unchecked zero-based subscripts.
//
// Copies are deep. Every operation that changes the length reallocates,
// except add(), which keeps spare room so that appending n values one by one
// costs O(n) rather than O(n^2); the visible contents are the same either way.
#ifndef COMMON_VECTOR_H
#define COMMON_VECTOR_H

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <type_traits>
#include <utility>

template <class T>
class Vector {
 public:
  Vector() = default;
  Vector(int n, const T& value) {
    initialize(n);
    set(value);
  }
  Vector(const Vector& other) {
    initialize(other.len_);
    copy(other.v_);
  }
  Vector(Vector&& other) noexcept { swap(other); }
  ~Vector() { destroy(); }

  Vector& operator=(const Vector& other) {
    // Same pointer: self-assignment, or two vectors without storage.
    if (v_ == other.v_) return *this;
    if (len_ != other.len_) {
      destroy();
      len_ = 0;
      initialize(other.len_);
    }
    copy(other.v_);
    return *this;
  }
  Vector& operator=(Vector&& other) noexcept {
    if (this != &other) {
      destroy();
      len_ = 0;
      swap(other);
    }
    return *this;
  }

  T& operator[](int i) { return v_[i]; }
  const T& operator[](int i) const { return v_[i]; }

  int dim() const { return len_; }
  int size() const { return len_; }
  T* data() { return v_; }
  const T* data() const { return v_; }
  T* begin() { return v_; }
  T* end() { return v_ + len_; }
  const T* begin() const { return v_; }
  const T* end() const { return v_ + len_; }

  void set(const T& value) {
    for (int i = 0; i < len_; ++i) v_[i] = value;
  }
  // Copies len_ elements from the flat array src.
  void copy(const T* src) {
    for (int i = 0; i < len_; ++i) v_[i] = src[i];
  }
  // The old contents are lost: afterwards all n elements equal value.
  void resize(int n, const T& value) {
    destroy();
    len_ = 0;
    initialize(n);
    // The elements are value-initialised already; a class value equal to
    // that (an empty string) need not be assigned to each of them again.
    if constexpr (std::is_arithmetic_v<T>)
      set(value);
    else if (!(value == T()))
      set(value);
  }
  // Position of the smallest element; the first of equal minima wins and an
  // empty vector gives 0.
  int min_index() const {
    int best = 0;
    for (int i = 1; i < len_; ++i)
      if (v_[best] > v_[i]) best = i;
    return best;
  }
  T sum() const {
    T total = T();
    for (int i = 0; i < len_; ++i) total += v_[i];
    return total;
  }
  void add(const T& value) {
    if (len_ == cap_) {
      int new_cap = cap_ < 4 ? 4 : cap_ * 2;
      T* grown = new T[new_cap];
      for (int i = 0; i < len_; ++i) grown[i] = std::move(v_[i]);
      delete[] v_;
      v_ = grown;
      cap_ = new_cap;
    }
    v_[len_++] = value;
  }

  void swap(Vector& other) noexcept {
    std::swap(v_, other.v_);
    std::swap(len_, other.len_);
    std::swap(cap_, other.cap_);
  }

 private:
  void initialize(int n) {
    assert(v_ == nullptr);
    v_ = n > 0 ? new T[n]() : nullptr;
    len_ = n > 0 ? n : 0;
    cap_ = len_;
  }
  void destroy() {
    delete[] v_;
    v_ = nullptr;
    cap_ = 0;
  }

  T* v_ = nullptr;
  int len_ = 0;
  int cap_ = 0;
};

#endif
