#include "TextFile.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

bool TextFile::open(const std::string& path) {
  path_ = path;
  text_.clear();
  pos_ = 0;
  cur_line_ = 1;
  last_line_ = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char block[1 << 16];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) text_.append(block, got);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

void TextFile::assign(std::string text) {
  text_ = std::move(text);
  pos_ = 0;
  cur_line_ = 1;
  last_line_ = 0;
}

bool TextFile::next_word(std::string_view& word) {
  const size_t n = text_.size();
  while (pos_ < n && is_space(text_[pos_])) {
    if (text_[pos_] == '\n') ++cur_line_;
    ++pos_;
  }
  if (pos_ >= n) return false;
  size_t start = pos_;
  while (pos_ < n && !is_space(text_[pos_])) ++pos_;
  word = std::string_view(text_.data() + start, pos_ - start);
  last_line_ = cur_line_;
  return true;
}

bool TextFile::next_line(std::string_view& line) {
  const size_t n = text_.size();
  if (pos_ >= n) return false;
  size_t start = pos_;
  pos_ = text_.find('\n', start);
  if (pos_ == std::string::npos) pos_ = n;
  size_t end = pos_;
  if (end > start && text_[end - 1] == '\r') --end;
  line = std::string_view(text_.data() + start, end - start);
  last_line_ = cur_line_;
  if (pos_ < n) {
    ++pos_;
    ++cur_line_;
  }
  return true;
}

bool TextFile::at_line_end() const {
  for (size_t p = pos_; p < text_.size(); ++p) {
    if (text_[p] == '\n') return true;
    if (!is_space(text_[p])) return false;
  }
  return true;
}

void TextFile::skip_line() {
  std::string_view ignored;
  next_line(ignored);
}

int split_words(std::string_view line, std::string_view* words, int max_words, size_t* rest) {
  int count = 0;
  size_t i = 0;
  const size_t n = line.size();
  while (count < max_words) {
    while (i < n && is_space(line[i])) ++i;
    if (i >= n) break;
    const size_t start = i;
    while (i < n && !is_space(line[i])) ++i;
    words[count++] = line.substr(start, i - start);
  }
  if (rest) *rest = i;
  return count;
}

void split_words(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (true) {
    while (i < n && is_space(line[i])) ++i;
    if (i >= n) break;
    const size_t start = i;
    while (i < n && !is_space(line[i])) ++i;
    words.push_back(line.substr(start, i - start));
  }
}

int word_to_int(std::string_view word) {
  size_t i = 0;
  while (i < word.size() && is_space(word[i])) ++i;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  long long value = 0;
  for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
    value = value * 10 + (word[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

// The commonest words, [-]digits[.digits] with at most 15 digits, are a
// whole number over a power of ten, both exact doubles; one correctly
// rounded division gives the correctly rounded value, as from_chars does.
// False for every other word.
static bool short_decimal(std::string_view word, double& out) {
  static const double kPow10[16] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = word.data();
  const char* const end = p + word.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  // Fifteen digits and a point at most; longer words are never short.
  if (end - p > 16) return false;
  long long whole = 0;
  const char* const digits_from = p;
  for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) whole = 10 * whole + (*p - '0');
  int digits = static_cast<int>(p - digits_from);
  int decimals = 0;
  if (p != end && *p == '.') {
    const char* const decimals_from = ++p;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) whole = 10 * whole + (*p - '0');
    decimals = static_cast<int>(p - decimals_from);
    digits += decimals;
  }
  if (p != end || digits == 0 || digits > 15) return false;
  const double value = static_cast<double>(whole) / kPow10[decimals];
  out = negative ? -value : value;
  return true;
}

double word_to_real(std::string_view word) {
  double quick = 0;
  if (short_decimal(word, quick)) return quick;
  // Plain decimal words take the fast path; anything unusual (hex, leading
  // blanks) goes through strtod so the result is exactly what atof gives.
  const char* first = word.data();
  const char* last = first + word.size();
  if (first != last && *first == '+') {
    ++first;
    if (first != last && (*first == '+' || *first == '-')) return 0.0;
  }
  bool unusual = false;
  for (const char* p = first; p != last; ++p)
    if (*p == 'x' || *p == 'X' || is_space(*p)) unusual = true;
  if (!unusual) {
    double value = 0;
    auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec == std::errc()) return value;
    if (res.ec == std::errc::result_out_of_range) unusual = true;
    else return 0.0;
  }
  std::string copy(word);
  return std::strtod(copy.c_str(), nullptr);
}

bool parse_int(std::string_view word, int& value) {
  const char* first = word.data();
  const char* last = first + word.size();
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  auto res = std::from_chars(first, last, value);
  return res.ec == std::errc() && res.ptr == last;
}

bool parse_real(std::string_view word, double& value) {
  if (short_decimal(word, value)) return true;
  const char* first = word.data();
  const char* last = first + word.size();
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  auto res = std::from_chars(first, last, value, std::chars_format::general);
  return res.ec == std::errc() && res.ptr == last;
}
