// Line-by-line reading of a text file that may be gzip- or bgzip-compressed
// (htslib detects the compression from the content, not the name).
//
// Lines are handed out as string_views into one reused buffer, without the
// line break or a trailing '\r'; the last line counts also without a line
// break. A line longer than kMaxLineBytes ends the reading as a failure, so
// that an input without line breaks (a stream that never sends one, or a
// small compressed file that unpacks to gigabytes of one line) cannot take
// the machine's memory. Used for the large outside inputs (IBD segments,
// MATCH files).
#ifndef FORMATS_LINEREADER_H
#define FORMATS_LINEREADER_H

#include <string>
#include <string_view>
#include <vector>

class LineReader {
 public:
  static constexpr size_t kMaxLineBytes = size_t(16) << 20;

  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  // False when the file cannot be opened. quiet keeps htslib from saying so
  // on stderr as well, for callers that give their own message.
  bool open(const std::string& path, bool quiet = false);
  // Next line; false at the end of the file or on a failure (see failed()).
  bool next(std::string_view& line);
  // True when reading stopped on a read error, an overlong line or a
  // missing end-of-file block rather than at the end.
  bool failed() const { return failed_; }
  // What stopped the reading when failed(), to follow "<file>: ": a read
  // error after line N, line N+1 longer than the bound, or the end reached
  // after line N without the BGZF end-of-file block.
  std::string failure() const;
  // 1-based number of the last line returned.
  long line() const { return line_; }
  const std::string& path() const { return path_; }

 private:
  bool fill();

  void* file_ = nullptr;  // BGZF*
  std::string path_;
  std::vector<char> buffer_;
  size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  size_t end_ = 0;
  bool at_end_ = false;
  long line_ = 0;
  bool failed_ = false;
  bool too_long_ = false;
  bool no_eof_block_ = false;
};

#endif
