// Owning, contiguous vector with unchecked zero-based subscripts, built on
// std::vector.
//
// Copies are deep. resize(n, value) gives n elements all equal to value (the
// old contents are not kept); add() appends with spare room kept, so that
// appending n values one by one costs O(n). An empty vector holds no
// storage unless it had some before.
#ifndef COMMON_VECTOR_H
#define COMMON_VECTOR_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace container_detail {

// Makes v hold count copies of value, in storage of exactly that size:
// storage of another size is given back before the new one is taken, so
// that a container cut down does not hold on to what it had, and two large
// blocks are never held at once. A number with the bits of zero (not -0.0)
// is written by value-initialisation, which runs at the speed of memset.
template <class T>
void refill(std::vector<T>& v, std::size_t count, const T& value) {
  if (count != v.capacity()) std::vector<T>().swap(v);
  if constexpr (std::is_arithmetic_v<T>) {
    const T zero = T();
    if (std::memcmp(&value, &zero, sizeof value) == 0) {
      v.clear();
      v.resize(count);
      return;
    }
  }
  v.assign(count, value);
}

}  // namespace container_detail

template <class T>
class Vector {
 public:
  Vector() = default;
  Vector(int n, const T& value) { resize(n, value); }
  Vector(const Vector& other) = default;
  // The vector moved from is left empty.
  Vector(Vector&& other) noexcept { v_.swap(other.v_); }
  Vector& operator=(const Vector& other) = default;
  Vector& operator=(Vector&& other) noexcept {
    if (this != &other) {
      std::vector<T>().swap(v_);
      v_.swap(other.v_);
    }
    return *this;
  }

  T& operator[](int i) { return v_[i]; }
  const T& operator[](int i) const { return v_[i]; }

  int dim() const { return static_cast<int>(v_.size()); }
  int size() const { return static_cast<int>(v_.size()); }
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }
  T* begin() { return v_.data(); }
  T* end() { return v_.data() + v_.size(); }
  const T* begin() const { return v_.data(); }
  const T* end() const { return v_.data() + v_.size(); }

  void set(const T& value) { std::fill(v_.begin(), v_.end(), value); }
  // Copies size() elements from the flat array src.
  void copy(const T* src) { std::copy(src, src + v_.size(), v_.begin()); }
  // Afterwards all n elements equal value; the old contents are not kept.
  void resize(int n, const T& value) {
    container_detail::refill(v_, n > 0 ? static_cast<std::size_t>(n) : 0, value);
  }
  // Position of the smallest element; the first of equal minima wins and an
  // empty vector gives 0.
  int min_index() const {
    int best = 0;
    for (int i = 1; i < size(); ++i)
      if (v_[best] > v_[i]) best = i;
    return best;
  }
  T sum() const {
    T total = T();
    for (const T& x : v_) total += x;
    return total;
  }
  void add(const T& value) { v_.push_back(value); }

  void swap(Vector& other) noexcept { v_.swap(other.v_); }

 private:
  std::vector<T> v_;
};

#endif
