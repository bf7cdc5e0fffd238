// The tests' check of a message by its facts (tests/support/test_util.h).
#include <gtest/gtest.h>

#include "test_util.h"

namespace {

TEST(MessageFacts, EveryFactInOrderOrAFailureThatShowsTheText) {
  const std::string text = "famprep: fam.txt, line 3: sex \"x\" is not 1, 2 or 0\n";
  EXPECT_TRUE(testutil::tells(text, {"fam.txt", "line 3", "\"x\""}));
  EXPECT_TRUE(testutil::tells(text, {}));
  const ::testing::AssertionResult missing = testutil::tells(text, {"fam.txt", "line 4"});
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("line 4"), std::string::npos);
  EXPECT_NE(std::string(missing.message()).find(text), std::string::npos);
  // The line before the file is not the order a reader meets them in.
  const ::testing::AssertionResult swapped = testutil::tells(text, {"line 3", "fam.txt"});
  EXPECT_FALSE(swapped);
  EXPECT_NE(std::string(swapped.message()).find("after the facts before it"), std::string::npos);
}

}  // namespace
