// Line-by-line reading of a text file that may be gzip- or bgzip-compressed
// (htslib detects the compression from the content, not the name).
//
// Lines are handed out as string_views into one reused buffer, without the
// line break or a trailing '\r'; the last line counts also without a line
// break. Used for the large outside inputs (IBD segments, MATCH files).
#ifndef FORMATS_LINEREADER_H
#define FORMATS_LINEREADER_H

#include <string>
#include <string_view>

class LineReader {
 public:
  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  // False when the file cannot be opened. quiet keeps htslib from saying so
  // on stderr as well, for callers that give their own message.
  bool open(const std::string& path, bool quiet = false);
  // Next line; false at the end of the file or on a read error (see failed()).
  bool next(std::string_view& line);
  // True when reading stopped on an error rather than at the end.
  bool failed() const { return failed_; }
  // 1-based number of the last line returned.
  long line() const { return line_; }
  const std::string& path() const { return path_; }

 private:
  void* file_ = nullptr;    // htsFile*
  void* buffer_ = nullptr;  // kstring_t*
  std::string path_;
  long line_ = 0;
  bool failed_ = false;
};

#endif
