// The share index file as trelvo reads it (a matrix of integers: chromosome,
// first and last marker, two labels per member) and the calling step on a
// small fixed family, so that a hostile row reaches the model's own checks.
//
// Checks: a file of the wrong width stops before calling, as the driver
// does; the calling step returns 1 exactly when a row of chromosome 1 has a
// problem ShareRowProblem names, 0 otherwise; every CNV line written lies
// within the chromosome's markers (see CallingFamily.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "CallingFamily.h"
#include "FamilyCaller.h"
#include "FamilyModel.h"
#include "FuzzInput.h"
#include "MatrixFile.h"

namespace {

const char* kParameters = "-2 -0.5 0 0.3 0.6\n0.5 0.2 0.15 0.2 0.25\n0.03 0.05 0.04 0.06 0\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("index"), params("params");
  static const std::string out = fuzz::scratch_folder() + "/calls.txt";
  static const bool params_written = (params.set(kParameters), true);
  (void)params_written;

  Matrix<int> share;
  if (read_without_dim(share, input.set(std::string_view(reinterpret_cast<const char*>(data), size))) != 0)
    return 0;
  const int width = share.num_cols();
  const int members = width / 2 - 1;
  // The driver stops on these widths before any sample is loaded; families of
  // more than three children cost more time per input than they find.
  if (width < 5 || width % 2 == 0 || members < 2 || members - 2 > 3) return 0;
  if (share.num_rows() > 64) return 0;

  int rows = 0;
  for (int r = 0; r < share.num_rows(); ++r) rows += share[r][0] == 1;
  Matrix<int> share_rows(rows, width - 1, 0);
  rows = 0;
  for (int r = 0; r < share.num_rows(); ++r) {
    if (share[r][0] != 1) continue;
    for (int j = 1; j < width; ++j) share_rows[rows][j - 1] = share[r][j];
    ++rows;
  }
  bool any_problem = false;
  for (int j = 0; j < rows; ++j)
    any_problem = any_problem || !ShareRowProblem(share_rows, j, members, fuzz::kFamilyMarkers).empty();

  CallsOutput output;
  FamilyCaller in(fuzz::calling_map(), output);
  fuzz::CallingFamily family(members);
  const int status = in.CNVCalling_LASSO(family.lrr, family.baf, family.pfb, size % 2, (size / 2) % 2,
                                         share_rows, 0.001, 8, params.path(), 1, out);
  FUZZ_CHECK(status == (any_problem ? 1 : 0));
  fuzz::check_call_lines(fuzz::read_whole(out));
  return 0;
}
