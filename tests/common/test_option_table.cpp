// The option table: words read into the bound fields, every refusal with
// its message, and the help generated from the table and the record's
// values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OptionTable.h"

namespace {

struct Demo {
  std::string in;
  std::string note = "x";
  int count = 3;
  double rate = 0.5;
  double score = 0;
  bool has_score = false;
  bool fast = false;
  int even = 0;
  int low = 0, high = 0;
};

OptionTable demo_options(Demo& d) {
  OptionTable t("demo");
  t.text("usage: demo --in FILE [options]\n");
  t.text_option("--in", "FILE", &d.in, "input").required().non_empty("a file name");
  t.text_option("--note", "TEXT", &d.note, "free text");
  t.whole("--count", "N", &d.count, 1, 9, "how many");
  t.number("--rate", "R", &d.rate, 0, 1, "a share");
  t.number("--score", "X", &d.score, -HUGE_VAL, HUGE_VAL, "any number")
      .given(&d.has_score)
      .default_text("");
  t.flag("--fast", &d.fast, "go fast");
  t.custom("--even", "N", "an even number",
           [&d](const std::string& v) {
             if (v.empty() || (v.back() - '0') % 2 != 0) return false;
             d.even = std::stoi(v);
             return true;
           },
           "an even number");
  t.custom("--pair", "A-B",
           [&d](const std::string& v, std::string& reason) {
             const size_t dash = v.find('-');
             if (dash == std::string::npos) {
               reason = "'" + v + "' has no '-'";
               return false;
             }
             d.low = std::stoi(v.substr(0, dash));
             d.high = std::stoi(v.substr(dash + 1));
             return true;
           },
           "two numbers");
  t.help_and_version();
  return t;
}

TEST(OptionTable, CommandLinesAndTheirMessages) {
  const struct {
    std::vector<std::string> args;
    OptionParse outcome;
    std::string error;  // the whole message
  } cases[] = {
      {{"--in", "a"}, OptionParse::Run, ""},
      // A value word is taken as it is, even when it looks like an option.
      {{"--in", "--help"}, OptionParse::Run, ""},
      {{}, OptionParse::Error, "missing required option --in (see demo --help)"},
      {{"--in", "a", "--bogus"}, OptionParse::Error, "unknown option '--bogus' (see demo --help)"},
      {{"--in", "a", "--bogus=1"}, OptionParse::Error,
       "unknown option '--bogus=1' (see demo --help)"},
      {{"--in", "a", "-x"}, OptionParse::Error, "unknown option '-x' (see demo --help)"},
      {{"--in", "a", "stray"}, OptionParse::Error, "unexpected argument 'stray' (see demo --help)"},
      {{"--in"}, OptionParse::Error, "option --in needs a value"},
      {{"--in", ""}, OptionParse::Error, "option --in needs a file name"},
      {{"--in=a", "--fast=yes"}, OptionParse::Error, "option --fast takes no value"},
      {{"--in=a", "--count", "10"}, OptionParse::Error,
       "option --count needs a whole number from 1 to 9, got '10'"},
      {{"--in=a", "--count", "2.5"}, OptionParse::Error,
       "option --count needs a whole number from 1 to 9, got '2.5'"},
      {{"--in=a", "--rate", "x"}, OptionParse::Error,
       "option --rate needs a number from 0 to 1, got 'x'"},
      {{"--in=a", "--score", "inf"}, OptionParse::Error, "option --score needs a number, got 'inf'"},
      {{"--in=a", "--even", "3"}, OptionParse::Error, "option --even needs an even number, got '3'"},
      {{"--in=a", "--pair", "3"}, OptionParse::Error, "option --pair: '3' has no '-'"},
      // Only a word that starts with "--" carries its value after '='.
      {{"--in=a", "-x=3"}, OptionParse::Error, "unknown option '-x=3' (see demo --help)"},
      {{"--in="}, OptionParse::Error, "option --in needs a file name"},
      {{"--in=a", "--count="}, OptionParse::Error,
       "option --count needs a whole number from 1 to 9, got ''"},
      {{"--in=a", "--count=0"}, OptionParse::Error,
       "option --count needs a whole number from 1 to 9, got '0'"},
      {{"--in=a", "--rate=1.5"}, OptionParse::Error,
       "option --rate needs a number from 0 to 1, got '1.5'"},
      {{"--in=a", "--rate=inf"}, OptionParse::Error,
       "option --rate needs a number from 0 to 1, got 'inf'"},
      {{"--in=a", "--rate=nan"}, OptionParse::Error,
       "option --rate needs a number from 0 to 1, got 'nan'"},
      {{"--in=a", "--score", "nan"}, OptionParse::Error, "option --score needs a number, got 'nan'"},
      // Help and version answer as soon as their word comes; a fault before
      // them is reported instead.
      {{"--count", "2", "-h"}, OptionParse::Help, ""},
      {{"--help=me"}, OptionParse::Help, ""},
      {{"--version", "--bogus"}, OptionParse::Version, ""},
      {{"--bogus", "--help"}, OptionParse::Error, "unknown option '--bogus' (see demo --help)"},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += " [" + a + "]";
    Demo d;
    std::string error;
    EXPECT_EQ(demo_options(d).parse(c.args, error), c.outcome) << label;
    EXPECT_EQ(error, c.error) << label;
  }
}

TEST(OptionTable, ValuesLandInTheRecord) {
  Demo d;
  std::string error;
  ASSERT_EQ(demo_options(d).parse({"--in=a b", "--count=4", "--rate", "0.25", "--score", "-3e2",
                                   "--fast", "--note=", "--even", "16", "--pair=2-5"},
                                  error),
            OptionParse::Run)
      << error;
  EXPECT_EQ(d.in, "a b");
  EXPECT_EQ(d.note, "");
  EXPECT_EQ(d.count, 4);
  EXPECT_EQ(d.rate, 0.25);
  EXPECT_EQ(d.score, -300);
  EXPECT_TRUE(d.has_score);
  EXPECT_TRUE(d.fast);
  EXPECT_EQ(d.even, 16);
  EXPECT_EQ(d.low, 2);
  EXPECT_EQ(d.high, 5);
  // The value is all that follows the first '='.
  ASSERT_EQ(demo_options(d).parse({"--in=a=b", "--note", "=c"}, error), OptionParse::Run) << error;
  EXPECT_EQ(d.in, "a=b");
  EXPECT_EQ(d.note, "=c");

  // Options not given keep the record's values.
  Demo e;
  ASSERT_EQ(demo_options(e).parse({"--in", "a"}, error), OptionParse::Run);
  EXPECT_EQ(e.note, "x");
  EXPECT_EQ(e.count, 3);
  EXPECT_FALSE(e.has_score);
  EXPECT_FALSE(e.fast);

  // A refused value leaves the field as it was.
  Demo f;
  EXPECT_EQ(demo_options(f).parse({"--in", "a", "--count", "2", "--count", "0"}, error),
            OptionParse::Error);
  EXPECT_EQ(f.count, 2);
  EXPECT_EQ(demo_options(f).parse({"--in", "a", "--rate", "0.25", "--rate=-1"}, error),
            OptionParse::Error);
  EXPECT_EQ(f.rate, 0.25);
}

TEST(OptionTable, EveryMissingRequiredOptionIsNamed) {
  std::string a, b, c;
  OptionTable t("two");
  t.text_option("--a", "X", &a, "").required();
  t.text_option("--b", "X", &b, "").required();
  t.text_option("--c", "X", &c, "").required();
  std::string error;
  EXPECT_EQ(t.parse({"--b", "1"}, error), OptionParse::Error);
  EXPECT_EQ(error, "missing required options --a and --c (see two --help)");
  EXPECT_EQ(t.parse({}, error), OptionParse::Error);
  EXPECT_EQ(error, "missing required options --a, --b and --c (see two --help)");
}

TEST(OptionTable, HelpShowsRangesAndTheRecordsValuesAsDefaults) {
  Demo d;
  d.count = 7;  // the help shows what the record holds
  EXPECT_EQ(demo_options(d).help(),
            "usage: demo --in FILE [options]\n"
            "  --in FILE           input (required)\n"
            "  --note TEXT         free text (default x)\n"
            "  --count N           how many (1 to 9; default 7)\n"
            "  --rate R            a share (0 to 1; default 0.5)\n"
            "  --score X           any number\n"
            "  --fast              go fast\n"
            "  --even N            an even number\n"
            "  --pair A-B          two numbers\n"
            "  -h, --help          this text\n"
            "  --version           the program's version\n");
}

TEST(OptionTable, HelpWrapsLongDescriptionsAndKeepsRangeAndDefaultTogether) {
  int big = 0, small = 3;
  double spacing = 6500;
  OptionTable t("wrap");
  t.whole("--very-long-option", "COUNT", &big, 0, 1000000,
          "a description long enough to need a second line of the help, which starts under "
          "the first");
  t.whole("--small", "N", &small, 1, 9, std::string(60, 'a').c_str());
  t.number("--spacing", "BASES", &spacing, 10, 1e6, "mean distance\nbetween markers");
  const std::string pad(22, ' ');
  EXPECT_EQ(t.help(),
            "  --very-long-option COUNT\n" + pad +
                "a description long enough to need a second line of the help, which\n" + pad +
                "starts under the first (0 to 1000000; default 0)\n"
                "  --small N           " + std::string(60, 'a') + "\n" + pad +
                "(1 to 9; default 3)\n"
                "  --spacing BASES     mean distance\n" + pad +
                "between markers (10 to 1000000; default 6500)\n");
}

}  // namespace
