/*
 * Reads the list that pairs each signal file with a sample ID, in two passes. The first splits the
 * lines and collects a message for each faulty one, so that a user sees them all at once. Only a
 * list without such faults goes on to the second pass, which looks for repeated names and adds
 * warnings while keeping the records.
 */
#include "FileList.h"

#include <string_view>
#include <unordered_map>

#include "TextFile.h"

FileListStatus read_file_list(const std::string& path, FileList& list) {
  list.records.clear();
  list.messages.clear();
  TextFile file;
  // No message is added here; the status alone tells the caller.
  if (!file.open(path)) return FileListStatus::Unreadable;

  std::string_view line;
  std::string_view words[3];
  while (file.next_line(line)) {
    const int count = split_words(line, words, 3);
    if (count == 0) continue;
    const std::string where = "File list " + path + ", line " + std::to_string(file.line()) + ": ";
    if (count != 2) {
      list.messages.push_back(where + (count == 1 ? "one word" : "more than two words") +
                              "; each line holds exactly two: the path of the member's intensity "
                              "file and its sample ID.");
      continue;
    }
    list.records.push_back({std::string(words[0]), std::string(words[1]), file.line()});
  }
  if (!list.messages.empty()) {
    // No partial list is handed out, since a missing line would shift the members after it.
    list.records.clear();
    return FileListStatus::Malformed;
  }

  std::unordered_map<std::string, long> paths, samples;
  for (const FileListRecord& r : list.records) {
    const std::string where = "File list " + path + ", line " + std::to_string(r.line) + ": ";
    auto [p, new_path] = paths.emplace(r.path, r.line);
    if (!new_path)
      list.messages.push_back(where + "intensity file " + r.path + " is named again (first on line " +
                              std::to_string(p->second) + ").");
    auto [s, new_sample] = samples.emplace(r.sample_id, r.line);
    if (!new_sample)
      list.messages.push_back(where + "sample " + r.sample_id + " is named again (first on line " +
                              std::to_string(s->second) + ").");
  }
  return FileListStatus::Read;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A path that ends in a slash gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
