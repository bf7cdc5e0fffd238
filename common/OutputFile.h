// Output files that other steps read, written so that a run that fails or is
// interrupted never leaves a file that looks complete, and so that what
// stands at the output path is respected.
//
// - A new file, or a regular file that exists, is written under a temporary
//   name beside it (path + ".XXXXXX") and renamed into place by commit(); an
//   existing file keeps its permissions. Until then the old file stands, and
//   an output that is discarded (or whose writer goes away) leaves it as it
//   was.
// - A path that exists and is not a regular file (a device such as /dev/null,
//   a pipe) is written into directly and never replaced.
// - A symbolic link is followed: its target is written, the link stays.
// - A writer that publishes several files together (see PublishFiles.h)
//   names its temporary files with a tag of its own (path + ".TAG-XXXXXX"),
//   finishes each and moves them itself.
// - Append mode (for outputs that grow by one block per run) adds the whole
//   text with a single write at commit(); a write that fails part way is cut
//   back, so the file never ends in half a block.
#ifndef COMMON_OUTPUTFILE_H
#define COMMON_OUTPUTFILE_H

#include <string>
#include <string_view>
#include <vector>

class OutputFile {
 public:
  enum class Mode { replace, append };

  OutputFile() = default;
  ~OutputFile();  // an output not committed is discarded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Prepares path for writing; false, with problem(), when it cannot be. A
  // staging tag names the temporary file path + "." + tag + "-XXXXXX".
  bool open(const std::string& path, Mode mode = Mode::replace,
            const std::string& staging_tag = std::string());
  // Adds text; false, with problem(), when it could not be written.
  bool write(std::string_view text);
  // Makes everything written final; false, with problem(), when it could not
  // be (the output is then discarded).
  bool commit();
  // Writes out and closes the temporary file but leaves it under its own
  // name, for a caller that moves it into place itself (then published());
  // replace mode.
  bool finish();
  // The temporary file was moved into place: nothing is left to discard.
  void published();
  // Drops what was written: the temporary file goes, an appended block is
  // never added. Bytes already written into a device or pipe stay written.
  void discard();

  // The file that is written: the link's target when path is a link.
  const std::string& target() const { return target_; }
  // The file the bytes go to until commit(): the temporary file, or the
  // target itself when it is a device or pipe or the mode is append. A writer
  // that must open a path of its own writes there instead of calling write().
  const std::string& write_path() const { return temp_.empty() ? target_ : temp_; }
  bool is_open() const { return open_; }
  // True when the target is a device or pipe, written into directly.
  bool direct() const { return direct_; }
  // What went wrong, in words that follow the file's name ("No space left on
  // device", "is a folder, not a file").
  const std::string& problem() const { return problem_; }

 private:
  bool flush();
  bool fail(const std::string& problem);

  std::string target_;
  std::string temp_;  // empty unless a temporary file is written
  std::string buffer_;
  std::string problem_;
  Mode mode_ = Mode::replace;
  int fd_ = -1;
  bool direct_ = false;  // writing into a device or pipe
  bool open_ = false;
};

// Writes text to path as OutputFile does; false, with problem, on failure.
bool write_output_file(const std::string& path, std::string_view text, std::string& problem,
                       OutputFile::Mode mode = OutputFile::Mode::replace);

// One input of a run, for the check below: what it is ("parameter file") and
// its path.
struct RunInput {
  std::string what;
  std::string path;
};

// True when output would destroy one of inputs: the same file (after links
// are followed) or the same path; hit then receives the first such input. An
// output that names a device or pipe destroys nothing and is never reported.
bool output_names_input(const std::string& output, const std::vector<RunInput>& inputs,
                        RunInput& hit);

// True when a and b are one existing file (same device and inode after links
// are followed), or, when either does not exist, the same path once "." and
// ".." and links of the folders are resolved.
bool same_file(const std::string& a, const std::string& b);

#endif
