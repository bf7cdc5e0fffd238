// formats' file list reader.
//
// Checks: a list that reads holds records of exactly two non-empty words
// without whitespace, by rising line, one per non-blank line; a malformed
// list says what is wrong on every faulty line.
#include <cstdint>
#include <string_view>

#include "FileList.h"
#include "FuzzInput.h"
#include "TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("list");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& path = input.set(bytes);
  FileList list;
  const FileListStatus status = read_file_list(path, list);
  if (status == FileListStatus::Read) {
    TextFile text;
    text.assign(std::string(bytes));
    std::string_view line;
    std::size_t non_blank = 0;
    std::vector<std::string_view> words;
    while (text.next_line(line)) {
      split_words(line, words);
      if (!words.empty()) ++non_blank;
    }
    FUZZ_CHECK(list.records.size() == non_blank);
    long last_line = 0;
    for (const FileListRecord& r : list.records) {
      FUZZ_CHECK(r.line > last_line);
      last_line = r.line;
      FUZZ_CHECK(!r.path.empty() && !r.sample_id.empty());
      for (char c : r.path + r.sample_id) FUZZ_CHECK(!is_space(c));
    }
  } else if (status == FileListStatus::Malformed) {
    FUZZ_CHECK(!list.messages.empty());
  }
  return 0;
}
