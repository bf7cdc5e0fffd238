#include "MatrixFile.h"

#include <algorithm>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string_view>
#include <vector>

#include "OutputFile.h"
#include "ShownText.h"
#include "TextFile.h"
#include "NumberFormat.h"
#include "ValueOrder.h"

namespace {

bool parse_value(std::string_view word, int& out) { return parse_int(word, out); }
bool parse_value(std::string_view word, double& out) { return parse_real(word, out); }
bool parse_value(std::string_view word, std::string& out) {
  out.assign(word.data(), word.size());
  return true;
}

const char* type_name(const int*) { return "an integer"; }
const char* type_name(const double*) { return "a number"; }
const char* type_name(const std::string*) { return "a word"; }

void bad_word(const TextFile& file, std::string_view word, const char* kind) {
  std::fprintf(stderr, "%s, line %ld: \"%s\" is not %s.\n", escaped_text(file.path()).c_str(),
               file.line(), shown_word(word).c_str(), kind);
}

template <class T>
int read_matrix(Matrix<T>& m, const std::string& path) {
  m.resize(0, 0);
  TextFile file;
  if (!file.open(path)) {
    std::printf("Can't open %s for reading.\n", path.c_str());
    std::fflush(stdout);
    return 1;
  }

  // The column count is the number of values on the first line.
  int cols = 0;
  std::string_view word;
  T value{};
  {
    const std::string& text = file.text();
    TextFile first;
    first.assign(text.substr(0, text.find('\n')));
    bool have_word = false;
    while ((have_word = first.next_word(word)) && parse_value(word, value)) ++cols;
    if (cols == 0) {
      if (have_word)
        std::fprintf(stderr, "%s, line 1: \"%s\" is not %s; the first line must hold the first row.\n",
                     escaped_text(path).c_str(), shown_word(word).c_str(),
                     type_name(static_cast<T*>(nullptr)));
      else
        std::fprintf(stderr, "%s, line 1: the first line holds no value; it must hold the first row.\n",
                     escaped_text(path).c_str());
      return 1;
    }
  }

  // Rows are cut from the stream of values; only complete rows are kept.
  // The words are counted first (a plain scan), so that the matrix is
  // allocated once at its size and every value is parsed once, into place.
  std::size_t count = 0;
  while (file.next_word(word)) ++count;
  const std::size_t row_count = count / static_cast<std::size_t>(cols);
  if (row_count > static_cast<std::size_t>(INT_MAX) ||
      row_count * static_cast<std::size_t>(cols) > static_cast<std::size_t>(INT_MAX)) {
    std::fprintf(stderr, "%s: %zu rows of %d values; a matrix file may hold at most %d values.\n",
                 escaped_text(path).c_str(), row_count, cols, INT_MAX);
    return 1;
  }
  const int rows = static_cast<int>(row_count);
  m.resize(rows, cols);
  file.rewind();
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      file.next_word(word);
      if (!parse_value(word, m[i][j])) {
        bad_word(file, word, type_name(static_cast<T*>(nullptr)));
        m.resize(0, 0);
        return 1;
      }
    }
  // The words of an incomplete last row are not kept, but must be values.
  while (file.next_word(word)) {
    if (!parse_value(word, value)) {
      bad_word(file, word, type_name(static_cast<T*>(nullptr)));
      m.resize(0, 0);
      return 1;
    }
  }
  return 0;
}

template <class T>
void sort_with_index(Vector<T>& a, int low, int high, Vector<int>& idx) {
  if (low >= high) return;
  std::vector<std::pair<T, int>> items;
  items.reserve(high - low + 1);
  for (int i = low; i <= high; ++i) items.emplace_back(a[i], idx[i]);
  std::sort(items.begin(), items.end(), [](const std::pair<T, int>& x, const std::pair<T, int>& y) {
    if (nan_last_less(x.first, y.first)) return true;
    if (nan_last_less(y.first, x.first)) return false;
    return x.second < y.second;
  });
  for (int i = low; i <= high; ++i) {
    a[i] = items[i - low].first;
    idx[i] = items[i - low].second;
  }
}

template <class T>
int partition_step(Vector<T>& a, int low, int high, Vector<int>& idx) {
  T x = a[low];
  int tag = idx[low];
  while (low < high) {
    while (low < high && a[high] >= x) --high;
    a[low] = a[high];
    idx[low] = idx[high];
    while (low < high && a[low] <= x) ++low;
    a[high] = a[low];
    idx[high] = idx[low];
  }
  a[low] = x;
  idx[low] = tag;
  return low;
}

}  // namespace

int read_without_dim(Matrix<double>& m, const std::string& path) { return read_matrix(m, path); }
int read_without_dim(Matrix<int>& m, const std::string& path) { return read_matrix(m, path); }
int read_without_dim(Matrix<std::string>& m, const std::string& path) { return read_matrix(m, path); }

int save_no_dim(const Matrix<double>& m, const std::string& path) {
  OutputFile out;
  if (!out.open(path)) return 1;
  // Values are formatted into a block and written in large pieces; to_chars
  // with six significant digits in general form writes exactly what printf's
  // %g writes, several times faster. Infinities and not-a-numbers go through
  // printf itself so their spelling is printf's.
  const size_t kFlushAt = 1 << 16;
  const size_t kValueRoom = 64;  // one value and its space, at most
  std::vector<char> block(kFlushAt + kValueRoom);
  char* const start = block.data();
  char* end = start;
  bool ok = true;
  auto flush = [&] {
    const size_t size = static_cast<size_t>(end - start);
    ok = out.write(std::string_view(start, size));
    end = start;
  };
  for (int i = 0; i < m.num_rows() && ok; ++i) {
    const double* row = m[i];
    for (int j = 0; j < m.num_cols() && ok; ++j) {
      const double x = row[j];
      if (std::isfinite(x)) {
        end = format_g6(end, x);  // to_chars' digits, faster still
      } else {
        end += std::snprintf(end, kValueRoom, "%g", x);
      }
      *end++ = ' ';
      if (static_cast<size_t>(end - start) >= kFlushAt) flush();
    }
    *end++ = '\n';
    if (static_cast<size_t>(end - start) >= kFlushAt) flush();
  }
  if (ok && end != start) flush();
  if (ok) ok = out.commit();
  return ok ? 0 : 1;
}

Vector<int> qrank(Vector<double>& v) {
  int n = v.size();
  Vector<int> idx(n, 0);
  std::iota(idx.begin(), idx.end(), 0);
  qsort(v, 0, n - 1, idx);
  // idx[k] is the original position of the k-th smallest value.
  Vector<int> rank(n, 0);
  for (int k = 0; k < n; ++k) rank[idx[k]] = k;
  return rank;
}

void qsort(Vector<double>& a, int low, int high, Vector<int>& idx) { sort_with_index(a, low, high, idx); }
void qsort(Vector<int>& a, int low, int high, Vector<int>& idx) { sort_with_index(a, low, high, idx); }
int partition(Vector<double>& a, int low, int high, Vector<int>& idx) {
  return partition_step(a, low, high, idx);
}
int partition(Vector<int>& a, int low, int high, Vector<int>& idx) {
  return partition_step(a, low, high, idx);
}
