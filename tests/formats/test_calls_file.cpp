// The calls file reader on lines written by hand in trelvo's layout.
#include <gtest/gtest.h>

#include <string>

#include "CallsFile.h"
#include "test_util.h"

namespace {

// Family of four: 9 fields, 8 labels, 4 founder states, 2 de novo digits,
// 4 copy numbers, the confidence.
const std::string kLine1 =
    "1\t100\t119\t20\t1000\t1190\t191\trs1\trs20\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2"
    "\t12345\n";
// Its three-character end "\r\n" must not spoil the confidence: 999 has to parse with the '\r'
// gone. The counts include both ends, so markers 5 to 40 give 36 and positions 50 to 400 give 351.
const std::string kLine2 =
    "2\t5\t40\t36\t50\t400\t351\trs5\trs40\t 1 2 3 4 1 3 2 4\t1\t1\t1\t1\t2\t3\t2\t2\t2\t3\t999\r\n";

// No family size is passed, so the reader takes it from the lines: 28 fields are 20 + 4 x 2, two
// children and so 4 members.
TEST(CallsFile, ReadsEveryFieldOfALine) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("calls.txt"), "# comment\n" + kLine1 + "\n" + kLine2);
  CallsFile calls;
  std::string error;
  ASSERT_TRUE(read_calls_file(dir.file("calls.txt"), calls, error)) << error;
  EXPECT_EQ(calls.members, 4);
  ASSERT_EQ(calls.lines.size(), 2u);
  const CallsLine& a = calls.lines[0];
  EXPECT_EQ(a.line, 2);
  EXPECT_EQ(a.chr, 1);
  EXPECT_EQ(a.first, 100);
  EXPECT_EQ(a.last, 119);
  EXPECT_EQ(a.markers, 20);
  EXPECT_EQ(a.first_pos, 1000);
  EXPECT_EQ(a.last_pos, 1190);
  EXPECT_EQ(a.length, 191);
  EXPECT_EQ(a.first_name, "rs1");
  EXPECT_EQ(a.last_name, "rs20");
  // The labels are parted by blanks inside a line otherwise parted by tabs, and a blank follows
  // the tab before them; neither may yield an empty field. There are two labels for each member.
  EXPECT_EQ(a.labels, (std::vector<int>{1, 2, 3, 4, 1, 3, 2, 4}));
  EXPECT_EQ(a.hap_state[0], 0);
  EXPECT_EQ(a.hap_state[3], 1);
  // One digit for each child, while the copy numbers below have one for each member, parents
  // included.
  EXPECT_EQ(a.denovo, (std::vector<int>{2, 2}));
  EXPECT_EQ(a.cn, (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(a.score, 12345);
  const CallsLine& b = calls.lines[1];
  EXPECT_EQ(b.line, 4);
  EXPECT_EQ(b.denovo, (std::vector<int>{2, 3}));
  EXPECT_EQ(b.cn, (std::vector<int>{2, 2, 2, 3}));
  EXPECT_EQ(b.score, 999);
}

TEST(CallsFile, EmptyFileHasNoLinesAndKeepsTheAskedFamilySize) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("calls.txt"), "");
  CallsFile calls;
  std::string error;
  // With no line to count fields on, the size asked for (5) is the one source of calls.members.
  ASSERT_TRUE(read_calls_file(dir.file("calls.txt"), calls, error, 5)) << error;
  EXPECT_TRUE(calls.lines.empty());
  EXPECT_EQ(calls.members, 5);
}

TEST(CallsFile, BadLinesNameFileLineAndField) {
  testutil::TempDir dir;
  // members is the family size handed to the reader; 0 asks for none, so the field count decides.
  // message is a part of the error text, which lets the directory of the temporary file stand
  // before it.
  struct Case {
    std::string text;
    int members;
    const char* message;
  };
  // Field numbers in the messages are 1-based over the whole line. For 4 members the labels are
  // fields 10 to 17, the founder states 18 to 21, the de novo digits 22 and 23, the copy numbers
  // 24 to 27 and the confidence 28. So a bad sixth label is field 15, and a bad fourth founder
  // state is field 21.
  const Case cases[] = {
      {"1 2 3\n", 0, "calls.txt line 1: 3 fields, but a CNV line has 20 + 4 x children fields"},
      {kLine1, 5, "calls.txt line 1: 28 fields make a line for 4 members, but the family has 5 (32 fields)"},
      {kLine1 + "1 1 5 5 1 5 5 a b 1 2 3 4 1 3 1 1 1 1 2 2 2 2 2 1 2 2 2 2 1 2 9\n", 0,
       "calls.txt line 2: 32 fields make a line for 5 members, but earlier lines have 4 (28 fields)"},
      {"1\t15\t25\t11\tx\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\t50\n", 0,
       "calls.txt line 1: field 5 (first position) is not a whole number: 'x'"},
      {"1\t15\t25\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t7\t2\t50\n", 0,
       "calls.txt line 1: copy number 7 of member 3 is outside 0..4"},
      {"1\t15\t25\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 5 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\t50\n", 0,
       "calls.txt line 1: label 5 (field 15) is outside 1..4"},
      {"1\t15\t25\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t3\t2\t2\t1\t2\t1\t2\t50\n", 0,
       "calls.txt line 1: founder state 3 (field 21) is outside 0..2"},
      {"1\t15\t25\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t5\t1\t2\t1\t2\t50\n", 0,
       "calls.txt line 1: de novo digit 5 (field 23) is outside 0..4"},
      {"1\t25\t15\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\t50\n", 0,
       "calls.txt line 1: last marker 15 lies before first marker 25"},
      {"1\t15\t25\t11\t2500\t1500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\t50\n", 0,
       "calls.txt line 1: last position 1500 lies before first position 2500"},
      {"1\t15\t25\t11\t1500\t2500\t1001\trs1\trs3\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\t5e3\n", 0,
       "calls.txt line 1: field 28 (confidence) is not a whole number: '5e3'"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, so the name in the messages stays calls.txt.
    testutil::write_file(dir.file("calls.txt"), c.text);
    CallsFile calls;
    std::string error;
    EXPECT_FALSE(read_calls_file(dir.file("calls.txt"), calls, error, c.members)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  CallsFile calls;
  std::string error;
  EXPECT_FALSE(read_calls_file(dir.file("missing.txt"), calls, error));
  EXPECT_NE(error.find("CNV call file " + dir.file("missing.txt") + " could not be opened"),
            std::string::npos)
      << error;
}

// A child adds two labels, a de novo digit and a copy number, four fields in all, to the 20 of a
// couple without children. So 56 fields are (56 - 20) / 4 = 9 children and 11 members; counts
// below 20 or between the steps give 0.
TEST(CallsFile, FieldCountsGiveFamilySizes) {
  const struct {
    size_t fields;
    int members;
  } cases[] = {{20, 2}, {24, 3}, {28, 4}, {56, 11}, {19, 0}, {21, 0}, {26, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(calls_line_members(c.fields), c.members) << c.fields;
}

}  // namespace
