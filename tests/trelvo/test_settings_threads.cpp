// The -threads option: how many threads the run uses, and that the number
// appears in none of the texts that report the settings (a run's messages
// are the same for any number of threads).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OrderedTasks.h"
#include "Trelvo_Settings.h"

namespace {

struct ThreadsCase {
  std::vector<std::string> extra;
  int threads;  // after the defaults and clamps
};

TEST(ThreadsOption, ValueDefaultAndClamp) {
  const std::vector<ThreadsCase> cases = {
      {{}, 1}, {{"-threads", "4"}, 4}, {{"-threads", "0"}, 0}, {{"-threads", "-3"}, 1},
      {{"-threads", "abc"}, 0}, {{"-threads", "2", "-lam", "5"}, 2},
  };
  for (const ThreadsCase& c : cases) {
    std::vector<std::string> args = {"-share", "s", "-filelist", "f", "-outfile", "o"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    std::vector<const char*> argv = {"trelvo"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    TrelvoSettings s;
    ASSERT_TRUE(parse_trelvo_command(static_cast<int>(argv.size()), argv.data(), s));
    complete_trelvo_settings(s);
    EXPECT_EQ(s.threads, c.threads) << args.size();
    TrelvoSettings plain;
    const char* base[] = {"trelvo", "-share", "s", "-filelist", "f", "-outfile", "o"};
    ASSERT_TRUE(parse_trelvo_command(7, base, plain));
    complete_trelvo_settings(plain);
    if (c.extra.size() == 2) {
      EXPECT_EQ(settings_line(s), settings_line(plain));
      EXPECT_EQ(chromosome_line(s), chromosome_line(plain));
    }
  }
  // Without its value the option leaves the command line unusable.
  const char* last[] = {"trelvo", "-share", "s", "-filelist", "f", "-outfile", "o", "-threads"};
  TrelvoSettings s;
  EXPECT_FALSE(parse_trelvo_command(8, last, s));
  EXPECT_EQ(s.option_without_value, "-threads");
}

TEST(ThreadsOption, ZeroMeansEveryCore) {
  EXPECT_GE(thread_count(0), 1);
  EXPECT_EQ(thread_count(1), 1);
  EXPECT_EQ(thread_count(6), 6);
  EXPECT_EQ(thread_count(-2), 1);
}

// Work runs in any order on the threads; its results come back in order.
TEST(ThreadsOption, TasksComeBackInOrder) {
  for (int threads : {1, 2, 5}) {
    std::vector<int> values(40, 0);
    std::vector<int> seen;
    run_in_order(
        40, threads, [&](int i, int slot) { values[i] = i * i + (slot >= 0 && slot < threads ? 0 : 1000); },
        [&](int i) {
          seen.push_back(values[i]);
          return i < 29;  // stop after task 29
        });
    ASSERT_EQ(seen.size(), 30u) << threads;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(seen[i], i * i) << threads;
  }
}

}  // namespace
