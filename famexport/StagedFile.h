// An output written beside its final place and renamed into it only when
// everything is written, so that a failed run leaves no output that looks
// complete. A symbolic link is followed (the file it names is replaced, the
// link stays); an output that exists and is not a regular file (a device, a
// pipe) is written into directly.
#ifndef FAMEXPORT_STAGEDFILE_H
#define FAMEXPORT_STAGEDFILE_H

#include <string>

#include "OutputFile.h"

namespace famexport {

class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // The staged file is removed unless committed (OutputFile does the work).

  // Prepares the staged file; false with a message when it cannot be made.
  bool stage(const std::string& path, std::string& error);
  // Where to write now.
  const std::string& write_path() const { return out_.write_path(); }
  // True when the output is a special file written into directly.
  bool direct() const { return out_.direct(); }
  // Moves the staged file into place.
  bool commit(std::string& error);

 private:
  std::string path_;  // as given
  OutputFile out_;
};

// Stages path in out and writes text into it; the caller commits.
bool write_text_file(const std::string& path, const std::string& text, StagedFile& out,
                     std::string& error);

// True when a and b name the same existing file, or the same path.
bool same_file(const std::string& a, const std::string& b);

}  // namespace famexport

#endif
