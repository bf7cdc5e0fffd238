// read_without_dim for integers, reals and words.
//
// Checks: a file that reads has at least one column, as many columns as the
// first line has leading values, and every complete row of the value stream
// (no incomplete one); each cell is the value of its word; a file that does
// not read leaves an empty matrix.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "MatrixFile.h"
#include "TextFile.h"

namespace {

bool parse(std::string_view w, int& v) { return parse_int(w, v); }
bool parse(std::string_view w, double& v) { return parse_real(w, v); }
bool parse(std::string_view w, std::string& v) {
  v.assign(w);
  return true;
}
bool same(int a, int b) { return a == b; }
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same(const std::string& a, const std::string& b) { return a == b; }

template <class T>
void check(const std::string& path, std::string_view bytes) {
  Matrix<T> m;
  const int status = read_without_dim(m, path);
  std::vector<std::string_view> words, first_line;
  split_words(bytes, words);
  split_words(bytes.substr(0, bytes.find('\n')), first_line);
  T value{};
  std::size_t leading = 0;
  while (leading < first_line.size() && parse(first_line[leading], value)) ++leading;
  bool all_values = true;
  for (std::string_view w : words) all_values = all_values && parse(w, value);
  if (status != 0) {
    FUZZ_CHECK(m.num_rows() == 0);
    FUZZ_CHECK(leading == 0 || !all_values);
    return;
  }
  FUZZ_CHECK(all_values && leading > 0);
  FUZZ_CHECK(m.num_cols() == static_cast<int>(leading));
  FUZZ_CHECK(static_cast<std::size_t>(m.num_rows()) == words.size() / leading);
  for (int i = 0; i < m.num_rows(); ++i)
    for (int j = 0; j < m.num_cols(); ++j) {
      parse(words[static_cast<std::size_t>(i) * leading + j], value);
      FUZZ_CHECK(same(m[i][j], value));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("matrix");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& path = input.set(bytes);
  check<int>(path, bytes);
  check<double>(path, bytes);
  check<std::string>(path, bytes);
  return 0;
}
