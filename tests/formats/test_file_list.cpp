// The file list: exactly two words per non-blank line, warnings for a file
// or sample named twice, and the base name the raw matrix files carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileList.h"
#include "test_util.h"

namespace {

// Writes small lists to a temporary directory, reads them with read_file_list and compares the
// status, the records and the messages with a table of cases; base_name is checked on plain
// strings. Records are held flattened to text, and messages without their common start, because
// that start carries a path known only at run time. A line with the wrong number of words makes
// the list Malformed, while a repeated file or sample leaves it Read and only adds a message.
struct Case {
  const char* label;
  std::string text;
  FileListStatus status;
  std::vector<std::string> records;   // "path id line"
  std::vector<std::string> messages;  // after "File list <path>, "
};

TEST(FileListReader, TwoWordsPerLine) {
  // Shared ending of the word-count messages. Each bad line gets its own message, so reading goes
  // on past the first: the one-column list gives three.
  const std::string two = "; each line holds exactly two: the path of the member's intensity file and its sample ID.";
  const std::vector<Case> cases = {
      {"family of four, no final line break", "f.txt F\nm.txt M\n\nc1.txt C1\r\nc2.txt\tC2",
       FileListStatus::Read, {"f.txt F 1", "m.txt M 2", "c1.txt C1 4", "c2.txt C2 5"}, {}},
      {"empty", "", FileListStatus::Read, {}, {}},
      {"one-column list", "f.txt\nm.txt\nc1.txt\n", FileListStatus::Malformed, {},
       {"line 1: one word" + two, "line 2: one word" + two, "line 3: one word" + two}},
      {"three columns", "f.txt F 1\nm.txt M\n", FileListStatus::Malformed, {},
       {"line 1: more than two words" + two}},
      {"a file named twice", "f.txt F\nm.txt M\nf.txt C1\n", FileListStatus::Read,
       {"f.txt F 1", "m.txt M 2", "f.txt C1 3"},
       {"line 3: intensity file f.txt is named again (first on line 1)."}},
      {"a sample named twice", "f.txt F\nm.txt F\n", FileListStatus::Read, {"f.txt F 1", "m.txt F 2"},
       {"line 2: sample F is named again (first on line 1)."}},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    const std::string path = dir.file("list.txt");
    testutil::write_file(path, c.text);
    FileList list;
    EXPECT_EQ(read_file_list(path, list), c.status) << c.label;
    std::vector<std::string> records;
    for (const FileListRecord& r : list.records)
      records.push_back(r.path + " " + r.sample_id + " " + std::to_string(r.line));
    EXPECT_EQ(records, c.records) << c.label;
    std::vector<std::string> messages;
    for (const std::string& m : c.messages) messages.push_back("File list " + path + ", " + m);
    EXPECT_EQ(list.messages, messages) << c.label;
  }
}

TEST(FileListReader, AMissingFileIsUnreadable) {
  FileList list;
  EXPECT_EQ(read_file_list("/nonexistent/list.txt", list), FileListStatus::Unreadable);
}

TEST(FileListReader, BaseName) {
  EXPECT_EQ(base_name("filelist.txt"), "filelist.txt");
  EXPECT_EQ(base_name("lists/fam1.txt"), "fam1.txt");
  EXPECT_EQ(base_name("/abs/dir/fam.txt"), "fam.txt");
  // Nothing follows the last slash, so the base name is empty, not dir.
  EXPECT_EQ(base_name("dir/"), "");
}

}  // namespace
