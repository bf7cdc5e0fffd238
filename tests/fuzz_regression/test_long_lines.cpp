// A share list line of tens of megabytes: orvane converts it with memory
// bounded by a small multiple of the input. (The words of a line were each
// kept as a view of 16 bytes, twice over, so a 300 MB line of one-digit labels
// needed more than 4 GB.)
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "Process.h"
#include "test_util.h"

#if defined(__SANITIZE_ADDRESS__)
#define LONG_LINE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LONG_LINE_TEST_UNDER_ASAN 1
#endif
#endif

#if defined(ORVANE_BIN) && !defined(LONG_LINE_TEST_UNDER_ASAN)
TEST(LongLines, OrvaneConvertsAHugeShareLineInBoundedMemory) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("map.txt"), "rs1 1 100 0.5\nrs2 1 200 0.5\nrs3 1 300 0.5\n");
  const long pairs = 10L << 20;  // 40 MiB of labels
  {
    std::FILE* f = std::fopen(dir.file("share.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("1 rs1 rs3", f);
    const std::string block = [] {
      std::string b;
      for (int i = 0; i < 1024; ++i) b += " 1 3";
      return b;
    }();
    for (long i = 0; i < pairs / 1024; ++i) std::fwrite(block.data(), 1, block.size(), f);
    std::fputs("\n", f);
    std::fclose(f);
  }
  const long input_kib = (pairs * 4) >> 10;
  process::Command command;
  command.program = ORVANE_BIN;
  command.args = {"-map", "map.txt", "-sha", "share.txt", "-out", "index.txt"};
  command.cwd = dir.path();
  command.error_file = "/dev/null";
  pid_t pid = 0;
  std::string problem;
  ASSERT_TRUE(process::start(command, &pid, &problem)) << problem;
  struct rusage usage;
  EXPECT_EQ(process::wait(pid, &usage).status, 0);
  // The text read, the text written, and room for the program itself.
  EXPECT_LT(usage.ru_maxrss, 3 * input_kib + 32 * 1024) << "peak " << usage.ru_maxrss << " KiB";
  std::FILE* index = std::fopen(dir.file("index.txt").c_str(), "rb");
  ASSERT_NE(index, nullptr);
  char head[16] = {0};
  ASSERT_EQ(std::fread(head, 1, 12, index), 12u);
  std::fclose(index);
  EXPECT_EQ(std::string(head), "1 1 3 1 3 1 ");
}
#endif
