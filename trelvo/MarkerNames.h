// The marker names of one chromosome, by marker index, as views: of the
// marker map's text (which the caller keeps while the table is used) or of
// names the table holds itself. The table has a size of its own, the room
// of the chromosome, which may exceed the markers named: the names past them
// read as empty without being stored.
#ifndef TRELVO_MARKERNAMES_H
#define TRELVO_MARKERNAMES_H

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MarkerNames {
 public:
  MarkerNames() = default;
  // Views of held names would point into the other table.
  MarkerNames(const MarkerNames&) = delete;
  MarkerNames& operator=(const MarkerNames&) = delete;

  int size() const { return size_; }
  std::string_view operator[](int i) const {
    return i < static_cast<int>(names_.size()) ? names_[static_cast<size_t>(i)] : std::string_view();
  }
  // Names given as views of text that outlives the table, within a room of
  // size (at least names.size()).
  void assign(std::vector<std::string_view> names, int size) {
    held_.clear();
    names_ = std::move(names);
    size_ = size;
  }
  // A room of size; names past it are dropped, new places are empty.
  void resize(int size) {
    if (static_cast<int>(names_.size()) > size) names_.resize(static_cast<size_t>(size));
    size_ = size;
  }
  // Names marker i (inside the room) with a copy of name.
  void set(int i, std::string name) {
    if (i >= static_cast<int>(names_.size())) names_.resize(static_cast<size_t>(i) + 1);
    held_.push_back(std::move(name));
    names_[static_cast<size_t>(i)] = held_.back();
  }

 private:
  std::vector<std::string_view> names_;
  std::deque<std::string> held_;  // a deque never moves its elements
  int size_ = 0;
};

#endif
