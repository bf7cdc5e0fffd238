#include "StagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace famexport {

bool StagedFile::stage(const std::string& path, std::string& error) {
  path_ = path;
  if (out_.open(path)) return true;
  if (out_.problem() == "is a folder, not a file")
    error = "output " + path + " is a folder";
  else
    error = "cannot write beside " + path + ": " + out_.problem();
  return false;
}

bool StagedFile::commit(std::string& error) {
  if (!out_.is_open()) return true;
  if (!out_.commit()) {
    error = "cannot write " + path_ + ": " + out_.problem();
    return false;
  }
  return true;
}

bool write_text_file(const std::string& path, const std::string& text, StagedFile& out,
                     std::string& error) {
  if (!out.stage(path, error)) return false;
  std::FILE* f = std::fopen(out.write_path().c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool same_file(const std::string& a, const std::string& b) { return ::same_file(a, b); }

}  // namespace famexport
