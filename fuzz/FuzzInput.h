// Helpers shared by the fuzz harnesses: the fuzzer's bytes as a file that the
// readers open by path, an input cut into several files, a scratch folder for
// outputs, and the check that ends a run when a reader breaks its own rules.
#ifndef FUZZ_FUZZINPUT_H
#define FUZZ_FUZZINPUT_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The standard error stream as it was at start-up: run.sh silences the
// readers' messages (-close_fd_mask), but a broken invariant must be told.
inline int report_fd() {
  static const int fd = ::dup(2);
  return fd;
}
static const int kReportFdAtStartUp = report_fd();

}  // namespace fuzz

// A reader's invariant that does not hold is a finding like a crash.
#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      ::dprintf(fuzz::report_fd(), "%s:%d: invariant broken: %s\n", __FILE__, __LINE__,   \
                #condition);                                                               \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

namespace fuzz {

// A file in memory with a path the readers can open (/proc/self/fd/N): a
// regular file as far as they can tell, rewritten for every input.
class MemoryFile {
 public:
  explicit MemoryFile(const char* name) {
    fd_ = ::memfd_create(name, 0);
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() { ::close(fd_); }

  const std::string& set(std::string_view text) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t put = ::pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
      if (put <= 0) std::abort();
      done += static_cast<std::size_t>(put);
    }
    return path_;
  }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// Cuts the input into parts: each part but the last is preceded by its
// length in two bytes (low byte first), cut to what remains. A short input
// gives empty parts, so every input is used.
inline std::vector<std::string_view> split_parts(const uint8_t* data, std::size_t size, int parts) {
  std::vector<std::string_view> out;
  const char* p = reinterpret_cast<const char*>(data);
  std::size_t left = size;
  for (int i = 0; i + 1 < parts; ++i) {
    std::size_t length = 0;
    if (left >= 2) {
      length = static_cast<std::size_t>(static_cast<uint8_t>(p[0])) |
               (static_cast<std::size_t>(static_cast<uint8_t>(p[1])) << 8);
      p += 2;
      left -= 2;
    } else {
      p += left;
      left = 0;
    }
    if (length > left) length = left;
    out.emplace_back(p, length);
    p += length;
    left -= length;
  }
  out.emplace_back(p, left);
  return out;
}

// A folder of this process for output files, made once.
inline const std::string& scratch_folder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/famcnv-fuzz-XXXXXX";
    if (!::mkdtemp(&pattern[0])) std::abort();
    return pattern;
  }();
  return folder;
}

inline bool file_exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

inline std::string read_whole(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return text;
  char block[1 << 14];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, got);
  std::fclose(f);
  return text;
}

}  // namespace fuzz

#endif
