// Command-line words: values after '=' or in the next word, and the checks
// of numeric values with the tools' messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OptionWords.h"

TEST(OptionWords, ValueAfterTheSignOrInTheNextWord) {
  // Only words with two leading dashes are split, and at the first '=': --a=b=c gives --a and b=c,
  // while -PI=3 stays whole. has_value tells --out= from a bare --out.
  const struct {
    std::string word;
    std::string name, value;
    bool has_value;
  } cases[] = {
      {"--seed=7", "--seed", "7", true}, {"--out=", "--out", "", true},
      {"--a=b=c", "--a", "b=c", true},   {"--seed", "--seed", "", false},
      {"-PI=3", "-PI=3", "", false},     {"stray", "stray", "", false},
  };
  for (const auto& c : cases) {
    const OptionWord w = split_option_word(c.word);
    EXPECT_EQ(w.name, c.name) << c.word;
    EXPECT_EQ(w.value, c.value) << c.word;
    EXPECT_EQ(w.has_value, c.has_value) << c.word;
  }
  const std::vector<std::string> args = {"--seed", "7", "--out"};
  std::string error;
  // Taking the value moves i from 0 to 1, onto the word used up, so that a caller's loop steps
  // past it.
  size_t i = 0;
  OptionWord w = split_option_word(args[i]);
  ASSERT_TRUE(take_option_value(args, i, w, error));
  EXPECT_EQ(w.value, "7");
  EXPECT_EQ(i, 1u);
  // The last word has no follower: the call must fail and leave i at 2.
  i = 2;
  w = split_option_word(args[i]);
  EXPECT_FALSE(take_option_value(args, i, w, error));
  EXPECT_EQ(error, "option --out needs a value");
  EXPECT_EQ(i, 2u);
}

TEST(OptionWords, NumbersInTheirRangeOrAMessage) {
  std::string error;
  int whole = -1;
  EXPECT_TRUE(option_whole_number(split_option_word("--n=9"), 1, 9, whole, error));
  EXPECT_EQ(whole, 9);
  // 0 and 10 lie just outside the inclusive range 1 to 9; substr(4) drops "--n=" to leave the
  // value quoted in the message.
  for (const char* word : {"--n=0", "--n=10", "--n=2.5", "--n="}) {
    EXPECT_FALSE(option_whole_number(split_option_word(word), 1, 9, whole, error)) << word;
    EXPECT_EQ(error, "option --n needs a whole number from 1 to 9, got '" +
                         std::string(word).substr(4) + "'");
  }
  EXPECT_EQ(whole, 9);  // untouched by the failures
  double real = -1;
  EXPECT_TRUE(option_number(split_option_word("--x=0.25"), 0.1, 5, real, error));
  EXPECT_EQ(real, 0.25);
  // nan compares false with both bounds, so a plain below-or-above test would let it through.
  for (const char* word : {"--x=6", "--x=inf", "--x=nan", "--x=abc"}) {
    EXPECT_FALSE(option_number(split_option_word(word), 0.1, 5, real, error)) << word;
    EXPECT_EQ(error, "option --x needs a number from 0.1 to 5, got '" + std::string(word).substr(4) + "'");
  }
  EXPECT_EQ(real, 0.25);
}
