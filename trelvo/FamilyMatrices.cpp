#include "FamilyMatrices.h"

#include <string>
#include <utility>

#include "ChromosomeX.h"
#include "FileList.h"
#include "MatrixFile.h"
#include "OrderedTasks.h"
#include "RunInputs.h"

void FamilyMatrices::SizeFamilyMatrices(const Vector<int>& chr_marker_num, int members, int threads) {
  // Rows whose markers or labels lie outside the design are reported and
  // skipped by the calling step, and make the run end with status 1.
  run_in_order(
      2 * kChromosomeX, threads,
      [&](int i, int) {
        const int c = i / 2 + 1;
        (i % 2 == 0 ? FamilyLRR[c] : FamilyBAF[c]).resize(chr_marker_num[c], members, -1000.0);
      },
      [](int) { return true; });
}

void FamilyMatrices::PlaceMember(int column, const Vector<double>& lrr, const Vector<double>& baf,
                                 const Vector<int>& chr_start, int chromosome) {
  for (int c = 1; c <= kChromosomeX; ++c) {
    if (!ChromosomeInRun(chromosome, c)) continue;
    Matrix<double>& family_lrr = FamilyLRR[c];
    Matrix<double>& family_baf = FamilyBAF[c];
    for (int g = chr_start[c]; g < chr_start[c + 1]; ++g) {
      family_lrr[g - chr_start[c]][column] = lrr[g];
      family_baf[g - chr_start[c]][column] = baf[g];
    }
  }
}

int FamilyMatrices::WriteRawMatrices(const std::string& filelist_path, int c, std::FILE* log) const {
  const int markers = FamilyLRR[c].num_rows();
  // Named from the file list's own name, so that a list given with a folder
  // (lists/fam1.txt) still puts them in the working directory.
  const std::string tail = base_name(filelist_path) + ".Chr." + std::to_string(c) + ".txt";
  const std::string lrr_file = "Family_LRR.Raw." + tail;
  const std::string baf_file = "Family_BAF.Raw." + tail;
  int result = 0;
  for (const auto& [matrix, file] : {std::make_pair(&FamilyLRR[c], &lrr_file),
                                     std::make_pair(&FamilyBAF[c], &baf_file)}) {
    // All columns are kept (and written without a copy) unless the subject
    // range ends early.
    const int status = LoadedMembers == matrix->num_cols()
                           ? save_no_dim(*matrix, *file)
                           : save_no_dim(SubMatrix(*matrix, 0, markers - 1, 0, LoadedMembers - 1), *file);
    if (status != 0) {
      std::fprintf(log, "\nRaw family matrix file %s could not be written.\n", file->c_str());
      result = 1;
    }
  }
  return result;
}
