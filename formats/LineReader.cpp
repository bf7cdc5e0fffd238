/*
 * Serves lines out of one buffer that fill tops up from the BGZF handle and next searches for line
 * breaks. Unread bytes are moved to the front before each read, so a view handed out by next holds
 * only until the next call. The first failure sets failed_, after which next returns false until
 * open starts afresh, and the more specific flags choose the text of failure.
 */
#include "LineReader.h"

#include <htslib/bgzf.h>
#include <htslib/hts.h>
#include <htslib/hts_log.h>

#include <cerrno>
#include <cstring>

#include "BgzfEnd.h"
#include "TextFile.h"

namespace {

const size_t kChunk = size_t(1) << 16;

}  // namespace

LineReader::~LineReader() {
  if (file_) bgzf_close(static_cast<BGZF*>(file_));
}

bool LineReader::open(const std::string& path, bool quiet) {
  path_ = path;
  line_ = 0;
  failed_ = too_long_ = no_eof_block_ = at_end_ = false;
  begin_ = end_ = 0;
  if (file_) bgzf_close(static_cast<BGZF*>(file_));
  file_ = nullptr;
  // A device or folder is no input (a line of /dev/zero never ends).
  if (refuse_as_input(path)) return false;
  // The log level is global to htslib, so it is put back right after the open.
  const enum htsLogLevel level = hts_get_log_level();
  if (quiet) hts_set_log_level(HTS_LOG_OFF);
  // Plain, gzip and bgzip text alike.
  file_ = bgzf_open(path.c_str(), "r");
  if (quiet) hts_set_log_level(level);
  // htslib's own word on a file it cannot open, as its other readers give it.
  if (!file_ && !quiet)
    hts_log(HTS_LOG_ERROR, "hts_open_format", "Failed to open file \"%s\" : %s", path.c_str(),
            std::strerror(errno));
  return file_ != nullptr;
}

bool LineReader::fill() {
  // Unread bytes move to the front; room grows until one line fits.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() - end_ < kChunk) buffer_.resize(end_ + kChunk);
  const ssize_t got = bgzf_read(static_cast<BGZF*>(file_), buffer_.data() + end_, buffer_.size() - end_);
  if (got < 0) {
    failed_ = true;
    return false;
  }
  if (got == 0) {
    at_end_ = true;
    // Reaching the end is not enough: compressed input that was cut short is reported as a
    // failure.
    if (bgzf_cut_short(static_cast<const BGZF*>(file_))) {
      no_eof_block_ = failed_ = true;
      return false;
    }
  }
  end_ += static_cast<size_t>(got);
  return got > 0;
}

bool LineReader::next(std::string_view& line) {
  if (!file_ || failed_) return false;
  size_t searched = begin_;
  for (;;) {
    // Taken anew on each round, since fill may move the bytes or reallocate the buffer.
    const char* start = buffer_.data() + begin_;
    const void* found =
        end_ > searched ? std::memchr(buffer_.data() + searched, '\n', end_ - searched) : nullptr;
    size_t n;
    if (found) {
      n = static_cast<size_t>(static_cast<const char*>(found) - start);
      begin_ += n + 1;
    } else if (end_ - begin_ > kMaxLineBytes) {
      too_long_ = failed_ = true;
      return false;
    } else if (!at_end_) {
      // Kept relative to begin_, because fill moves the unread bytes: with begin_ 100 and end_ 150
      // it becomes 50, and after the move the search goes on at 50, past the bytes already looked
      // at.
      searched = end_ - begin_;
      // If fill returns false without a failure, the end was reached; the next round hands out
      // what is left as the last line.
      if (!fill() && failed_) return false;
      searched += begin_;
      continue;
    } else if (end_ > begin_) {
      n = end_ - begin_;  // the last line, without a line break
      begin_ = end_;
    } else {
      return false;
    }
    // One read can bring both the bytes beyond the bound and the line break, so a line that was
    // found needs the test too.
    if (n > kMaxLineBytes) {
      too_long_ = failed_ = true;
      return false;
    }
    ++line_;
    if (n > 0 && start[n - 1] == '\r') --n;
    line = std::string_view(start, n);
    return true;
  }
}

std::string LineReader::failure() const {
  if (no_eof_block_)
    return "the file ends after line " + std::to_string(line_) + kBgzfCutShort;
  if (too_long_)
    return "line " + std::to_string(line_ + 1) + " is longer than " +
           std::to_string(kMaxLineBytes >> 20) + " MiB (a text file with line breaks was expected)";
  return "read error after line " + std::to_string(line_) +
         " (truncated or corrupt compressed file?)";
}
