// Small pieces the benchmark programs share: a stopwatch reading and writing
// a generated input file.
#ifndef BENCHMARKS_BENCH_UTIL_H
#define BENCHMARKS_BENCH_UTIL_H

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchutil {

// Seconds from start until now.
inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes text to path; a benchmark without its inputs cannot go on, so a
// failure ends the program with a message.
inline void write(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  std::fclose(f);
}

}  // namespace benchutil

#endif
