// The share list in its sample-order form, as velmora writes it: per line a
// chromosome (1 to 22, or chr1 to chr22), the first and the last SNP of a
// stretch, and one pair of haplotype labels per member of the file list,
// the same number of labels on every line. Blank lines are passed over.
#ifndef FORMATS_SHARELIST_H
#define FORMATS_SHARELIST_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "TextFile.h"

// The labels of a line: the text after its last SNP, read word by word. Kept
// as text, so that a line of millions of labels takes no more memory than the
// file itself (a view per label took 16 bytes for every two of the file).
class ShareLabels {
 public:
  class iterator {
   public:
    iterator(const char* at, const char* end) : end_(end) { find(at); }
    std::string_view operator*() const { return std::string_view(word_, length_); }
    iterator& operator++() {
      find(word_ + length_);
      return *this;
    }
    bool operator==(const iterator& o) const { return word_ == o.word_; }
    bool operator!=(const iterator& o) const { return word_ != o.word_; }

   private:
    void find(const char* at) {
      while (at < end_ && is_space(*at)) ++at;
      const char* stop = at;
      while (stop < end_ && !is_space(*stop)) ++stop;
      word_ = at;
      length_ = static_cast<size_t>(stop - at);
    }
    const char* end_;
    const char* word_ = nullptr;
    size_t length_ = 0;
  };

  ShareLabels() = default;
  ShareLabels(std::string_view text, size_t count) : text_(text), count_(count) {}
  size_t size() const { return count_; }
  iterator begin() const { return iterator(text_.data(), text_.data() + text_.size()); }
  iterator end() const { return iterator(text_.data() + text_.size(), text_.data() + text_.size()); }

 private:
  std::string_view text_;
  size_t count_ = 0;
};

struct ShareListLine {
  long line = 0;
  int chromosome = 0;
  std::string_view first_snp;  // views into the file's text
  std::string_view last_snp;
  ShareLabels labels;
};

// Called with the line and what is wrong with it.
using ShareListProblem = std::function<void(long line, const std::string& what)>;

// Reads every line of file into lines, passing faulty lines to problem (they
// are not kept). True when no line was faulty. With with_x, lines of
// chromosome X (ChromosomeX.h: X, chrX, 23, XY, 25) are kept too, as
// chromosome 23.
bool read_share_list(TextFile& file, std::vector<ShareListLine>& lines, const ShareListProblem& problem,
                     bool with_x = false);

#endif
