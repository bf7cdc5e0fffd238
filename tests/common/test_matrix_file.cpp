#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include <string>
#include <vector>

#include "MatrixFile.h"
#include "NumberFormat.h"
#include "TextFile.h"
#include "test_util.h"

using testutil::TempDir;
using testutil::write_file;

namespace {

template <class T>
std::vector<std::vector<T>> rows_of(const Matrix<T>& m) {
  std::vector<std::vector<T>> rows;
  for (int i = 0; i < m.num_rows(); ++i) rows.emplace_back(m[i], m[i] + m.num_cols());
  return rows;
}

}  // namespace

TEST(ReadWithoutDim, IntegerFilesKeepOnlyCompleteRows) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::vector<int>> expected;
  };
  const Case cases[] = {
      {"two full lines", "1 2 3\n4 5 6\n", {{1, 2, 3}, {4, 5, 6}}},
      {"lone last value dropped", "1 2 3\n4 5\n6\n7", {{1, 2, 3}, {4, 5, 6}}},
      {"one column with final break", "5\n6\n7\n", {{5}, {6}, {7}}},
      {"one column without final break", "5\n6\n7", {{5}, {6}, {7}}},
      {"several columns without final break", "1 2\n3 4", {{1, 2}, {3, 4}}},
      {"windows line ends", "1 2\r\n3 4\r\n", {{1, 2}, {3, 4}}},
      {"lines longer than a row", "1 2\n3 4 5 6\n", {{1, 2}, {3, 4}, {5, 6}}},
      {"negative and signed", "-1 +2\n", {{-1, 2}}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("m.txt"), c.text);
    Matrix<int> m;
    read_without_dim(m, dir.file("m.txt"));
    EXPECT_EQ(rows_of(m), c.expected);
  }
}

TEST(ReadWithoutDim, RealsAndWords) {
  TempDir dir;
  write_file(dir.file("r.txt"), "-3.53 -0.66 0 0.4 0.68\n1.33 0.28 0.16 0.21 0.19\n0.016 0.035 0.04 0.045 1");
  Matrix<double> r;
  read_without_dim(r, dir.file("r.txt"));
  ASSERT_EQ(r.num_rows(), 3);
  ASSERT_EQ(r.num_cols(), 5);
  EXPECT_DOUBLE_EQ(r[0][0], -3.53);
  EXPECT_DOUBLE_EQ(r[2][4], 1.0);

  // The first line of a text matrix fixes four columns whatever follows.
  write_file(dir.file("w.txt"), "a b c d\ne f\ng h i j k\n");
  Matrix<std::string> w;
  read_without_dim(w, dir.file("w.txt"));
  ASSERT_EQ(w.num_rows(), 2);
  ASSERT_EQ(w.num_cols(), 4);
  EXPECT_EQ(w[1][0], "e");
  EXPECT_EQ(w[1][3], "h");
}

TEST(ReadWithoutDim, BadInputFailsWithAClearMessageAndAnEmptyMatrix) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"header.txt", "chr first last\n1 2 3\n", "header.txt, line 1: \"chr\" is not an integer"},
      {"body.txt", "1 2 3\n4 x 6\n", "body.txt, line 2: \"x\" is not an integer."},
      {"blank.txt", "\n1 2\n", "blank.txt, line 1: the first line holds no value"},
      // A long stray word is cut in the message.
      {"blob.txt", "1 2\n3 " + std::string(5000, 'z') + "\n",
       "blob.txt, line 2: \"" + std::string(40, 'z') + "...\" is not an integer."},
      // Binary zeros and terminal controls are shown escaped, never raw.
      {"nul.txt", std::string("1 2\n3 a\0b\x1b[2J\n", 14),
       "nul.txt, line 2: \"a\\0b\\x1b[2J\" is not an integer."},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file(c.name), c.text);
    Matrix<int> m(2, 2, 7);
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_without_dim(m, dir.file(c.name)), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(m.num_rows(), 0);
  }
}

TEST(ReadWithoutDim, UnopenableFileMessageGoesToStandardOutput) {
  TempDir dir;
  const std::string path = dir.file("nope.txt");
  Matrix<int> m;
  testing::internal::CaptureStdout();
  EXPECT_EQ(read_without_dim(m, path), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't open " + path + " for reading.\n");
}

TEST(ReadWithoutDim, GoodFilesReturnZero) {
  TempDir dir;
  write_file(dir.file("m.txt"), "1 2\n3 4\n");
  Matrix<int> m;
  EXPECT_EQ(read_without_dim(m, dir.file("m.txt")), 0);
  EXPECT_EQ(rows_of(m), (std::vector<std::vector<int>>{{1, 2}, {3, 4}}));
}

TEST(SaveNoDim, WritesShortestRealsEachFollowedByABlank) {
  TempDir dir;
  Matrix<double> m(2, 2, 0.0);
  m[0][0] = 0.5;
  m[0][1] = -1000;
  m[1][0] = 0.123456789;
  m[1][1] = 0.0000001;
  ASSERT_EQ(save_no_dim(m, dir.file("o.txt")), 0);
  EXPECT_EQ(testutil::read_file(dir.file("o.txt")), "0.5 -1000 \n0.123457 1e-07 \n");
  EXPECT_EQ(save_no_dim(m, dir.file("no-such-folder/o.txt")), 1);
}

TEST(SaveNoDim, MatchesPrintfGeneralFormatForEveryKindOfValue) {
  // The writer formats without printf; its bytes must be printf's "%g ".
  std::vector<double> values = {0.0, -0.0, 1.0, -1000.0, 0.5, 1e-07, 0.0001, 0.00001, 123456.0,
                                1234567.0, 999999.5, 9999995.0, 0.1234565, 1e300, -1e-300, 5e-324,
                                1.0 / 3.0, 2.0 / 3.0, 100.0, 1e6, 1e5, 1.5e-5,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int k = 0; k < 20000; ++k) values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));

  Matrix<double> m(static_cast<int>(values.size()), 1, 0.0);
  std::string expected;
  char buf[64];
  for (size_t i = 0; i < values.size(); ++i) {
    m[static_cast<int>(i)][0] = values[i];
    std::snprintf(buf, sizeof buf, "%g ", values[i]);
    expected += buf;
    expected += "\n";
  }
  TempDir dir;
  ASSERT_EQ(save_no_dim(m, dir.file("g.txt")), 0);
  EXPECT_EQ(testutil::read_file(dir.file("g.txt")), expected);
}

TEST(SubMatrices, RowAndBlockExtraction) {
  Matrix<double> m(3, 3, 0.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = 10 * i + j;
  Matrix<double> none = SubMatrixRow(m, 0, -1);
  EXPECT_EQ(none.num_rows(), 0);
  EXPECT_EQ(none.num_cols(), 3);
  Matrix<double> last_two = SubMatrixRow(m, 1, 2);
  EXPECT_EQ(rows_of(last_two), (std::vector<std::vector<double>>{{10, 11, 12}, {20, 21, 22}}));
  Matrix<double> block = SubMatrix(m, 1, 2, 0, 1);
  EXPECT_EQ(rows_of(block), (std::vector<std::vector<double>>{{10, 11}, {20, 21}}));
}

TEST(OrderStatistics, MedianAndRanks) {
  struct Case {
    std::vector<double> values;
    double median;
  };
  for (const Case& c : {Case{{5, 1, 3}, 3}, Case{{4, 1, 3, 2}, 2}, Case{{7}, 7}}) {
    Vector<double> v(static_cast<int>(c.values.size()), 0.0);
    for (size_t i = 0; i < c.values.size(); ++i) v[static_cast<int>(i)] = c.values[i];
    EXPECT_EQ(quickMedian(v), c.median);
    EXPECT_EQ(v[0], c.values[0]) << "the caller's vector is untouched";
  }

  Vector<double> v(3, 0.0);
  v[0] = 0.3;
  v[1] = 0.1;
  v[2] = 0.2;
  Vector<int> r = qrank(v);
  EXPECT_EQ(r[0], 2);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[2], 1);
  EXPECT_EQ(v[0], 0.1);
  EXPECT_EQ(v[2], 0.3);
}

TEST(OrderStatistics, LargeSortedAndConstantInputsRankAsAPermutation) {
  // Hundreds of thousands of equal values (missing markers hold -1000) and
  // sorted runs must neither recurse deeply nor take quadratic time.
  const int n = 300000;
  Vector<double> v(n, -1000.0);
  for (int i = n / 2; i < n; ++i) v[i] = i;
  Vector<double> keep = v;
  Vector<int> r = qrank(v);
  std::vector<char> seen(n, 0);
  for (int i = 0; i < n; ++i) {
    ASSERT_GE(r[i], 0);
    ASSERT_LT(r[i], n);
    seen[r[i]] = 1;
    EXPECT_EQ(v[r[i]], keep[i]);
  }
  for (int i = 0; i < n; ++i) ASSERT_TRUE(seen[i]);
  EXPECT_EQ(quickMedian(keep), -1000.0);
  EXPECT_EQ(keep[n - 1], n - 1);
}

TEST(OrderStatistics, PartitionPlacesThePivot) {
  Vector<int> a(5, 0);
  int init[] = {3, 5, 1, 4, 2};
  for (int i = 0; i < 5; ++i) a[i] = init[i];
  Vector<int> idx(5, 0);
  for (int i = 0; i < 5; ++i) idx[i] = i;
  int p = partition(a, 0, 4, idx);
  EXPECT_EQ(p, 2);
  EXPECT_EQ(a[p], 3);
  EXPECT_EQ(idx[p], 0);
  for (int i = 0; i < p; ++i) EXPECT_LE(a[i], 3);
  for (int i = p + 1; i < 5; ++i) EXPECT_GE(a[i], 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], init[idx[i]]) << "idx follows every move";
}

TEST(TextFile, WordsLinesAndNumberConversions) {
  TextFile f;
  f.assign("a b\r\n\n  c\td");
  std::string_view w;
  std::vector<std::pair<std::string, long>> got;
  while (f.next_word(w)) got.emplace_back(std::string(w), f.line());
  EXPECT_EQ(got, (std::vector<std::pair<std::string, long>>{{"a", 1}, {"b", 1}, {"c", 3}, {"d", 3}}));

  f.assign("x y\r\nlast");
  std::string_view line;
  ASSERT_TRUE(f.next_line(line));
  EXPECT_EQ(line, "x y");
  ASSERT_TRUE(f.next_line(line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(f.next_line(line));

  struct IntCase {
    const char* word;
    int value;
  };
  for (IntCase c : {IntCase{"12abc", 12}, IntCase{"x", 0}, IntCase{"-7", -7}, IntCase{"+3", 3}})
    EXPECT_EQ(word_to_int(c.word), c.value) << c.word;
  struct RealCase {
    const char* word;
    double value;
  };
  for (RealCase c : {RealCase{"0.25", 0.25}, RealCase{"NA", 0}, RealCase{"1e-3x", 0.001},
                     RealCase{"+2.5", 2.5}, RealCase{"0x10", 16}, RealCase{".5", 0.5}})
    EXPECT_EQ(word_to_real(c.word), c.value) << c.word;
  std::string_view words[3];
  size_t rest = 0;
  EXPECT_EQ(split_words(" ab\tc  d e\r", words, 3, &rest), 3);
  EXPECT_EQ(words[0], "ab");
  EXPECT_EQ(words[2], "d");
  EXPECT_EQ(rest, 8u) << "just after the last word taken";
  EXPECT_EQ(split_words("  \r", words, 3), 0);
  std::vector<std::string_view> all;
  split_words("x  y\tz\r", all);
  EXPECT_EQ(all, (std::vector<std::string_view>{"x", "y", "z"}));

  int i = 0;
  double d = 0;
  EXPECT_FALSE(parse_int("3.5", i));
  EXPECT_TRUE(parse_int("35", i));
  EXPECT_FALSE(parse_real("0.4abc", d));
  EXPECT_TRUE(parse_real("-1e3", d));
  EXPECT_EQ(d, -1000.0);
}

// printf's %g, value by value: the digits of every kind of rounding (carries
// into a new digit, halfway cases of seven digits, the switch to exponent
// form at 1e-5 and 1e6), and a few million values of every magnitude.
TEST(FormatG6, WritesWhatPrintfWrites) {
  auto expect_as_printf = [](double x) {
    char expected[64], got[64];
    std::snprintf(expected, sizeof expected, "%g", x);
    *format_g6(got, x) = '\0';
    ASSERT_STREQ(got, expected) << "bits of x: " << std::hexfloat << x;
  };
  const double cases[] = {0.0, -0.0, 1, -1, 0.5, 0.1, 1e-5, 9.99999e-5, 0.0001, 0.000099999949,
                          0.00009999995, 999999, 999999.5, 9999995, 1e6, 123456.5, 1234565,
                          0.1234565, 1.0000005, 2.5e-310, 1.7976931348623157e308, -1000,
                          0.16, 1e100, 1e-100, 5e-324, 100, 123456, 1234567, 0.000123456789};
  for (double x : cases) {
    expect_as_printf(x);
    expect_as_printf(-x);
    expect_as_printf(std::nextafter(x, 1e300));
    expect_as_printf(std::nextafter(x, -1e300));
  }
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 1000000; ++i) {
    const int scale = static_cast<int>(rng() % 40) - 20;
    double x = unit(rng) * std::pow(10.0, scale);
    // Short decimals, as read from text files, round through every digit.
    if (i % 3 == 0) x = std::round(x * 1e4) / 1e4;
    if (i % 5 == 0) x = static_cast<double>(static_cast<long long>(rng() % 20000000)) / 10;
    expect_as_printf(i % 2 ? x : -x);
  }
  // Every bit pattern class: random finite doubles.
  for (int i = 0; i < 300000; ++i) {
    uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x)) expect_as_printf(x);
  }
}

// Six-digit numbers of every decade around printf's fixed range, the halfway
// points between them (which round to even or away as the exact binary
// value says) and their neighbours; the start and end of each decade whole,
// the rest in steps. Nothing is written past 16 bytes.
TEST(FormatG6, EveryDecadeAndHalfwayAsPrintf) {
  auto expect_as_printf = [](double x) {
    char expected[64], got[64];
    std::memset(got, '#', sizeof got);
    std::snprintf(expected, sizeof expected, "%g", x);
    char* end = format_g6(got, x);
    ASSERT_LE(end - got, 16);
    ASSERT_EQ(got[16], '#') << "written past 16 bytes for " << expected;
    *end = '\0';
    ASSERT_STREQ(got, expected) << "bits of x: " << std::hexfloat << x;
  };
  for (int decade = -7; decade <= 7; ++decade) {
    const double unit = std::pow(10.0, decade) / 1e5;
    for (long m = 100000; m < 1000000; m += (m < 100500 || m > 999500) ? 1 : 97) {
      for (double mantissa : {static_cast<double>(m), m + 0.5}) {
        const double x = mantissa * unit;
        for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)}) {
          expect_as_printf(y);
          expect_as_printf(-y);
        }
      }
    }
  }
}

// Short decimals as signal files spell them convert to the very double
// strtod gives, sign of zero included; words around the short form too.
TEST(WordToReal, ShortDecimalsAsStrtodGivesThem) {
  auto same_as_strtod = [](const std::string& word) {
    const double expected = std::strtod(word.c_str(), nullptr);
    const double got = word_to_real(word);
    ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << word;
  };
  for (const char* word : {"0", "-0", "0.", ".5", "-.5", "5.", "0.0000", "-0.0000", "123456789012345",
                           "1234567890123456", "0.123456789012345", "0.1234567890123456",
                           "999999999999999.", "-1000", "1e3", "1.5e-3", "+1", "1.2.3", "-", ".", "--1",
                           "0x10", "7,5", "12abc", "-0.12345678901234", "-123456789012345",
                           "12345678901234.5", "123456789012345.6", "-0.0567", "0.1234", "-.0000001"})
    same_as_strtod(word);
  // The strict form takes a word only when from_chars takes all of it.
  for (const char* word : {"0", "-0", "0.", ".5", "-.5", "5.", "12", "-3.25", "1e3", "-", ".", "",
                           "1.2.3", "12abc", "0.1234567890123456"}) {
    const std::string_view w(word);
    double expected = 0, got = 0;
    const auto res = std::from_chars(w.data(), w.data() + w.size(), expected);
    const bool expected_ok = !w.empty() && res.ec == std::errc() && res.ptr == w.data() + w.size();
    ASSERT_EQ(parse_real(w, got), expected_ok) << word;
    if (expected_ok) {
      EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << word;
    }
  }
  std::mt19937_64 rng(3);
  char word[40];
  for (int i = 0; i < 300000; ++i) {
    const int decimals = static_cast<int>(rng() % 9);
    const long long whole = static_cast<long long>(rng() % 100000000000LL);
    std::snprintf(word, sizeof word, "%s%.*f", rng() % 2 ? "-" : "",
                  decimals, static_cast<double>(whole % 1000000) + static_cast<double>(rng() % 100000) / 1e5);
    same_as_strtod(word);
    std::snprintf(word, sizeof word, "%lld.%0*lld", whole % 1000, decimals + 1,
                  static_cast<long long>(rng() % 1000000000LL) % 100000000LL);
    same_as_strtod(word);
  }
}
