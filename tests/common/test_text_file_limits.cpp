// What TextFile refuses to read, and that it reads what it does not refuse.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

#include "TextFile.h"
#include "test_util.h"

using testutil::TempDir;
using testutil::write_file;

namespace {

// Restores the default input limit when a test ends.
struct InputLimit {
  explicit InputLimit(std::size_t bytes) { TextFile::set_max_input_bytes(bytes); }
  ~InputLimit() { TextFile::set_max_input_bytes(0); }
};

// Opens path and returns whether it opened and what was said on stderr.
std::pair<bool, std::string> open_file(TextFile& file, const std::string& path) {
  testing::internal::CaptureStderr();
  const bool ok = file.open(path);
  return {ok, testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(TextFileLimits, RefusesWhatCannotBeAnInputNamingIt) {
  TempDir dir;
  struct Case {
    std::string path;
    std::string problem;  // empty: nothing is said
  };
  const Case cases[] = {
      {"/dev/zero", "device"},
      {"/dev/urandom", "device"},
      {"/dev/null", "device"},
      {dir.path(), "folder"},
      // A name that does not exist is the caller's to report.
      {dir.file("missing.txt"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TextFile file;
    const auto [ok, err] = open_file(file, c.path);
    EXPECT_FALSE(ok);
    if (c.problem.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_TRUE(testutil::tells(err, {c.path + ":", c.problem}));
    }
    EXPECT_TRUE(file.text().empty());
  }
}

TEST(TextFileLimits, OtherReadersRefuseWhatTextFileRefuses) {
  TempDir dir;
  write_file(dir.file("a.txt"), "x\n");
  struct Case {
    std::string path;
    bool refused;
    std::string problem;  // what the refusal says, after the path
  };
  const Case cases[] = {
      {"/dev/zero", true, "device"},
      {dir.path(), true, "folder"},
      {dir.file("a.txt"), false, ""},
      {dir.file("missing.txt"), false, ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(refuse_as_input(c.path), c.refused) << c.path;
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.refused) {
      EXPECT_TRUE(testutil::tells(err, {c.path + ":", c.problem}));
    } else {
      EXPECT_EQ(err, "") << c.path;
    }
  }
}

TEST(TextFileLimits, RefusesFilesAndPipesBeyondTheLimit) {
  TempDir dir;
  const InputLimit limit(1000);
  write_file(dir.file("at.txt"), std::string(1000, 'a'));
  write_file(dir.file("over.txt"), std::string(1001, 'a'));
  TextFile file;
  auto [ok, err] = open_file(file, dir.file("at.txt"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(file.text().size(), 1000u);
  EXPECT_EQ(err, "");
  std::tie(ok, err) = open_file(file, dir.file("over.txt"));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(testutil::tells(err, {dir.file("over.txt") + ":", "1001 bytes", "1000 bytes", "not read"}));
  EXPECT_TRUE(file.text().empty());

  // A pipe that goes on past the limit is refused once the limit is passed,
  // however much more the writer has.
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::FILE* f = std::fopen(fifo.c_str(), "wb");
    if (!f) return;
    const std::string block(4096, 'b');
    for (int i = 0; i < 1000 && std::fwrite(block.data(), 1, block.size(), f) == block.size(); ++i) {
    }
    std::fclose(f);
  });
  std::signal(SIGPIPE, SIG_IGN);
  std::tie(ok, err) = open_file(file, fifo);
  writer.join();
  EXPECT_FALSE(ok);
  EXPECT_TRUE(testutil::tells(err, {fifo + ":", "more than the 1000 bytes", "not read"}));
}

TEST(TextFileLimits, ReadsPipesAndSymbolicLinks) {
  TempDir dir;
  const std::string fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "rs" + std::to_string(i) + " 1 2\n";
  std::thread writer([&] { write_file(fifo, text); });
  TextFile file;
  const bool ok = file.open(fifo);
  writer.join();
  ASSERT_TRUE(ok);
  EXPECT_EQ(file.text(), text);

  write_file(dir.file("real.txt"), "a b\n");
  ASSERT_EQ(::symlink("real.txt", dir.file("link.txt").c_str()), 0);
  ASSERT_TRUE(file.open(dir.file("link.txt")));
  EXPECT_EQ(file.text(), "a b\n");
}

TEST(TextFileLimits, BinaryZerosAndLongLinesAreTextLikeAnyOther) {
  TextFile file;
  file.assign(std::string("a\0b c\n\n\n\nd", 10) + std::string(1 << 20, 'x'));
  std::string_view word;
  ASSERT_TRUE(file.next_word(word));
  EXPECT_EQ(word, std::string_view("a\0b", 3));
  ASSERT_TRUE(file.next_word(word));
  EXPECT_EQ(word, "c");
  ASSERT_TRUE(file.next_word(word));
  EXPECT_EQ(word.size(), (1u << 20) + 1);
  EXPECT_EQ(file.line(), 5);
  EXPECT_FALSE(file.next_word(word));
  file.rewind();
  ASSERT_TRUE(file.next_word(word));
  EXPECT_EQ(file.line(), 1);
}

// AddressSanitizer reserves far more address space than any cap allows.
#if defined(__SANITIZE_ADDRESS__)
#define TEXTFILE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEXTFILE_TEST_UNDER_ASAN 1
#endif
#endif
#ifndef TEXTFILE_TEST_UNDER_ASAN
// Without the memory for a file the reader says so and fails; the program is
// not aborted by an uncaught std::bad_alloc. Run in a child process whose
// address space is capped a little above what it already uses.
TEST(TextFileLimits, TooLittleMemoryIsAMessageNotAnAbort) {
  TempDir dir;
  const std::string path = dir.file("big.txt");
  {
    // Written in pieces, so that this process never held the whole text; larger
    // than the address space a malloc arena keeps in reserve.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string piece(1 << 16, 'a');
    for (int i = 0; i < 1600; ++i) std::fwrite(piece.data(), 1, piece.size(), f);
    std::fclose(f);
  }
  const std::string err_path = dir.file("err.txt");
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::FILE* err = std::freopen(err_path.c_str(), "w", stderr);
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!err || !statm || std::fscanf(statm, "%ld", &pages) != 1) ::_exit(3);
    std::fclose(statm);
    struct rlimit cap;
    cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (16 << 20);
    if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(3);
    TextFile file;
    const bool ok = file.open(path);
    std::fflush(stderr);
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(testutil::tells(testutil::read_file(err_path),
                              {path + ":", "not enough memory", "104857600 bytes"}));
}
#endif
