// Findings of the text_file harness: the strict number conversions.
#include <gtest/gtest.h>

#include "TextFile.h"

// "+-9" was read as -9 by the strict conversions (the '+' was dropped and the
// rest handed to from_chars), while the atoi-style ones give 0 for it.
TEST(FuzzNumberWords, ASignAfterAPlusIsNoNumber) {
  for (const char* word : {"+-9", "++9", "+-1.5", "++0.5", "+-inf", "+"}) {
    SCOPED_TRACE(word);
    int i = 7;
    double d = 7;
    EXPECT_FALSE(parse_int(word, i));
    EXPECT_FALSE(parse_real(word, d));
    EXPECT_EQ(word_to_int(word), 0);
  }
  int i = 0;
  double d = 0;
  EXPECT_TRUE(parse_int("+9", i));
  EXPECT_EQ(i, 9);
  EXPECT_TRUE(parse_real("+0.5", d));
  EXPECT_EQ(d, 0.5);
}
