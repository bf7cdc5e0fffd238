// The shortest decimal that reads back as x (std::to_chars, Ryu) is cut to
// six significant digits here instead of formatting x's exact value. Both
// round to the same six digits unless a halfway point between two six-digit
// decimals lies between the shortest decimal and x, or on it. Such a point
// has seven digits; were it strictly between, it would read back as x too
// and the shortest decimal would have at most seven digits. So with eight or
// more digits the cut is exact. With seven or fewer the shortest decimal
// lies within half a unit in the last place of x, far less than a unit in
// its seventh digit for any normal double: with six or fewer digits there is
// nothing to cut, with seven the cut is exact unless the seventh digit is 5
// (a halfway point itself). That case and the subnormal numbers, whose units
// in the last place are wide, are formatted from x's exact value.
#include "NumberFormat.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>

char* format_g6(char* out, double x) {
  if (x != 0 && std::fabs(x) < DBL_MIN)
    return std::to_chars(out, out + 16, x, std::chars_format::general, 6).ptr;
  char text[40];
  const std::to_chars_result shortest =
      std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
  // text: [-]d[.ddd]e(+|-)dd[d]
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[24];
  int count = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  ++p;
  const bool exponent_negative = *p == '-';
  ++p;
  int exponent = 0;
  for (; p < shortest.ptr; ++p) exponent = 10 * exponent + (*p - '0');
  if (exponent_negative) exponent = -exponent;

  if (count > 6) {
    if (count == 7 && digits[6] == '5')
      return std::to_chars(out, out + 16, x, std::chars_format::general, 6).ptr;
    const bool up = digits[6] >= '5';
    count = 6;
    if (up) {
      int i = 5;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {  // 999999.5... becomes 1000000
        digits[0] = '1';
        count = 1;
        ++exponent;
      }
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  char* o = out;
  if (negative) *o++ = '-';
  if (exponent < -4 || exponent >= 6) {
    *o++ = digits[0];
    if (count > 1) {
      *o++ = '.';
      std::memcpy(o, digits + 1, static_cast<size_t>(count - 1));
      o += count - 1;
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e >= 100) *o++ = static_cast<char>('0' + e / 100);
    *o++ = static_cast<char>('0' + e / 10 % 10);
    *o++ = static_cast<char>('0' + e % 10);
  } else if (exponent >= 0) {
    // Six digits at most and an exponent below 6: the point, if any, falls
    // inside or right after the digits.
    for (int i = 0; i <= exponent; ++i) *o++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
      *o++ = '.';
      for (int i = exponent + 1; i < count; ++i) *o++ = digits[i];
    }
  } else {
    *o++ = '0';
    *o++ = '.';
    for (int i = -1; i > exponent; --i) *o++ = '0';
    std::memcpy(o, digits, static_cast<size_t>(count));
    o += count;
  }
  return o;
}
