#include "LineReader.h"

#include <htslib/hts.h>
#include <htslib/kstring.h>

#include "TextFile.h"

LineReader::~LineReader() {
  if (file_) hts_close(static_cast<htsFile*>(file_));
  if (buffer_) {
    kstring_t* s = static_cast<kstring_t*>(buffer_);
    free(s->s);
    delete s;
  }
}

bool LineReader::open(const std::string& path, bool quiet) {
  path_ = path;
  line_ = 0;
  failed_ = false;
  if (file_) hts_close(static_cast<htsFile*>(file_));
  file_ = nullptr;
  // A device or folder is no input (a line of /dev/zero never ends).
  if (refuse_as_input(path)) return false;
  const enum htsLogLevel level = hts_get_log_level();
  if (quiet) hts_set_log_level(HTS_LOG_OFF);
  file_ = hts_open(path.c_str(), "r");
  if (quiet) hts_set_log_level(level);
  if (!buffer_) buffer_ = new kstring_t{0, 0, nullptr};
  return file_ != nullptr;
}

bool LineReader::next(std::string_view& line) {
  if (!file_) return false;
  kstring_t* s = static_cast<kstring_t*>(buffer_);
  const int got = hts_getline(static_cast<htsFile*>(file_), '\n', s);
  if (got < 0) {
    failed_ = got < -1;
    return false;
  }
  ++line_;
  size_t n = s->l;
  if (n > 0 && s->s[n - 1] == '\r') --n;
  line = std::string_view(s->s, n);
  return true;
}
