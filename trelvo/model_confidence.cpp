// Marker confidence: how much better the decoded copy numbers of all family
// members explain a marker than each member's normal copy number (2 for
// everybody on an autosome; on X 1 for the father and sons), as the sum of
// their log-likelihood ratios. Prior terms and change penalties of the
// decoder do not enter.
#include "FamilyModel.h"
#include "FamilyModel_engine.h"

namespace {

// value, the sum of the members' costs at their normal copy numbers, less
// their costs at the decoded ones (a row not of the model leaves them out).
double less_decoded(double value, const double* lrr_cost, const double* baf_cost, const int* path_row,
                    const int* labels, int children) {
  const int father = path_row[0] + path_row[1];
  const int mother = path_row[2] + path_row[3];
  if (father >= 0 && father <= 4 && mother >= 0 && mother <= 4) {
    value -= lrr_cost[father] + lrr_cost[5 + mother];
    value -= baf_cost[father] + baf_cost[5 + mother];
  }
  for (int s = 0; s < children; ++s) {
    const int a = labels[2 * s], b = labels[2 * s + 1];
    if (a < 0 || a > 3 || b < 0 || b > 3) continue;
    const int cn = path_row[a] + path_row[b] + path_row[4 + s] - 2;
    if (cn < 0 || cn > 4) continue;  // not a joint state of the model
    value -= baf_cost[5 * (s + 2) + cn] + lrr_cost[5 * (s + 2) + cn];
  }
  return value;
}

}  // namespace

double MarkerConfidence(const double* lrr_cost, const double* baf_cost, const int* path_row,
                        const int* labels, int children, const XModel* x) {
  const int members = children + 2;
  double value = 0;
  if (x != nullptr && x->x && static_cast<int>(x->child_male.size()) == children) {
    // On X the father and sons against copy number 1.
    for (int i = 0; i < members; ++i) {
      const bool male = i == 0 || (i >= 2 && x->child_male[static_cast<size_t>(i - 2)]);
      const int normal = male ? 1 : 2;
      value += lrr_cost[5 * i + normal] + baf_cost[5 * i + normal];
    }
  } else {
    // The costs of copy number 2 are 0 by construction; they are summed all
    // the same so that a cost that is not a number shows in the result.
    for (int i = 0; i < members; ++i) value += lrr_cost[5 * i + 2] + baf_cost[5 * i + 2];
  }
  return less_decoded(value, lrr_cost, baf_cost, path_row, labels, children);
}

Vector<double> ComputeConfidenceScoreDenovoCNV(
    const Vector<int>& share_row, const Matrix<double>& baf, const Matrix<double>& lrr,
    const Vector<double>& lrr_means, const Vector<double>& lrr_sds,
    const Vector<double>& baf_sds, double pi, const Vector<double>& pfb,
    const Matrix<int>& path, int baf_max, const XModel* x) {
  if (share_row.size() < 2) return Vector<double>();
  const int first = share_row[0], last = share_row[1];
  const int children = share_row.size() / 2 - 1;
  const int m = children + 2;
  EmissionModel model;
  if (children < 0 || first < 0 || first > last || lrr.num_rows() <= last ||
      baf.num_rows() <= last || lrr.num_cols() < m || baf.num_cols() < m || pfb.size() <= last ||
      path.num_rows() <= last || path.num_cols() < children + 4 ||
      !model.init(lrr_means, lrr_sds, baf_sds, pi, 0.0001) ||
      (x != nullptr && x->x && static_cast<int>(x->child_male.size()) != children))
    return Vector<double>();

  Vector<double> confidence(last + 1, 0.0);
  Vector<double> lrr_cost(5 * m, 0.0), baf_cost(5 * m, 0.0);
  std::vector<char> male;
  MaleXMembers(x, m, male);
  for (int t = first; t <= last; ++t) {
    model.family_x_costs(lrr[t], baf[t], m, baf_max, pfb[t], male, lrr_cost.data(), baf_cost.data());
    confidence[t] =
        MarkerConfidence(lrr_cost.data(), baf_cost.data(), path[t], share_row.data() + 2, children, x);
  }
  return confidence;
}
