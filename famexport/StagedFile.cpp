#include "StagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace famexport {

namespace {

std::string problem(const std::string& path, const char* what) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// The file a path ends at after following symbolic links, when it exists.
std::string resolved(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf)) return buf;
  // A dangling link: create the file it points to.
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
  if (ec) return path;
  if (target.is_absolute()) return target.string();
  return (std::filesystem::path(path).parent_path() / target).string();
}

}  // namespace

StagedFile::~StagedFile() {
  if (pending_ && !direct_) ::unlink(write_path_.c_str());
}

bool StagedFile::stage(const std::string& path, std::string& error) {
  path_ = path;
  target_ = resolved(path);
  struct stat st;
  if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      error = "output " + path + " is a folder";
      return false;
    }
    direct_ = true;
    write_path_ = target_;
    pending_ = true;
    return true;
  }
  std::string temp = target_ + ".XXXXXX";
  const int fd = ::mkstemp(&temp[0]);
  if (fd < 0) {
    error = problem(path, "cannot write beside");
    return false;
  }
  // mkstemp makes the file private; an output gets the usual permissions.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  write_path_ = temp;
  pending_ = true;
  return true;
}

bool StagedFile::commit(std::string& error) {
  if (!pending_) return true;
  if (!direct_ && std::rename(write_path_.c_str(), target_.c_str()) != 0) {
    error = problem(path_, "cannot write");
    return false;
  }
  pending_ = false;
  return true;
}

bool write_text_file(const std::string& path, const std::string& text, StagedFile& out,
                     std::string& error) {
  if (!out.stage(path, error)) return false;
  std::FILE* f = std::fopen(out.write_path().c_str(), "wb");
  if (!f) {
    error = problem(path, "cannot write");
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    error = problem(path, "cannot write");
    return false;
  }
  return true;
}

bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) {
    std::error_code ea, eb;
    const auto ca = std::filesystem::weakly_canonical(a, ea);
    const auto cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
  }
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace famexport
