// The calling step of one chromosome: the parameter file, one decode per
// share row, and the lines of the CNV output file, with the markers' names
// and positions from the marker map.
#ifndef TRELVO_FAMILYCALLER_H
#define TRELVO_FAMILYCALLER_H

#include <cstdio>
#include <string>
#include <vector>

#include "CallsOutput.h"
#include "MarkerMapView.h"
#include "Matrix.h"
#include "Vector.h"
#include "XModel.h"

// The model's settings of a run, as the calling step, the boundary
// refinement and the checks take them.
struct ModelSettings {
  int baf_max = 0;
  int all_states = 0;
  double PI = 0.001;
  double lam = 8;
  std::string para_path;
};

// The parameter file read and checked: LRR means and spreads of copy
// numbers 0..4, BAF spreads.
struct CallingParameters {
  Vector<double> lrr_means, lrr_sds, baf_sds;
};

class FamilyCaller {
 public:
  // The map and the output must outlive the caller.
  FamilyCaller(const MarkerMapView& map, CallsOutput& output) : map_(map), output_(output) {}

  // Decodes every share row of one chromosome and writes its CNV lines.
  // Returns 0, or 1 when a share row outside the model had to be skipped, or
  // kCallingStopped after a message when the parameter file is unusable or
  // the output cannot be written (the run cannot go on). row_models: as for
  // CallShareRows.
  int CNVCalling_LASSO(Matrix<double>& family_lrr, Matrix<double>& family_baf,
                       Vector<double>& pfb, int baf_max, int all_states, Matrix<int> share_rows,
                       double PI, double lam, const std::string& para_path, int chromosome,
                       const std::string& out_path,
                       const std::vector<XModel>* row_models = nullptr);
  // Its parts, run in this order for each chromosome; the driver runs the
  // decoding of many share rows side by side.
  // 0, or kCallingStopped after the message of a file that cannot be used
  // ("Can't open ..." on the standard output stream for one that cannot be
  // read); the caller then ends the run.
  static int ReadCallingParameters(const std::string& para_path, CallingParameters& parameters);
  // Markers of the chromosome that the matrices, frequencies and map cover.
  int CallableMarkers(const Matrix<double>& family_lrr, const Matrix<double>& family_baf,
                      const Vector<double>& pfb, int chromosome) const;
  // Decodes share rows first_row .. end_row-1 and appends their CNV lines to
  // lines; a row outside the model is named in log and skipped, and makes
  // the result 1. row_models: nullptr for the autosomal model throughout,
  // else one XModel per row of share_rows (by row index), each row decoded
  // with its own; the lines then carry absolute copy numbers and, on X, the
  // father's haplotype 2 as 0. Chromosome X (23) is called when the map
  // holds it.
  int CallShareRows(const Matrix<double>& family_lrr, const Matrix<double>& family_baf,
                    const Vector<double>& pfb, int baf_max, int all_states,
                    const Matrix<int>& share_rows, int first_row, int end_row,
                    const CallingParameters& parameters, double PI, double lam, int chromosome,
                    int markers, std::string& lines, std::FILE* log,
                    const std::vector<XModel>* row_models = nullptr) const;

  CallsOutput& output() { return output_; }

 private:
  // Appends the CNV line of one segment of share row j.
  void AppendCallLine(const long long* segment, int width, const Matrix<int>& share_rows, int j,
                      int chromosome, std::string& lines) const;

  const MarkerMapView& map_;
  CallsOutput& output_;
};

#endif
