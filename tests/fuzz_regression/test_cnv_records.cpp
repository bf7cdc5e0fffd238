// Findings in cnvscore's readers.
#include <gtest/gtest.h>

#include <string>

#include "CnvRecords.h"
#include "test_util.h"

namespace {

// Puts the two marker words into an otherwise fixed line on chromosome 1, so that the marker span
// alone decides how a case ends.
std::string call_line(const std::string& first, const std::string& last) {
  return "1\t" + first + "\t" + last +
         "\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\t5000\n";
}

}  // namespace

// The marker count of a call was last - first + 1 in int: first -2147483648
// and last 2147483647 overflowed (undefined behaviour).
TEST(FuzzCnvRecords, MarkerSpansNearTheIntegerLimits) {
  testutil::TempDir dir;
  struct Case {
    std::string first, last;
    bool ok;
    int markers;
    std::string error;
  };
  // The first span holds 4294967296 markers, more than an int can, so the expected count is capped
  // at 2147483647. Both ends count: 15 to 25 gives 25 - 15 + 1 = 11, and 7 to 7 gives 1.
  const Case cases[] = {
      {"-2147483648", "2147483647", true, 2147483647, ""},
      {"15", "25", true, 11, ""},
      {"7", "7", true, 1, ""},
      {"25", "15", false, 0, "calls.txt line 1: last marker 15 lies before first marker 25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " " + c.last);
    testutil::write_file(dir.file("calls.txt"), call_line(c.first, c.last));
    cnvscore::CallSet calls;
    std::string error;
    EXPECT_EQ(cnvscore::read_calls(dir.file("calls.txt"), calls, error), c.ok);
    if (c.ok) {
      // Stops the test here if no call was kept, since calls[0] would then read past an empty
      // vector.
      ASSERT_FALSE(calls.calls.empty());
      EXPECT_EQ(calls.calls[0].markers, c.markers);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}
