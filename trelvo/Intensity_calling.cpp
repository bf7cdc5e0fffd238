// Calling the CNVs of one family on one chromosome: the parameter file, the
// path weights, one decode per share row, and the lines of the CNV output
// file. The first call of a run empties the output file, later calls append,
// so the file ends up with the chromosomes in the order they were called.
#include <cmath>
#include <cstdio>
#include <string>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "Intensity.h"
#include "MatrixFile.h"

namespace {

// The run cannot go on without its parameters or output: says why and gives
// the status that tells the driver to stop.
int fail(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "\n%s\n", message.c_str());
  return kCallingStopped;
}

void append_number(std::string& out, long long value) {
  char buffer[32];
  int n = std::snprintf(buffer, sizeof buffer, "%lld", value);
  out.append(buffer, n);
}

}  // namespace

int Intensity::CNVCalling_LASSO(Matrix<double>& family_lrr, Matrix<double>& family_baf,
                                Vector<double>& pfb, int baf_max, int all_states,
                                Matrix<int> share_rows, double PI, double lam,
                                const std::string& para_path, int chromosome,
                                const std::string& out_path) {
  // Rows: LRR means, LRR standard deviations (copy numbers 0..4), BAF
  // spreads (homozygous, 1/2, 1/3 and 2/3, 1/4 and 3/4). Read again for every
  // chromosome, as the file may be shared by several runs.
  Matrix<double> parameters;
  if (read_without_dim(parameters, para_path) != 0) return kCallingStopped;
  if (parameters.num_cols() < 5)
    return fail("Parameter file " + para_path + ": rows of " + std::to_string(parameters.num_cols()) +
         " values; the LRR means and LRR standard deviations need 5 values each (copy numbers 0 "
         "to 4) and the BAF spreads at least 4.");
  if (parameters.num_rows() < 3)
    return fail("Parameter file " + para_path + ": " + std::to_string(parameters.num_rows()) +
         " complete row(s) of " + std::to_string(parameters.num_cols()) +
         " values; three are needed (LRR means, LRR standard deviations, BAF spreads).");
  // A spread that is zero, negative or not a number (or a mean that is not
  // a number) turns every emission cost into a value that is not a number,
  // and the decoder would then silently call nothing.
  static const char* const kRowNames[3] = {"LRR mean", "LRR standard deviation", "BAF spread"};
  for (int r = 0; r < 3; ++r) {
    const int used = r == 2 ? 4 : 5;  // the fifth BAF spread is not used
    for (int v = 0; v < used; ++v) {
      const double value = parameters[r][v];
      const bool ok = r == 0 ? std::isfinite(value) : std::isfinite(value) && value > 0;
      if (!ok) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", value);
        return fail("Parameter file " + para_path + ": row " + std::to_string(r + 1) + ", value " +
             std::to_string(v + 1) + ": " + kRowNames[r] + " " + text + " is not " +
             (r == 0 ? "a finite number." : "a positive finite number."));
      }
    }
  }
  const Vector<double> lrr_means = parameters.getRow(0);
  const Vector<double> lrr_sds = parameters.getRow(1);
  const Vector<double> baf_sds = parameters.getRow(2);
  const Vector<double> weights = PathWeights(lam);

  std::FILE* out = std::fopen(out_path.c_str(), OutputStarted ? "a" : "w");
  if (!out) return fail("CNV output file " + out_path + " could not be opened for writing.");
  OutputStarted = true;

  const bool known_chromosome = chromosome >= 1 && chromosome <= 22;
  int markers = family_lrr.num_rows();
  if (family_baf.num_rows() < markers) markers = family_baf.num_rows();
  if (pfb.size() < markers) markers = pfb.size();
  if (known_chromosome) {
    if (MarkerName[chromosome].size() < markers) markers = MarkerName[chromosome].size();
    if (MarkerPos[chromosome].size() < markers) markers = MarkerPos[chromosome].size();
  }
  const int members =
      family_lrr.num_cols() == family_baf.num_cols() ? family_lrr.num_cols() : -1;

  FamilyDecoder decoder(weights, lrr_means, lrr_sds, baf_sds, PI, baf_max, all_states);
  Matrix<int> path;
  Vector<double> confidence;
  std::string lines;
  bool skipped = false;
  for (int j = 0; j < share_rows.num_rows(); ++j) {
    std::string problem;
    if (!known_chromosome)
      problem = "the chromosome is not one of 1 to 22";
    else if (members < 0)
      problem = "the family LRR and BAF matrices have different member counts";
    else
      problem = ShareRowProblem(share_rows, j, members, markers);
    if (problem.empty() && !decoder.ready()) problem = "the model parameters are incomplete";
    if (!problem.empty()) {
      std::fprintf(stderr, "\nChromosome %d, share row %d (markers %d to %d): %s; the row is skipped.\n",
                   chromosome, j + 1, share_rows.num_cols() > 0 ? share_rows[j][0] : 0,
                   share_rows.num_cols() > 1 ? share_rows[j][1] : 0, problem.c_str());
      skipped = true;
      continue;
    }

    const Vector<int> row = ZeroBasedShareRow(share_rows, j);
    decoder.decode(row, family_baf, family_lrr, pfb, path, confidence);
    const Matrix<long long> segments = SaveCNVSegments(row, path, confidence, "CNVOUT_SEG.txt");

    const int width = segments.num_cols();
    for (int s = 0; s < segments.num_rows(); ++s) {
      const long long* seg = segments[s];
      if (seg[0] < 0 || seg[1] - seg[0] <= 1) continue;
      const int first = static_cast<int>(seg[0]), last = static_cast<int>(seg[1]);
      const long long start = MarkerPos[chromosome][first];
      const long long end = MarkerPos[chromosome][last];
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
      lines += MarkerName[chromosome][first];
      lines += '\t';
      lines += MarkerName[chromosome][last];
      lines += '\t';
      for (int c = 2; c < share_rows.num_cols(); ++c) {
        lines += ' ';
        append_number(lines, share_rows[j][c]);
      }
      for (int c = 2; c < width; ++c) {
        lines += '\t';
        append_number(lines, seg[c]);
      }
      lines += '\n';
    }
  }

  const bool written = std::fwrite(lines.data(), 1, lines.size(), out) == lines.size();
  if (std::fclose(out) != 0 || !written)
    return fail("CNV output file " + out_path + " could not be written.");
  // A skipped share row leaves part of the chromosome uncalled: the lines of
  // the other rows stand, and the caller learns that the run is incomplete.
  return skipped ? 1 : 0;
}
