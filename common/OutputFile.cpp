/*
 * Writes an output by one of three routes that open() picks: a temporary file renamed over the
 * target, an append held in memory, or a device or pipe written straight into. write() gathers
 * text in buffer_, and either commit() or finish() followed by published() ends the output. fd_,
 * temp_ and open_ record what is still pending, and a write, close or rename that fails releases
 * it through fail() and discard(). The functions at the end tell whether two paths mean the same
 * file.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Bytes gathered before they are handed to the system.
const std::size_t kWriteBlock = std::size_t(1) << 20;

// The slash is kept so that a relative link target can be appended as it is; a path without one
// gives empty, which stands for the working folder.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash + 1);
}

// The path a chain of symbolic links ends at (the path itself when it is no
// link); the end may not exist yet. Empty, with problem, for a loop.
std::string link_target(const std::string& path, std::string& problem) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // Some links, such as those under /proc, report size 0, so the buffer then falls back to
    // PATH_MAX. readlink adds no ending null, which is why the string is built from n.
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n < 0) return current;
    std::string next(buffer.data(), static_cast<std::size_t>(n));
    // A relative target counts from the link's own folder: /data/cur pointing to run1/out becomes
    // /data/run1/out.
    current = !next.empty() && next[0] == '/' ? next : folder_of(current) + next;
  }
  problem = "is a symbolic link that leads round in a loop";
  return std::string();
}

// One write may take only part of the data, so the loop moves on by what was put and retries after
// a signal. On false, errno still tells why.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::fail(const std::string& problem) {
  // discard() leaves problem_ alone and closes the output, so later calls fail too and still
  // report this first cause.
  problem_ = problem;
  discard();
  return false;
}

bool OutputFile::open(const std::string& path, Mode mode, const std::string& staging_tag) {
  discard();
  problem_.clear();
  buffer_.clear();
  mode_ = mode;
  direct_ = false;
  target_ = link_target(path, problem_);
  if (target_.empty()) {
    target_ = path;
    return false;
  }
  struct stat st;
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    problem_ = "is a folder, not a file";
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe: written into, never truncated or replaced.
    direct_ = true;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | (mode == Mode::append ? O_APPEND : 0));
    if (fd_ < 0) {
      problem_ = std::strerror(errno);
      return false;
    }
    open_ = true;
    return true;
  }
  if (mode == Mode::append) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
      problem_ = std::strerror(errno);
      return false;
    }
    open_ = true;
    return true;
  }
  // The temporary file sits in the target's folder because rename works only within one file
  // system. With tag "pub", out.txt is staged as out.txt.pub-XXXXXX, and mkstemp fills in the X's
  // inside temp_ itself.
  temp_ = target_ + (staging_tag.empty() ? "" : "." + staging_tag + "-") + "XXXXXX";
  fd_ = ::mkstemp(&temp_[0]);
  if (fd_ < 0) {
    problem_ = std::strerror(errno);
    temp_.clear();
    return false;
  }
  // mkstemp makes the file private to its owner; the output gets the
  // permissions of the file it replaces, or those any new file would get.
  mode_t permissions;
  if (exists) {
    permissions = st.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0666
    // & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    permissions = 0666 & ~mask;
  }
  ::fchmod(fd_, permissions);
  open_ = true;
  return true;
}

bool OutputFile::flush() {
  if (buffer_.empty()) return true;
  const bool ok = write_all(fd_, buffer_.data(), buffer_.size());
  // errno is saved first because later calls may change it.
  const int error = errno;
  buffer_.clear();
  if (!ok) return fail(std::strerror(error));
  return true;
}

bool OutputFile::write(std::string_view text) {
  if (!open_) {
    if (problem_.empty()) problem_ = "was not opened for writing";
    return false;
  }
  buffer_.append(text.data(), text.size());
  // An appended block is held whole until commit; other outputs go out in
  // large pieces.
  if (mode_ == Mode::append && !direct_) return true;
  if (buffer_.size() >= kWriteBlock) return flush();
  return true;
}

bool OutputFile::commit() {
  if (!open_) {
    if (problem_.empty()) problem_ = "was not opened for writing";
    return false;
  }
  if (mode_ == Mode::append && !direct_) {
    struct stat st;
    // The size before the append is where a failed write is cut back to: if 300 of 500 bytes reach
    // a 900-byte file, it returns to 900. When the size is unknown (-1), nothing is cut.
    const off_t before = ::fstat(fd_, &st) == 0 ? st.st_size : -1;
    if (!write_all(fd_, buffer_.data(), buffer_.size())) {
      const int error = errno;
      if (before >= 0 && ::ftruncate(fd_, before) != 0) {
        // Nothing more can be done; the message below still tells.
      }
      buffer_.clear();
      return fail(std::strerror(error));
    }
    buffer_.clear();
  } else if (!flush()) {
    return false;
  }
  const int fd = fd_;
  // fd_ is given up before close, since discard() would otherwise close the same number again
  // after a failure. close itself can report a late write error, so it must succeed before the
  // rename.
  fd_ = -1;
  if (::close(fd) != 0) return fail(std::strerror(errno));
  if (!temp_.empty()) {
    // temp_ is still set if the rename fails, so fail() removes the temporary file and the old
    // target stands.
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) return fail(std::strerror(errno));
    temp_.clear();
  }
  open_ = false;
  return true;
}

bool OutputFile::finish() {
  if (!open_) {
    if (problem_.empty()) problem_ = "was not opened for writing";
    return false;
  }
  if (!flush()) return false;
  // temp_ and open_ stay set here, so the closed file is still removed on destruction unless
  // published() is called. A second finish() finds no descriptor and succeeds.
  if (fd_ >= 0) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(std::strerror(errno));
  }
  return true;
}

void OutputFile::published() {
  // Forgetting the name keeps the destructor from unlinking a path that is no longer this
  // object's.
  temp_.clear();
  open_ = false;
}

// Each resource is forgotten once released, so repeated calls, such as fail() and then the
// destructor, do nothing more.
void OutputFile::discard() {
  buffer_.clear();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  open_ = false;
}

bool write_output_file(const std::string& path, std::string_view text, std::string& problem,
                       OutputFile::Mode mode) {
  OutputFile out;
  // The first failing step stops the chain; problem is copied before out is destroyed.
  if (!out.open(path, mode) || !out.write(text) || !out.commit()) {
    problem = out.problem();
    return false;
  }
  return true;
}

bool same_file(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa, sb;
  // Inode numbers need both files to exist. Otherwise the paths are compared with their existing
  // folders resolved, so /d/./new.txt matches /d/new.txt; an error while resolving counts as
  // different.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) {
    std::error_code ea, eb;
    const auto ca = std::filesystem::weakly_canonical(a, ea);
    const auto cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
  }
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool output_names_input(const std::string& output, const std::vector<RunInput>& inputs,
                        RunInput& hit) {
  struct stat st;
  // An output that does not exist yet passes on to the loop, where it can still match an input by
  // path.
  if (::stat(output.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  for (const RunInput& input : inputs) {
    if (input.path.empty()) continue;
    if (same_file(input.path, output)) {
      hit = input;
      return true;
    }
  }
  return false;
}
