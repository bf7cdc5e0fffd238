// Share rows: overlaps on a chromosome and the family's labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShareRows.h"

namespace {

// Checks two rules for share rows by comparing whole messages, so order and wording count.
// overlapping_share_rows takes spans of chromosome, first marker, last marker and line;
// share_label_problem takes a label array with its length, and an empty text means the labels fit.
TEST(ShareRowOverlaps, NamedByLine) {
  struct Case {
    const char* label;
    std::vector<ShareSpan> rows;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"adjacent rows", {{1, 1, 10, 1}, {1, 11, 20, 2}, {2, 1, 20, 3}}, {}},
      {"one marker shared", {{1, 1, 10, 1}, {1, 10, 20, 2}},
       {"lines 1 and 2 overlap on chromosome 1 (markers 1..10 and 10..20)"}},
      {"a list given twice", {{1, 1, 10, 1}, {1, 11, 20, 2}, {1, 1, 10, 3}, {1, 11, 20, 4}},
       {"lines 1 and 3 overlap on chromosome 1 (markers 1..10 and 1..10)",
        "lines 2 and 4 overlap on chromosome 1 (markers 11..20 and 11..20)"}},
      {"rows in any order, a long row covering a later one",
       {{3, 50, 60, 1}, {3, 1, 100, 2}, {3, 70, 80, 3}},
       {"lines 1 and 2 overlap on chromosome 3 (markers 50..60 and 1..100)",
        "lines 2 and 3 overlap on chromosome 3 (markers 1..100 and 70..80)"}},
      {"same markers on other chromosomes", {{1, 1, 10, 1}, {2, 1, 10, 2}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(overlapping_share_rows(c.rows), c.messages) << c.label;
}

TEST(ShareRowLabels, FoundersAndOneLabelFromEachParent) {
  struct Case {
    std::vector<int> labels;
    std::string problem;
  };
  // Labels come in pairs, the founders first, so indexes 4 and 5 are child 1. The pair 4 1 passes
  // because order is free; 1 2 fails because both are paternal.
  const std::vector<Case> cases = {
      {{1, 2, 3, 4, 1, 3, 2, 4}, ""},
      {{1, 2, 3, 4, 4, 1}, ""},
      {{1, 2, 3, 4}, ""},
      {{2, 1, 3, 4, 1, 3}, "the founders' labels are 2 1 3 4, not 1 2 3 4"},
      {{1, 2, 3, 5, 1, 3}, "the founders' labels are 1 2 3 5, not 1 2 3 4"},
      {{1, 2, 3, 4, 1, 3, 1, 2}, "child 2 has the labels 1 2, not one paternal (1 or 2) and one maternal (3 or 4)"},
      {{1, 2, 3, 4, 3, 4}, "child 1 has the labels 3 4, not one paternal (1 or 2) and one maternal (3 or 4)"},
      {{1, 2, 3, 4, 0, 3}, "child 1 has the labels 0 3, not one paternal (1 or 2) and one maternal (3 or 4)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(share_label_problem(c.labels.data(), static_cast<int>(c.labels.size())), c.problem);
}

}  // namespace
