// formats' parameter file reader.
//
// Checks: a file that reads gives three rows of at least five values, LRR
// means finite and rising with copy number, standard deviations and the four
// used BAF spreads positive and finite; it reads exactly when the plain matrix
// reader gives three such rows; a file that does not read says why.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "MatrixFile.h"
#include "ParameterFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("params");
  const std::string& path = input.set(std::string_view(reinterpret_cast<const char*>(data), size));
  ModelParameters p;
  std::string error;
  const ParameterFileStatus status = read_parameter_file(path, p, error);
  Matrix<double> m;
  const bool readable = read_without_dim(m, path) == 0;
  bool usable = readable && m.num_rows() >= 3 && m.num_cols() >= 5;
  for (int r = 0; usable && r < 3; ++r)
    for (int v = 0; usable && v < (r == 2 ? 4 : 5); ++v) {
      const double x = m[r][v];
      if (!std::isfinite(x) || (r > 0 && !(x > 0)) || (r == 0 && v > 0 && !(x > m[0][v - 1]))) usable = false;
    }
  if (status == ParameterFileStatus::Read) {
    FUZZ_CHECK(usable);
    FUZZ_CHECK(p.lrr_means.size() >= 5 && p.lrr_sds.size() >= 5 && p.baf_sds.size() >= 5);
  } else {
    FUZZ_CHECK(!usable);
    if (status == ParameterFileStatus::Invalid) FUZZ_CHECK(!error.empty());
  }
  return 0;
}
