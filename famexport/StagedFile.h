// An output written beside its final place and moved into place together
// with the other outputs of the run only when everything is written, so that
// a failed run leaves no output that looks complete and never a new file
// beside an old one (see PublishFiles.h). A symbolic link is followed (the
// file it names is replaced, the link stays); an output that exists and is
// not a regular file (a device, a pipe) is written into directly.
//
// The staged file is named OUTPUT.famexport-XXXXXX and the file it replaces
// is kept as OUTPUT.famexport-XXXXXX.old while the outputs move. Staging
// files of that form which no live run holds (a run that was killed left
// them) are removed when the same output is staged again.
#ifndef FAMEXPORT_STAGEDFILE_H
#define FAMEXPORT_STAGEDFILE_H

#include <string>
#include <vector>

#include "OutputFile.h"

namespace famexport {

class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // The staged file is removed unless published (OutputFile does the work).

  // Prepares the staged file; false with a message when it cannot be made.
  bool stage(const std::string& path, std::string& error);
  // Where to write now.
  const std::string& write_path() const { return out_.write_path(); }
  // True when the output is a special file written into directly.
  bool direct() const { return out_.direct(); }
  bool staged() const { return out_.is_open(); }

 private:
  friend bool publish(const std::vector<StagedFile*>& files, const std::vector<bool>& index,
                      std::string& error);
  std::string path_;  // as given
  OutputFile out_;
  int lock_ = -1;  // held on the staged file while this run lives
};

// Moves the staged files (those that were staged) into place together, the
// ones marked index last; false, with error, when they could not be: every
// output is then as it was.
bool publish(const std::vector<StagedFile*>& files, const std::vector<bool>& index,
             std::string& error);

// Stages path in out and writes text into it; the caller publishes.
bool write_text_file(const std::string& path, const std::string& text, StagedFile& out,
                     std::string& error);

// True when a and b name the same existing file, or the same path.
bool same_file(const std::string& a, const std::string& b);

}  // namespace famexport

#endif
