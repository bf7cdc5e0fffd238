/*
 * Gathers text in a 1 MiB buffer and passes it to the underlying file in blocks. open() must come
 * before any put, since it gives the buffer its size. A failed write is only remembered in a flag,
 * so callers learn of it from close(), which then discards the file instead of committing it.
 */
#include "OutFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace famsim {

// A file not closed (a run that stopped) is discarded by file_.
OutFile::~OutFile() = default;

bool OutFile::open(const std::string& path) {
  if (file_.is_open()) close();
  path_ = path;
  failed_ = false;
  used_ = 0;
  buf_.resize(1 << 20);
  return file_.open(path);
}

void OutFile::flush() {
  if (used_ == 0) return;
  if (!file_.is_open() || !file_.write(std::string_view(buf_.data(), used_))) failed_ = true;
  // Emptied even after a failed write; otherwise put() would find no room and loop forever.
  used_ = 0;
}

void OutFile::put(std::string_view text) {
  while (!text.empty()) {
    if (used_ == buf_.size()) flush();
    const size_t n = std::min(text.size(), buf_.size() - used_);
    std::memcpy(buf_.data() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

void OutFile::put_int(long long value) {
  char digits[24];
  int n = 0;
  // Negating in unsigned arithmetic also handles the smallest long long, whose negation would
  // overflow as a signed value.
  unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                   : static_cast<unsigned long long>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (value < 0) put('-');
  while (n) put(digits[--n]);
}

size_t format_fixed(char* out, double value, int decimals) {
  static const long long kScale[10] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};
  char* p = out;
  if (!std::isfinite(value)) {
    std::memcpy(p, "nan", 3);
    return 3;
  }
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  // With 3 decimals, 3.14159 becomes 3142, then "3" and "142". -0.0004 becomes 0 and gets no minus
  // sign. The scaled value must fit a long long, so with 9 decimals the magnitude must stay below
  // about 9.2e9.
  const long long scaled = std::llround(std::fabs(value) * kScale[decimals]);
  if (value < 0 && scaled != 0) *p++ = '-';
  p = std::to_chars(p, out + kFixedTextMax, scaled / kScale[decimals]).ptr;
  if (decimals == 0) return static_cast<size_t>(p - out);
  *p++ = '.';
  const long long frac = scaled % kScale[decimals];
  for (int d = decimals - 1; d >= 0; --d) *p++ = static_cast<char>('0' + (frac / kScale[d]) % 10);
  return static_cast<size_t>(p - out);
}

std::string fixed_text(double value, int decimals) {
  char text[kFixedTextMax];
  return std::string(text, format_fixed(text, value, decimals));
}

void OutFile::put_fixed(double value, int decimals) {
  char text[kFixedTextMax];
  put(std::string_view(text, format_fixed(text, value, decimals)));
}

void OutFile::put_general(double value) {
  char text[32];
  int n = std::snprintf(text, sizeof text, "%g", value);
  if (n > 0) put(std::string_view(text, static_cast<size_t>(n)));
}

bool OutFile::close() {
  flush();
  if (!file_.is_open()) return false;
  if (failed_) {
    file_.discard();
    return false;
  }
  return file_.commit();
}

}  // namespace famsim
