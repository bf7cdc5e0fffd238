// Buffered text output with number formatting that allocates nothing per
// value; the simulator writes millions of numbers per run.
#ifndef FAMSIM_OUTFILE_H
#define FAMSIM_OUTFILE_H

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "OutputFile.h"

namespace famsim {

// Fixed-point with the given number of decimals (at most 9), rounded half
// away from zero; trailing zeros are kept so that columns line up. "nan"
// for a value that is not finite. format_fixed writes it into out (room for
// kFixedTextMax characters) and returns its length.
constexpr size_t kFixedTextMax = 40;
size_t format_fixed(char* out, double value, int decimals);
std::string fixed_text(double value, int decimals);

class OutFile {
 public:
  OutFile() = default;
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  ~OutFile();

  // Creates (or empties) the file; false when it cannot be created.
  bool open(const std::string& path);
  void put(char c) {
    if (used_ == buf_.size()) flush();
    buf_[used_++] = c;
  }
  void put(std::string_view text);
  void put_int(long long value);
  // As fixed_text() gives it.
  void put_fixed(double value, int decimals);
  // Shortest form with up to six significant digits, like printf's %g.
  void put_general(double value);
  // Writes out everything and closes; false if any write failed.
  bool close();
  const std::string& path() const { return path_; }

 private:
  void flush();
  OutputFile file_;  // written beside its place and moved in by close()
  std::string path_;
  std::vector<char> buf_;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace famsim

#endif
