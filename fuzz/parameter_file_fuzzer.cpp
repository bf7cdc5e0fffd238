// The parameter file (LRR means, LRR standard deviations, BAF spreads) as
// the calling step reads it, on a small fixed family.
//
// Checks: the calling step stops exactly when the file cannot give three rows
// of five values with finite means rising with copy number and positive
// finite spreads (the fifth BAF spread unused); otherwise it calls, and every CNV line it writes lies
// within the chromosome's markers and holds whole numbers only (a score that
// is not a number or out of range must never be printed).
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "CallingFamily.h"
#include "FamilyCaller.h"
#include "FamilyModel.h"
#include "FuzzInput.h"
#include "MatrixFile.h"

namespace {

bool usable(const Matrix<double>& p) {
  if (p.num_cols() < 5 || p.num_rows() < 3) return false;
  for (int r = 0; r < 3; ++r)
    for (int v = 0; v < (r == 2 ? 4 : 5); ++v) {
      const double x = p[r][v];
      if (!std::isfinite(x) || (r > 0 && !(x > 0)) || (r == 0 && v > 0 && !(x > p[0][v - 1])))
        return false;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile params("params");
  static const std::string out = fuzz::scratch_folder() + "/calls.txt";
  const std::string& path = params.set(std::string_view(reinterpret_cast<const char*>(data), size));
  Matrix<double> parameters;
  const bool readable = read_without_dim(parameters, path) == 0;
  const bool ok = readable && usable(parameters);

  CallsOutput output;
  FamilyCaller in(fuzz::calling_map(), output);
  fuzz::CallingFamily family(4);
  Matrix<int> rows(2, 10, 0);
  const int row_values[2][10] = {{1, 6, 1, 2, 3, 4, 1, 3, 2, 4}, {7, 12, 1, 2, 3, 4, 2, 3, 1, 4}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 10; ++c) rows[r][c] = row_values[r][c];
  const int status = in.CNVCalling_LASSO(family.lrr, family.baf, family.pfb, size % 2, (size / 2) % 2, rows,
                                         0.001, 8, path, 1, out);
  FUZZ_CHECK(status == (ok ? 0 : kCallingStopped));
  if (ok) fuzz::check_call_lines(fuzz::read_whole(out));
  return 0;
}
