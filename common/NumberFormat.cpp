// Numbers of printf's fixed range (six digits from 1e-5 to 1e6) are scaled by
// an exact power of ten so that their six digits are the integer part
// rounded. That one multiplication errs by far less than 1e-6 of a unit, so
// unless the scaled value lies that close to a halfway point between two
// integers (where printf's rounding of the exact value could go either
// way), its rounding gives printf's digits. The other numbers, and those
// close to halfway, are formatted by std::to_chars from their exact value.
//
// The common case runs without a branch on the digits: the power of ten
// comes from the binary exponent and one comparison, the six digit
// characters are made in one 64-bit word, two at a time, the decimal point
// is merged into that word by shifts, and the trailing zeros are cut at the
// last digit that is not zero.
#include "NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

const double kPow10[11] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
constexpr double kDecades[10] = {1e-4, 1e-3, 1e-2, 1e-1, 1, 1e1, 1e2, 1e3, 1e4, 1e5};

// For each binary exponent of the fixed range, the decades below the binary
// interval [2^e, 2^(e+1)) and the one decade inside it (infinity when none
// is: an interval of a factor two holds at most one), so that the decades at
// or below a value are counted with one comparison.
constexpr int kLowestExponent = -17;  // 2^-17 < 1e-5
constexpr int kExponents = 37;        // 2^19 < 999999 < 2^20
struct DecadeTable {
  int below[kExponents] = {};
  double inside[kExponents] = {};
  constexpr DecadeTable() {
    double low = 1;
    for (int i = 0; i > kLowestExponent; --i) low /= 2;
    for (int i = 0; i < kExponents; ++i, low *= 2) {
      inside[i] = std::numeric_limits<double>::infinity();
      for (double d : kDecades) {
        if (d <= low) ++below[i];
        else if (d < 2 * low) inside[i] = d;
      }
    }
  }
};
constexpr DecadeTable kDecadeTable;

// "00" to "99", two characters each.
const char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif

// The two characters of 0..99 in the low 16 bits, the first in the lower
// byte.
uint64_t pair_at(uint64_t two_digits) {
  const char* pair = kPairs + 2 * two_digits;
  if (kLittleEndian) {
    uint16_t both;
    std::memcpy(&both, pair, 2);
    return both;
  }
  return static_cast<unsigned char>(pair[0]) | static_cast<uint64_t>(static_cast<unsigned char>(pair[1])) << 8;
}

// Writes the eight characters of word, the lowest byte first.
void store8(char* out, uint64_t word) {
  if (kLittleEndian) {
    std::memcpy(out, &word, 8);
    return;
  }
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i));
}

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
  uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int e = static_cast<int>(bits >> 52) - 1023 - kLowestExponent;
  const int above = kDecadeTable.below[e] + (a >= kDecadeTable.inside[e] ? 1 : 0);
  int k = 10 - above;
  const double scaled = a * kPow10[k];
  // scaled is positive and about 1e5 to 1e6. Adding 1.5 * 2^52 leaves it no
  // bits below the units, so the sum rounds it to the nearest whole number,
  // and subtracting again is exact. The two are a half apart, or nearly,
  // only close to a halfway point.
  const double kRounder = 6755399441055744.0;
  const double nearest = (scaled + kRounder) - kRounder;
  if (std::fabs(scaled - nearest) > 0.5 - 1e-6) return exact(out, x);
  long digits = static_cast<long>(nearest);
  if (digits >= 1000000) {  // rounded up into the next power of ten
    digits /= 10;
    --k;
  }
  if (digits < 100000 || k < 0 || k > 9) return exact(out, x);
  const int exponent = 5 - k;  // of the leading digit, -4 .. 5

  // The six digit characters, the first in the lowest byte, two at a time:
  // digits / 10^4 as a fixed-point number with 32 bits of fraction, rounded
  // up, gives every later pair exactly for every number of six digits.
  uint64_t y = static_cast<uint64_t>(digits) * 429497u;
  uint64_t chars = pair_at(y >> 32);
  y = (y & 0xFFFFFFFFu) * 100;
  chars |= pair_at(y >> 32) << 16;
  y = (y & 0xFFFFFFFFu) * 100;
  chars |= pair_at(y >> 32) << 32;
  // The digits up to the last one that is not zero (the first never is).
  const uint64_t values = chars - 0x303030303030ull;
  const int count = ((63 - __builtin_clzll(values)) >> 3) + 1;

  *out = '-';
  out += x < 0 ? 1 : 0;
  if (exponent >= 0) {
    // d.ddddd to ddddd.d and dddddd: the point after exponent + 1 digits,
    // kept only when a digit that is not zero follows it.
    const int shift = 8 * (exponent + 1);
    const uint64_t low = chars & ((uint64_t(1) << shift) - 1);
    store8(out, low | uint64_t('.') << shift | (chars >> shift) << (shift + 8));
    return out + (count > exponent + 1 ? count + 1 : exponent + 1);
  }
  // 0.dddddd to 0.000dddddd.
  std::memcpy(out, "0.000000", 8);
  store8(out + 1 - exponent, chars);
  return out + 1 - exponent + count;
}
