// Calling the CNVs of one family on one chromosome: the parameter file, the
// path weights, one decode per share row, and the lines of the CNV output
// file. The first call of a run empties the output file, later calls append,
// so the file ends up with the chromosomes in the order they were called.
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

#include "ChromosomeX.h"
#include "FamilyCaller.h"
#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "MatrixFile.h"
#include "ParameterFile.h"

namespace {

// Chromosome slots of the marker map (slot 0 unused): chromosome X (23) is
// called once the map keeps it, and only with the share rows' X models (one
// per row, x false in the pseudo-autosomal regions).
constexpr int kMapSlots = static_cast<int>(std::extent<decltype(MarkerMapView::MarkerName)>::value);

bool in_map(int chromosome) {
  return chromosome >= 1 && chromosome < kMapSlots && chromosome <= kChromosomeX;
}

bool callable_chromosome(int chromosome, bool with_x_models) {
  return chromosome >= 1 && (chromosome <= kLastAutosome || with_x_models) && in_map(chromosome);
}

void append_number(std::string& out, long long value) {
  char buffer[32];
  int n = std::snprintf(buffer, sizeof buffer, "%lld", value);
  out.append(buffer, n);
}

}  // namespace

int FamilyCaller::ReadCallingParameters(const std::string& para_path, CallingParameters& result) {
  // Rows: LRR means, LRR standard deviations (copy numbers 0..4), BAF
  // spreads (homozygous, 1/2, 1/3 and 2/3, 1/4 and 3/4). Read again for every
  // chromosome, as the file may be shared by several runs.
  ModelParameters parameters;
  std::string problem;
  switch (read_parameter_file(para_path, parameters, problem)) {
    case ParameterFileStatus::Read: break;
    case ParameterFileStatus::Unreadable:
      std::printf("Can't open %s for reading.\n", para_path.c_str());
      std::fflush(stdout);
      return kCallingStopped;
    case ParameterFileStatus::Invalid: return StopCalling(problem);
  }
  result.lrr_means = parameters.lrr_means;
  result.lrr_sds = parameters.lrr_sds;
  result.baf_sds = parameters.baf_sds;
  return 0;
}

int FamilyCaller::CallableMarkers(const Matrix<double>& family_lrr, const Matrix<double>& family_baf,
                               const Vector<double>& pfb, int chromosome) const {
  int markers = family_lrr.num_rows();
  if (family_baf.num_rows() < markers) markers = family_baf.num_rows();
  if (pfb.size() < markers) markers = pfb.size();
  if (in_map(chromosome)) {
    if (map_.MarkerName[chromosome].size() < markers) markers = map_.MarkerName[chromosome].size();
    if (map_.MarkerPos[chromosome].size() < markers) markers = map_.MarkerPos[chromosome].size();
  }
  return markers;
}

void FamilyCaller::AppendCallLine(const long long* segment, int width, const Matrix<int>& share_rows,
                                  int j, int chromosome, std::string& lines) const {
  const int first = static_cast<int>(segment[0]), last = static_cast<int>(segment[1]);
  const long long start = map_.MarkerPos[chromosome][first];
  const long long end = map_.MarkerPos[chromosome][last];
  append_number(lines, chromosome);
  lines += '\t';
  append_number(lines, first + 1);
  lines += '\t';
  append_number(lines, last + 1);
  lines += '\t';
  append_number(lines, last - first + 1);
  lines += '\t';
  append_number(lines, start);
  lines += '\t';
  append_number(lines, end);
  lines += '\t';
  append_number(lines, end - start + 1);
  lines += '\t';
  lines += map_.MarkerName[chromosome][first];
  lines += '\t';
  lines += map_.MarkerName[chromosome][last];
  lines += '\t';
  for (int c = 2; c < share_rows.num_cols(); ++c) {
    lines += ' ';
    append_number(lines, share_rows[j][c]);
  }
  for (int c = 2; c < width; ++c) {
    lines += '\t';
    append_number(lines, segment[c]);
  }
  lines += '\n';
}

int FamilyCaller::CallShareRows(const Matrix<double>& family_lrr, const Matrix<double>& family_baf,
                                const Vector<double>& pfb, int baf_max, int all_states,
                                const Matrix<int>& share_rows, int first_row, int end_row,
                                const CallingParameters& parameters, double PI, double lam,
                                int chromosome, int markers, std::string& lines,
                                std::FILE* log, const std::vector<XModel>* row_models) const {
  const Vector<double> weights = PathWeights(lam);
  const bool known_chromosome = callable_chromosome(chromosome, row_models != nullptr);
  const bool models_fit =
      row_models == nullptr || static_cast<int>(row_models->size()) == share_rows.num_rows();
  const int members =
      family_lrr.num_cols() == family_baf.num_cols() ? family_lrr.num_cols() : -1;

  FamilyDecoder decoder(weights, parameters.lrr_means, parameters.lrr_sds, parameters.baf_sds, PI,
                        baf_max, all_states);
  Matrix<int> path;
  Vector<double> confidence;
  bool skipped = false;
  for (int j = first_row; j < end_row; ++j) {
    std::string problem;
    if (!known_chromosome)
      problem = "the chromosome is not one of 1 to 22";
    else if (members < 0)
      problem = "the family LRR and BAF matrices have different member counts";
    else if (!models_fit)
      problem = "the chromosome X models do not match the share rows (" +
                std::to_string(row_models->size()) + " models for " +
                std::to_string(share_rows.num_rows()) + " rows)";
    else
      problem = ShareRowProblem(share_rows, j, members, markers);
    const XModel* x =
        row_models != nullptr && models_fit ? &(*row_models)[static_cast<size_t>(j)] : nullptr;
    if (problem.empty() && x != nullptr && x->x) {
      // On X the father's X goes to every daughter and his Y to every son.
      const Vector<int> row = ZeroBasedShareRow(share_rows, j);
      const int child = XLabelMismatch(row, x);
      if (child < 0)
        problem = "the chromosome X model gives the sex of " + std::to_string(x->child_male.size()) +
                  " children, but the row has " + std::to_string(members - 2);
      else if (child > 0)
        problem = "the paternal label of child " + std::to_string(child) + " (a " +
                  (x->child_male[static_cast<size_t>(child - 1)] ? "son" : "daughter") +
                  ") does not match its sex on chromosome X";
    }
    if (problem.empty() && !decoder.ready()) problem = "the model parameters are incomplete";
    if (!problem.empty()) {
      std::fprintf(log, "\nChromosome %d, share row %d (markers %d to %d): %s; the row is skipped.\n",
                   chromosome, j + 1, share_rows.num_cols() > 0 ? share_rows[j][0] : 0,
                   share_rows.num_cols() > 1 ? share_rows[j][1] : 0, problem.c_str());
      skipped = true;
      continue;
    }

    const Vector<int> row = ZeroBasedShareRow(share_rows, j);
    decoder.decode(row, family_baf, family_lrr, pfb, path, confidence, x);
    const Matrix<long long> segments =
        SaveCNVSegments(row, path, confidence, "CNVOUT_SEG.txt", x);

    const int width = segments.num_cols();
    for (int s = 0; s < segments.num_rows(); ++s) {
      const long long* seg = segments[s];
      if (seg[0] < 0 || seg[1] - seg[0] <= 1) continue;
      AppendCallLine(seg, width, share_rows, j, chromosome, lines);
    }
  }

  // A skipped share row leaves part of the chromosome uncalled: the lines of
  // the other rows stand, and the caller learns that the run is incomplete.
  return skipped ? 1 : 0;
}

int FamilyCaller::CNVCalling_LASSO(Matrix<double>& family_lrr, Matrix<double>& family_baf,
                                   Vector<double>& pfb, int baf_max, int all_states,
                                   Matrix<int> share_rows, double PI, double lam,
                                   const std::string& para_path, int chromosome,
                                   const std::string& out_path,
                                   const std::vector<XModel>* row_models) {
  CallingParameters parameters;
  if (ReadCallingParameters(para_path, parameters) != 0) return kCallingStopped;
  std::FILE* out = output_.OpenCallsFile(out_path);
  if (!out) return kCallingStopped;
  std::string lines;
  const int result =
      CallShareRows(family_lrr, family_baf, pfb, baf_max, all_states, share_rows, 0,
                    share_rows.num_rows(), parameters, PI, lam, chromosome,
                    CallableMarkers(family_lrr, family_baf, pfb, chromosome), lines, stderr,
                    row_models);
  if (CallsOutput::CloseCallsFile(out, lines, out_path) != 0) return kCallingStopped;
  // Called on its own, each call's lines are final once written.
  if (output_.FinishOutput(out_path) != 0) return kCallingStopped;
  return result;
}
