// The family's file list: one line per member, father first, then mother,
// then the children; each non-blank line holds exactly two words, the path of
// the member's signal file and the sample ID.
//
// Any other word count is an error naming the line (a one-column list would
// otherwise pair each path with the next path as its sample ID). A path or a
// sample ID named twice is allowed but warned about. CRLF line ends read the
// same, and the last line counts without a final line break.
#ifndef FORMATS_FILELIST_H
#define FORMATS_FILELIST_H

#include <string>
#include <vector>

struct FileListRecord {
  std::string path;
  std::string sample_id;
  long line = 0;  // 1-based line in the file list
};

enum class FileListStatus { Read, Unreadable, Malformed };

struct FileList {
  std::vector<FileListRecord> records;
  // Malformed: one message per faulty line; Read: the warnings (a file or a
  // sample named twice). Each names the file list and the line.
  std::vector<std::string> messages;
};

FileListStatus read_file_list(const std::string& path, FileList& list);

// The last part of a path (after its last '/'): the file list's own name,
// which the raw family matrix files carry.
std::string base_name(const std::string& path);

#endif
