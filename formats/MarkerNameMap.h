// Marker name -> int, an open-addressing hash table (linear probing) keyed on
// views of names that live elsewhere (the marker map's name strings) and
// outlive the table. A sample file names several hundred thousand markers,
// often in another order than the map's, so each lookup must cost one probe
// of a flat array and one comparison of the name, with nothing allocated.
#ifndef FORMATS_MARKERNAMEMAP_H
#define FORMATS_MARKERNAMEMAP_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

class MarkerNameMap {
 public:
  void clear() {
    slots_.clear();
    size_ = 0;
  }
  // Room for n names without growing.
  void reserve(size_t n) {
    if (n * 2 > slots_.size()) rehash(n * 2);
  }
  size_t size() const { return size_; }

  // The value of name, inserted as 0 when absent. The key must outlive the
  // table.
  int& operator[](std::string_view name) {
    if ((size_ + 1) * 2 > slots_.size()) rehash((size_ + 1) * 2);
    const uint64_t h = hash(name);
    Slot* s = probe(name, h);
    if (!s->data) {
      *s = {name.data(), static_cast<uint32_t>(name.size()), static_cast<uint32_t>(h), 0};
      ++size_;
    }
    return s->value;
  }
  // False when name is absent; otherwise value is set.
  bool find(std::string_view name, int& value) const {
    if (slots_.empty()) return false;
    const Slot* s = const_cast<MarkerNameMap*>(this)->probe(name, hash(name));
    if (!s->data) return false;
    value = s->value;
    return true;
  }
  size_t count(std::string_view name) const {
    int ignored;
    return find(name, ignored) ? 1 : 0;
  }
  int at(std::string_view name) const {
    int value;
    if (!find(name, value)) throw std::out_of_range("MarkerNameMap::at");
    return value;
  }

 private:
  struct Slot {
    const char* data;  // nullptr: empty
    uint32_t length;
    uint32_t hash;
    int value;
  };

  // FNV-1a, 64 bits.
  static uint64_t hash(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h ^ (h >> 29);
  }
  // The slot holding name, or the empty slot where it would go.
  Slot* probe(std::string_view name, uint64_t h) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.data) return &s;
      if (s.hash == static_cast<uint32_t>(h) && s.length == name.size() &&
          std::string_view(s.data, s.length) == name)
        return &s;
    }
  }
  void rehash(size_t at_least) {
    size_t capacity = 16;
    while (capacity < at_least) capacity *= 2;
    std::vector<Slot> old(capacity, Slot{nullptr, 0, 0, 0});
    old.swap(slots_);
    for (const Slot& s : old) {
      if (!s.data) continue;
      const std::string_view name(s.data, s.length);
      *probe(name, hash(name)) = s;
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

#endif
