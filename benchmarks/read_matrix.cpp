// Times read_without_dim on a 600 000-row, 5-column real-valued file, the
// size of one sample's worth of values.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "Matrix.h"
#include "MatrixFile.h"
#include "bench_util.h"

// Generates a text matrix in a temporary file, reads it back five times into one reused Matrix,
// then prints the fastest read beside the dimensions that matrix reports.
int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 600000;
  std::string path = "/tmp/bench_read_matrix.txt";
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    // The fixed seed makes repeated runs with the same row count time the same values.
    std::mt19937 rng(7);
    std::normal_distribution<double> lrr(0.0, 0.2);
    for (int i = 0; i < rows; ++i)
      std::fprintf(f, "%g %g %g %g %g\n", lrr(rng), lrr(rng), lrr(rng), lrr(rng), lrr(rng));
    // Closing flushes the buffered rows, so the reads below find the whole file.
    std::fclose(f);
  }
  const int repeats = 5;
  double best = 1e9;
  Matrix<double> m;
  for (int r = 0; r < repeats; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    read_without_dim(m, path);
    const double s = benchutil::seconds_since(t0);
    // Keeps the minimum, which is least disturbed by other load or a cold file cache.
    if (s < best) best = s;
  }
  std::printf("read_without_dim: %d rows x %d columns, best of %d: %.3f s\n", m.num_rows(),
              m.num_cols(), repeats, best);
  std::remove(path.c_str());
  return 0;
}
