// Numbers of printf's fixed range (six digits from 1e-5 to 1e6) are scaled by
// an exact power of ten so that their six digits are the integer part
// rounded. That one multiplication errs by far less than 1e-6 of a unit, so
// unless the scaled value lies that close to a halfway point between two
// integers (where printf's rounding of the exact value could go either
// way), its rounding gives printf's digits. The other numbers, and those
// close to halfway, are formatted by std::to_chars from their exact value.
#include "NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

const double kPow10[11] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
const double kDecades[10] = {1e-4, 1e-3, 1e-2, 1e-1, 1, 1e1, 1e2, 1e3, 1e4, 1e5};

char* exact(char* out, double x) {
  return std::to_chars(out, out + 16, x, std::chars_format::general, 6).ptr;
}

}  // namespace

char* format_g6(char* out, double x) {
  if (x == 0) {
    if (std::signbit(x)) *out++ = '-';
    *out++ = '0';
    return out;
  }
  const double a = std::fabs(x);
  if (!(a >= 1e-5 && a < 999999)) return exact(out, x);
  // k: the power of ten that brings a to six digits before the point (a
  // decade off at the edges; the digits' range below settles it).
  const int above = static_cast<int>(std::upper_bound(kDecades, kDecades + 10, a) - kDecades);
  int k = 10 - above;
  const double scaled = a * kPow10[k];
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < 1e-6) return exact(out, x);
  long digits = static_cast<long>(whole) + (fraction > 0.5 ? 1 : 0);
  if (digits >= 1000000) {  // rounded up into the next power of ten
    digits /= 10;
    --k;
  }
  if (digits < 100000 || k < 0 || k > 9) return exact(out, x);
  const int exponent = 5 - k;  // of the leading digit, -4 .. 5
  char d[6];
  for (int i = 5; i >= 0; --i) {
    d[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  int count = 6;
  while (count > 1 && d[count - 1] == '0') --count;

  if (x < 0) *out++ = '-';
  if (exponent >= 0) {
    for (int i = 0; i <= exponent; ++i) *out++ = d[i];
    if (count > exponent + 1) {
      *out++ = '.';
      for (int i = exponent + 1; i < count; ++i) *out++ = d[i];
    }
  } else {
    *out++ = '0';
    *out++ = '.';
    for (int i = -1; i > exponent; --i) *out++ = '0';
    std::memcpy(out, d, static_cast<size_t>(count));
    out += count;
  }
  return out;
}
