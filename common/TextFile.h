// Whole-file text reader for the whitespace-separated inputs of the toolkit.
//
// The file is read into memory in one go and handed out as string_views, so a
// reader of hundreds of thousands of records allocates nothing per field.
// A trailing '\r' is whitespace, so files written on other systems read the
// same, and the last record counts even without a final line break.
//
// Memory stays bounded by the input: a regular file is read into one buffer
// of its size, and a pipe into a buffer that grows with what came through it.
// What cannot be a real input is refused before it is read: folders, devices
// (/dev/zero, /dev/urandom, a terminal), sockets, and any input of more than
// max_input_bytes() bytes (a pipe that never ends stops there). A refusal,
// like a machine that has not the memory for the file, is told in one line on
// the standard error stream that names the file; open() then returns false
// and the caller says which input could not be opened.
#ifndef COMMON_TEXTFILE_H
#define COMMON_TEXTFILE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TextFile {
 public:
  // Reads the whole file; false when it cannot be opened or read, or is
  // refused as described above.
  bool open(const std::string& path);
  // Uses text as the file's contents (for callers that already hold it).
  void assign(std::string text);

  // Next whitespace-separated word; false at the end of the file.
  bool next_word(std::string_view& word);
  // Next line without its line break (and without a trailing '\r'); false at
  // the end of the file. A final line without a line break is returned.
  bool next_line(std::string_view& line);
  // True when only whitespace remains on the current line.
  bool at_line_end() const;
  // Skips the rest of the current line, line break included.
  void skip_line();
  bool at_end() const { return pos_ >= text_.size(); }
  // Starts reading again from the first line.
  void rewind() {
    pos_ = 0;
    cur_line_ = 1;
    last_line_ = 0;
  }

  // 1-based line number of the start of the last word or line returned.
  long line() const { return last_line_; }
  const std::string& path() const { return path_; }
  const std::string& text() const { return text_; }

  // Largest input open() reads: half of the machine's memory unless set.
  static std::size_t max_input_bytes();
  // Sets that limit (0 restores the default); for tests and fuzzing.
  static void set_max_input_bytes(std::size_t bytes);

 private:
  std::string path_;
  std::string text_;
  size_t pos_ = 0;
  long cur_line_ = 1;
  long last_line_ = 0;
};

// Readers that do not read through TextFile (compressed inputs, for one) use
// the same rule: true, after the one-line message TextFile gives, when path
// names something that is no input (a folder, a device, a socket). A path
// that does not exist is not refused here; opening it fails.
bool refuse_as_input(const std::string& path);

inline bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Splits off up to max_words leading whitespace-separated words of line (views
// into it) and returns how many there were. When rest is given it receives
// the position just after the last word taken.
int split_words(std::string_view line, std::string_view* words, int max_words,
                size_t* rest = nullptr);
// All the words of line; words is cleared first.
void split_words(std::string_view line, std::vector<std::string_view>& words);

// Number conversions with the C library's atoi/atof meaning: the longest
// valid number prefix of the word is taken, a word without one gives 0.
int word_to_int(std::string_view word);
double word_to_real(std::string_view word);

// The plain decimal that the text from first to last begins with (an
// optional '-', digits, and a point with more digits after it or not: 1 to
// 15 digits in all; the longest start of that form), converted to the
// double strtod gives for it: value is set and its end returned. nullptr,
// and value untouched, when the text begins with none.
inline const char* parse_short_decimal(const char* p, const char* last, double& value) {
  // A whole number over a power of ten, both exact doubles: one correctly
  // rounded division gives the correctly rounded value, as from_chars does.
  // Inline: signal files hold millions of such numbers.
  static constexpr double kPow10[16] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  // Fifteen digits and a point are 16 characters: a 17th that would still
  // belong to the number makes it too long, so no more are looked at (and
  // the whole number cannot overflow).
  const char* const stop = last - p > 17 ? p + 17 : last;
  long long whole = 0;
  const char* const digits_from = p;
  for (; p != stop && static_cast<unsigned>(*p - '0') < 10; ++p) whole = 10 * whole + (*p - '0');
  int digits = static_cast<int>(p - digits_from);
  int decimals = 0;
  if (p != stop && *p == '.') {
    const char* const decimals_from = ++p;
    for (; p != stop && static_cast<unsigned>(*p - '0') < 10; ++p) whole = 10 * whole + (*p - '0');
    decimals = static_cast<int>(p - decimals_from);
    digits += decimals;
  }
  if (digits == 0 || digits > 15) return nullptr;
  // The sign by a multiplication, exact, so that words of either sign in
  // any mix take no branch.
  static constexpr double kSigns[2] = {1.0, -1.0};
  value = static_cast<double>(whole) / kPow10[decimals] * kSigns[negative];
  return p;
}

// Strict conversions: true only when the whole word is one number.
bool parse_int(std::string_view word, int& value);
bool parse_real(std::string_view word, double& value);

#endif
