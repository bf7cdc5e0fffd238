/*
 * Loads a regular file or a pipe into one string and hands out views into it by word or by line,
 * beside free functions that split lines and convert words. The word and line readers share one
 * read position and line counter, so they can be mixed on the same text. Their views end with the
 * next open() or assign(). Lenient conversions take a number prefix; strict ones need the whole
 * word.
 */
#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "ShownText.h"

namespace {

std::size_t g_max_input_bytes = 0;  // 0: the default

// Half the physical memory, but at least 256 MiB, or 4 GiB when the system does not tell. 2097152
// pages of 4096 bytes give 4 GiB.
std::size_t default_max_input_bytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  const std::size_t floor = std::size_t(256) << 20;
  if (pages <= 0 || page_size <= 0) return std::size_t(4) << 30;
  const std::size_t half = static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(page_size);
  return half > floor ? half : floor;
}

// The path is escaped so that a line break or control character in a file name cannot split or
// garble the one-line message.
void refuse(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", escaped_text(path).c_str(), why.c_str());
}

std::string bytes_text(std::size_t bytes) { return std::to_string(bytes) + " bytes"; }

// Why a file of this kind is no input, or an empty string when it may be one.
std::string kind_problem(const struct stat& st) {
  if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode)) return std::string();
  if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a file; it is not read";
  return "is not a file or a pipe; it is not read";
}

}  // namespace

bool refuse_as_input(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::string problem = kind_problem(st);
  if (problem.empty()) return false;
  refuse(path, problem);
  return true;
}

std::size_t TextFile::max_input_bytes() {
  return g_max_input_bytes != 0 ? g_max_input_bytes : default_max_input_bytes();
}

void TextFile::set_max_input_bytes(std::size_t bytes) { g_max_input_bytes = bytes; }

bool TextFile::open(const std::string& path) {
  path_ = path;
  // The old contents go before any check, so a refused or failed open() leaves an empty text
  // rather than the previous one.
  text_.clear();
  text_.shrink_to_fit();
  pos_ = 0;
  cur_line_ = 1;
  last_line_ = 0;
  // The kind is checked before opening, since opening some devices does
  // something, and again on the open file, which is what is read.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  std::string problem = kind_problem(st);
  if (!problem.empty()) {
    refuse(path, problem);
    return false;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  problem = kind_problem(st);
  if (!problem.empty()) {
    refuse(path, problem);
    ::close(fd);
    return false;
  }
  const std::size_t limit = max_input_bytes();
  const bool regular = S_ISREG(st.st_mode);
  const std::size_t size = regular ? static_cast<std::size_t>(st.st_size) : 0;
  if (size > limit) {
    refuse(path, "holds " + bytes_text(size) + ", more than the " + bytes_text(limit) +
                     " an input may hold on this machine; it is not read");
    ::close(fd);
    return false;
  }
  bool ok = true;
  try {
    // A regular file is read into a buffer of its size; a pipe's buffer
    // doubles as it fills. One byte more than expected is asked for, so that
    // a file that grew (or a pipe past the limit) is noticed.
    std::size_t used = 0;
    text_.resize(regular ? size + 1 : std::size_t(1) << 16);
    while (true) {
      if (used == text_.size()) {
        // A full buffer of more than limit bytes settles the matter, so even an endless pipe stops
        // here. Otherwise the buffer doubles, 65536 to 131072 and so on, up to limit + 1.
        if (used > limit) break;
        text_.resize(std::min(text_.size() * 2, limit + 1));
      }
      const ssize_t got = ::read(fd, &text_[used], text_.size() - used);
      if (got < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      if (got == 0) break;
      used += static_cast<std::size_t>(got);
    }
    if (ok && used > limit) {
      refuse(path, "holds more than the " + bytes_text(limit) +
                       " an input may hold on this machine; it is not read");
      ok = false;
    }
    // Cuts off the unfilled tail, which would otherwise read as NUL bytes; after a failure nothing
    // partial is kept.
    text_.resize(ok ? used : 0);
    if (!regular) text_.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    // The buffer is released before the message is built, since building it needs memory too.
    text_.clear();
    text_.shrink_to_fit();
    refuse(path, "there is not enough memory to read it" +
                     (regular ? std::string(" (") + bytes_text(size) + ")" : std::string()));
    ok = false;
  }
  ::close(fd);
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

// After next_word() this yields the rest of that word's line, not the following one. An empty line
// comes back as an empty view with true, while "a\n" holds just one line.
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

// With "a b c" and max_words 2, rest becomes 3, the blank before "c". When the words run out
// first, trailing blanks are passed too and rest is the line's length.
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
    // The cap is one above INT_MAX so that a negated value can still reach INT_MIN, and it keeps
    // the next multiplication by ten from overflowing. "99999999999" ends as INT_MAX,
    // "-99999999999" as INT_MIN.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

// A word that is a short decimal as a whole; false for every other word.
static bool short_decimal(std::string_view word, double& out) {
  const char* const last = word.data() + word.size();
  double value = 0;
  const char* const end = parse_short_decimal(word.data(), last, value);
  // "12.5" passes; "1e5" is turned down because parsing stops after the "1".
  if (end == nullptr || end != last) return false;
  out = value;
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
    // Without this check from_chars would read "+-9" as -9, where atof finds no number.
    if (first != last && (*first == '+' || *first == '-')) return 0.0;
  }
  bool unusual = false;
  for (const char* p = first; p != last; ++p)
    if (*p == 'x' || *p == 'X' || is_space(*p)) unusual = true;
  if (!unusual) {
    double value = 0;
    auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec == std::errc()) return value;
    // from_chars stores no value when the number is out of range; strtod gives what atof would,
    // such as infinity for "1e999".
    if (res.ec == std::errc::result_out_of_range) unusual = true;
    else return 0.0;
  }
  // strtod needs a terminating NUL, which a view into a larger text need not have.
  std::string copy(word);
  return std::strtod(copy.c_str(), nullptr);
}

namespace {

// A leading '+' is allowed where from_chars takes none; a sign after it
// ("+-9") makes no number.
bool skip_plus(const char*& first, const char* last) {
  if (first != last && *first == '+') {
    ++first;
    if (first != last && (*first == '-' || *first == '+')) return false;
  }
  return first != last;
}

}  // namespace

// A false return does not mean value is untouched: "12ab" stores 12 before the end check fails,
// while "99999999999" overflows and stores nothing.
bool parse_int(std::string_view word, int& value) {
  const char* first = word.data();
  const char* last = first + word.size();
  if (!skip_plus(first, last)) return false;
  auto res = std::from_chars(first, last, value);
  return res.ec == std::errc() && res.ptr == last;
}

// Words outside the short form, such as "1e5" or more than 15 digits, go on to from_chars, which
// must reach the word's end: "0x10" stops at the x and fails.
bool parse_real(std::string_view word, double& value) {
  if (short_decimal(word, value)) return true;
  const char* first = word.data();
  const char* last = first + word.size();
  if (!skip_plus(first, last)) return false;
  auto res = std::from_chars(first, last, value, std::chars_format::general);
  return res.ec == std::errc() && res.ptr == last;
}
