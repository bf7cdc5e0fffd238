/*
 * Hands run_program small main functions that return or throw, and checks that a plain return
 * value passes through unchanged while an exception becomes status 1 and a message on stderr.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "ProgramMain.h"

namespace {

int returns_three(int, char**) { return 3; }
int exhausts_memory(int, char**) { throw std::bad_alloc(); }
int throws_length(int, char**) { throw std::length_error("vector::reserve"); }

}  // namespace

TEST(ProgramMain, ExceptionsEndTheRunWithAMessageAndStatus1) {
  struct Case {
    int (*main_function)(int, char**);
    int status;
    std::string message;
  };
  const Case cases[] = {
      {returns_three, 3, ""},
      {exhausts_memory, 1, "\norvane: out of memory; the run stops."},
      {throws_length, 1, "\norvane: the run stops: vector::reserve\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    // The three functions ignore their arguments, so 0 and nullptr will do.
    EXPECT_EQ(run_program("orvane", c.main_function, 0, nullptr), c.status);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.substr(0, c.message.size()), c.message);
  }
}
