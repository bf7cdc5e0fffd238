// Findings of the share_rows harness in the overlap check of share rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShareRows.h"

// Three stacked rows overlap in three pairs; the check names each row that
// overlaps an earlier one once (two messages), which its description said
// was one message per pair. The description was mended; what the check must
// do: say something exactly when rows overlap, and name true overlaps only.
TEST(FuzzShareRows, StackedRowsAreNamedOncePerRow) {
  const std::vector<ShareSpan> stacked = {{1, 1, 4, 1}, {1, 1, 4, 2}, {1, 2, 3, 3}};
  EXPECT_EQ(overlapping_share_rows(stacked),
            (std::vector<std::string>{"lines 1 and 2 overlap on chromosome 1 (markers 1..4 and 1..4)",
                                      "lines 1 and 3 overlap on chromosome 1 (markers 1..4 and 2..3)"}));
  const std::vector<ShareSpan> apart = {{1, 1, 4, 1}, {1, 5, 9, 2}, {2, 1, 9, 3}};
  EXPECT_TRUE(overlapping_share_rows(apart).empty());
}
