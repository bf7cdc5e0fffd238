// What the signal reader tells of a file of one sample titled with another
// sample's ID, and the share list's member-order file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShareMembers.h"
#include "SignalFile.h"
#include "test_util.h"

namespace {

// Covers two ways of noticing that files belong to different samples. SignalFile is opened with
// the ID asked for, and other_sample() then tells whether the titles or the sample column name
// someone else, while the records stay readable. The share list's member-order file is written
// from share_members_text, read back with read_share_members, and two orders are compared by
// share_members_difference, which answers with a sentence or, when they agree, an empty string.
TEST(SignalFileOtherSample, AFileOfOneSampleNamesTheSampleItHolds) {
  struct Case {
    const char* what;
    std::string text;
    const char* asked;
    const char* other;  // other_sample(): empty when it is the sample asked for or none is named
  };
  const Case cases[] = {
      {"wide, another ID", "Name\tS2.B Allele Freq\tS2.Log R Ratio\nrs1\t0.5\t0.1\n", "S1", "S2"},
      {"wide, the ID asked", "Name\tS1.B Allele Freq\tS1.Log R Ratio\nrs1\t0.5\t0.1\n", "S1", ""},
      {"wide, no ID asked", "Name\tS2.B Allele Freq\tS2.Log R Ratio\nrs1\t0.5\t0.1\n", "", ""},
      {"titles without a sample", "Name\tB Allele Freq\tLog R Ratio\nrs1\t0.5\t0.1\n", "S1", ""},
      {"only the BAF titled", "Name\tS2.B Allele Freq\tLog R Ratio\nrs1\t0.5\t0.1\n", "S1", "S2"},
      {"long, one other sample", "SNP Name\tSample ID\tB Allele Freq\tLog R Ratio\nrs1\tS2\t0.5\t0.1\n", "S1", "S2"},
      {"long, the sample asked", "SNP Name\tSample ID\tB Allele Freq\tLog R Ratio\nrs1\tS1\t0.5\t0.1\n", "S1", ""},
      {"short titles", "name baf lrr\nrs1 0.5 0.1\n", "S1", ""},
  };
  testutil::TempDir dir;
  for (const Case& c : cases) {
    testutil::write_file(dir.file("s.txt"), c.text);
    SignalFile file;
    // Another sample's ID is no failure of open(): it must succeed in the S2 cases as well, and
    // the caller learns of the mismatch from other_sample() alone.
    ASSERT_TRUE(file.open(dir.file("s.txt"), c.asked)) << c.what << ": " << file.error();
    EXPECT_EQ(file.other_sample(), c.other) << c.what;
    SignalRecord r;
    ASSERT_TRUE(file.next(r)) << c.what;  // the values are read all the same
    EXPECT_DOUBLE_EQ(r.lrr, 0.1) << c.what;
  }
}

TEST(ShareMembers, ReadWrittenAndCompared) {
  testutil::TempDir dir;
  const std::string path = share_members_path(dir.file("share.txt"));
  EXPECT_EQ(path, dir.file("share.txt.members"));
  std::vector<std::string> ids;
  std::string error;
  // This must run before the file is first written. A file that is not there has its own status,
  // apart from one that is malformed.
  EXPECT_EQ(read_share_members(path, ids, error), ShareMembersStatus::Absent);

  // The text opens with a # line, which the reader must skip, or it would be refused as a line of
  // more than one word.
  testutil::write_file(path, share_members_text({"S1", "S2", "S3"}));
  EXPECT_EQ(testutil::read_file(path),
            "# sample IDs of the file list this share list was made for, in its order\nS1\nS2\nS3\n");
  ASSERT_EQ(read_share_members(path, ids, error), ShareMembersStatus::Read) << error;
  EXPECT_EQ(ids, (std::vector<std::string>{"S1", "S2", "S3"}));

  // CRLF, blank lines and no final line break read the same.
  testutil::write_file(path, "# title\r\nS1\r\n\r\n  S2 \r\nS3");
  ASSERT_EQ(read_share_members(path, ids, error), ShareMembersStatus::Read) << error;
  EXPECT_EQ(ids, (std::vector<std::string>{"S1", "S2", "S3"}));

  testutil::write_file(path, "S1\nS2 S3\n");
  EXPECT_EQ(read_share_members(path, ids, error), ShareMembersStatus::Malformed);
  EXPECT_EQ(error, "member order file " + path + ", line 2: more than one word; each line holds one sample ID");
  // ids still held S1 to S3 from the read before, so a failed read must clear the list, even of S1
  // on the good first line.
  EXPECT_TRUE(ids.empty());

  struct Case {
    std::vector<std::string> made_for, listed;
    const char* difference;
  };
  // Only the first difference is told: with A, C, B against A, B, C members 2 and 3 both differ,
  // yet the message names member 2. Lists of unequal length are told by their counts instead.
  const Case cases[] = {
      {{"A", "B", "C"}, {"A", "B", "C"}, ""},
      {{"A", "B", "C"}, {"A", "C", "B"}, "member 2 of the file list is C where the share list has B"},
      {{"A", "B"}, {"A", "B", "C"}, "the file list names 3 members, the share list was made for 2"},
      {{"A", "B", "C"}, {"A", "B"}, "the file list names 2 members, the share list was made for 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(share_members_difference(c.made_for, c.listed), c.difference);
}

}  // namespace
