// The members file beside the calls, in the layouts a title row can give.
#include <gtest/gtest.h>

#include <string>

#include "CallsFileMembers.h"
#include "test_util.h"

namespace {

// The same three members are written in seven layouts and must come out as the same rows, whatever
// the titles, their order or the word for used ("used", "yes", "YES", "1").
TEST(MembersFile, TitleRowsFindTheColumns) {
  struct Case {
    const char* what;
    const char* text;
  };
  // Each file says: F used, M set aside for data quality, C1 used.
  const Case cases[] = {
      {"sample, use, spread",
       "sample\tused\tsnp_lrr_sd\nF\tused\t0.15\nM\tdata quality\t0.41\nC1\tused\t0.2\n"},
      {"trelvo's own titles",
       "sample\tstatus\tsnp_lrr_spread\nF\tused\t0.15\nM\tdata quality\t0.41\nC1\tused\t0.2\n"},
      {"title row as a comment, CRLF",
       "#sample\tstatus\tspread\r\nF\tused\t0.15\r\nM\tdata quality\t0.41\r\nC1\tused\t0.2\r\n"},
      {"columns in another order",
       "snp_spread\tused_or_why_not\tsample_id\n0.15\tyes\tF\n0.41\tdata quality\tM\n0.2\tYES\tC1\n"},
      {"no title row", "F\tused\t0.15\nM\tdata quality\t0.41\n\nC1\t1\t0.2\n"},
      {"trelvo's titles with the quality columns after the first three",
       "sample\tstatus\tsnp_lrr_spread\tsnp_lrr_dlrs\tset_aside_by\tlrr_mean\tlrr_sd\tbaf_mean\t"
       "baf_sd\tbaf_drift\twf\tgcwf\tcalls\tqc\n"
       "F\tused\t0.15\t0.14\t.\t0.01\t0.16\t0.5\t0.04\t0.0002\t0.01\t.\t3\tpass\n"
       "M\tdata quality\t0.41\t0.43\tsnp_lrr_dlrs\t0.02\t0.45\t0.5\t0.04\t0.0001\t0.02\t.\t0\tlrr_sd\n"
       "C1\tused\t0.2\t0.15\t.\t0\t0.2\t0.5\t0.04\t0.0003\t0.01\t.\t5\tpass\n"},
      {"a yes/no column and a reason column",
       "sample\tused\treason\tspread\nF\tyes\t\t0.15\nM\tno\tdata quality\t0.41\nC1\tyes\t\t0.2\n"},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    // The name is written out here but built by members_file_path below, which pins the rule: the
    // calls file's name plus ".members.tsv".
    testutil::write_file(dir.file("calls.txt.members.tsv"), c.text);
    std::vector<MemberUse> rows;
    std::string error;
    ASSERT_TRUE(read_members_file(members_file_path(dir.file("calls.txt")), rows, error))
        << c.what << ": " << error;
    // Three rows mean that the title row was not taken for a member, that F was not lost as a
    // title where there is none, and that the blank line was skipped.
    ASSERT_EQ(rows.size(), 3u) << c.what;
    EXPECT_EQ(rows[0].sample, "F") << c.what;
    EXPECT_TRUE(rows[0].used) << c.what;
    EXPECT_EQ(rows[1].sample, "M") << c.what;
    EXPECT_FALSE(rows[1].used) << c.what;
    // The reason comes from the status column itself, or from a reason column where the file has
    // one beside its yes/no column.
    EXPECT_EQ(rows[1].why_not, "data quality") << c.what;
    // The spread is compared as text, so it must come back just as the file has it.
    EXPECT_EQ(rows[1].spread, "0.41") << c.what;
    EXPECT_EQ(rows[2].sample, "C1") << c.what;
    EXPECT_TRUE(rows[2].used) << c.what;
  }
}

TEST(MembersFile, RowsWithoutTheColumnsNameTheLine) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("m.tsv"), "sample\tused\tspread\nF\tused\t0.1\nM\n");
  std::vector<MemberUse> rows;
  std::string error;
  EXPECT_FALSE(read_members_file(dir.file("m.tsv"), rows, error));
  EXPECT_NE(error.find("m.tsv line 3: 1 fields, but a member row needs the sample (field 1) and "
                       "whether it was used (field 2)"),
            std::string::npos)
      << error;
  EXPECT_FALSE(read_members_file(dir.file("none.tsv"), rows, error));
  EXPECT_NE(error.find("none.tsv could not be opened"), std::string::npos) << error;
}

}  // namespace
