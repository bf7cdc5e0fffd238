/*
 * Builds, reads and compares the sample IDs that go with a share list. The text written starts
 * with a # title, which the reader passes over, and then has one ID per line. The comparison works
 * on two lists in memory and gives an empty string when they agree, so its result serves as both
 * test and message.
 */
#include "ShareMembers.h"

#include <cerrno>
#include <sys/stat.h>

#include "TextFile.h"

std::string share_members_path(const std::string& share_path) { return share_path + ".members"; }

std::string share_members_text(const std::vector<std::string>& sample_ids) {
  std::string text = "# sample IDs of the file list this share list was made for, in its order\n";
  for (const std::string& id : sample_ids) text += id + "\n";
  return text;
}

ShareMembersStatus read_share_members(const std::string& path, std::vector<std::string>& sample_ids,
                                      std::string& error) {
  sample_ids.clear();
  struct stat st;
  // Only ENOENT counts as Absent; after another stat failure the file is still tried, and if it
  // cannot be opened the status is Malformed.
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return ShareMembersStatus::Absent;
  TextFile file;
  if (!file.open(path)) {
    error = "member order file " + path + " could not be opened";
    return ShareMembersStatus::Malformed;
  }
  std::string_view line;
  std::string_view words[2];
  while (file.next_line(line)) {
    const int count = split_words(line, words, 2);
    // The count is tested first because front() needs a word with at least one character.
    if (count == 0 || words[0].front() == '#') continue;
    if (count != 1) {
      error = "member order file " + path + ", line " + std::to_string(file.line()) +
              ": more than one word; each line holds one sample ID";
      // The IDs gathered so far are dropped, so a partial list never goes out with Malformed.
      sample_ids.clear();
      return ShareMembersStatus::Malformed;
    }
    sample_ids.emplace_back(words[0]);
  }
  return ShareMembersStatus::Read;
}

std::string share_members_difference(const std::vector<std::string>& made_for,
                                     const std::vector<std::string>& file_list) {
  // Positions both lists have are compared before the lengths, so S1 S2 against S1 S3 S4 names
  // member 2, not the differing counts.
  for (size_t k = 0; k < made_for.size() && k < file_list.size(); ++k)
    if (made_for[k] != file_list[k])
      return "member " + std::to_string(k + 1) + " of the file list is " + file_list[k] +
             " where the share list has " + made_for[k];
  if (made_for.size() == file_list.size()) return std::string();
  return "the file list names " + std::to_string(file_list.size()) + " members, the share list was made for " +
         std::to_string(made_for.size());
}
