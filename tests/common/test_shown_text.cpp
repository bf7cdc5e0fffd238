#include <gtest/gtest.h>

#include <string>

#include "ShownText.h"

TEST(ShownText, EscapesWhatMustNotReachTheTerminalRaw) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"rs123", "rs123"},
      {std::string("rs\0x", 4), "rs\\0x"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {"back\\slash", "back\\\\slash"},
      {"del\x7f", "del\\x7f"},
      // Valid UTF-8 stays; stray bytes, overlong forms, surrogates and C1
      // controls (U+009B is a terminal's CSI) are escaped.
      {"G\xc3\xa9n\xc3\xa9tique", "G\xc3\xa9n\xc3\xa9tique"},
      {"\xe2\x82\xac\xf0\x9f\xa7\xac", "\xe2\x82\xac\xf0\x9f\xa7\xac"},
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},
      {"\xe2\x82", "\\xe2\\x82"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped_text(c.text), c.shown) << c.shown;
}

TEST(ShownText, LongWordsAreCutOnWholeCharacters) {
  EXPECT_EQ(shown_word(std::string(40, 'z')), std::string(40, 'z'));
  EXPECT_EQ(shown_word(std::string(41, 'z')), std::string(40, 'z') + "...");
  // The limit counts input bytes; an escape is never split.
  EXPECT_EQ(shown_word(std::string("ab\0cd", 5), 3), "ab\\0...");
  // A character that would straddle the limit is left out whole.
  EXPECT_EQ(shown_word("a\xc3\xa9", 2), "a...");
  EXPECT_EQ(shown_word("a\xc3\xa9", 3), "a\xc3\xa9");
}
