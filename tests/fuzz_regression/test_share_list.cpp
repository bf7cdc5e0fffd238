// Findings of the share_rows harness in the share list reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShareList.h"

// A first line with an odd number of labels was named as faulty but kept
// (and later lines of the same count were kept without a word), although a
// faulty line is never kept. Smallest input: "1 a b 4 3 1".
TEST(FuzzShareList, LinesWithUnpairedLabelsAreNamedAndNotKept) {
  struct Case {
    std::string text;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"1 a b 4 3 1\n", {"1: 3 labels do not make pairs (one pair per member)"}},
      {"1 a b 4 3 1\n2 c d 1 2 3\n",
       {"1: 3 labels do not make pairs (one pair per member)",
        "2: 3 labels do not make pairs (one pair per member)"}},
      {"1 a b 1 2 3 4\n2 c d 1 2 3\n",
       {"2: 3 labels, but line 1 has 4; every line needs one label pair per member"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextFile file;
    file.assign(c.text);
    std::vector<ShareListLine> lines;
    std::vector<std::string> problems;
    EXPECT_FALSE(read_share_list(file, lines, [&](long line, const std::string& what) {
      problems.push_back(std::to_string(line) + ": " + what);
    }));
    EXPECT_EQ(problems, c.problems);
    for (const ShareListLine& l : lines) EXPECT_EQ(l.labels.size() % 2, 0u) << l.line;
  }
}
