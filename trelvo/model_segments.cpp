// CNV segments of a decoded path: runs of markers that carry one abnormal
// joint state, with the members' copy numbers and a confidence score summed
// from the marker confidence.
//
// The scan starts at F, whose predecessor counts as all-normal. Entering a
// state costs nothing at a share row's first marker, so a CNV that spans the
// row's start (share boundaries often fall inside deletions) or begins a few
// markers into it is decoded as abnormal from F, and it must be reported.
// The same free start lets tied states win at F where the data say nothing
// (a member without data, a flat emission model), so a run that is abnormal
// from F is kept only when the data favour it: a positive confidence score.
// A segment ends at the marker before the next change of state, or at E;
// segments of fewer than three markers are dropped.
//
// On X the normal state is (1, 0, 1, 1) with every de novo digit 2, each
// member's copy number is written as it is (a son's from the mother's
// haplotype and his de novo digit alone), and a segment in which every
// member is at its normal copy number (the father and sons 1, the mother
// and daughters 2) is no call and is not retained.
#include <cmath>
#include <limits>
#include <vector>

#include "FamilyModel.h"

namespace {

// truncate(100000 x confidence) toward zero. A confidence that is not a
// number contributes nothing, and values beyond +-1e12 (far above any
// likelihood ratio the model can produce) are clamped, so the conversion is
// always defined.
long long contribution(double confidence) {
  double scaled = 100000 * confidence;
  if (std::isnan(scaled)) return 0;
  if (scaled > 1e12) return 1000000000000LL;
  if (scaled < -1e12) return -1000000000000LL;
  return static_cast<long long>(scaled);
}

long long saturating_add(long long a, long long b) {
  const long long hi = std::numeric_limits<long long>::max();
  const long long lo = std::numeric_limits<long long>::min();
  if (b > 0 && a > hi - b) return hi;
  if (b < 0 && a < lo - b) return lo;
  return a + b;
}

// A share row the path and confidence can be read for: its first and last
// marker within them and every label 0 to 3.
bool usable(const Vector<int>& share_row, const Matrix<int>& path, const Vector<double>& confidence,
            int a) {
  if (share_row.size() < 2) return false;
  const int first = share_row[0], last = share_row[1];
  if (first < 0 || first > last || path.num_rows() <= last || path.num_cols() < a ||
      confidence.size() <= last)
    return false;
  for (int i = 2; i < share_row.size(); ++i)
    if (share_row[i] < 0 || share_row[i] > 3) return false;
  return true;
}

// Starts the segment row at marker t of path row `row`: its first marker, the
// joint state, the parents' copy numbers and each child's (its de novo copy
// number, or the copies of the founder haplotypes it carries).
void open_segment(std::vector<long long>& open_row, const int* row, const Vector<int>& share_row,
                  int t, int children, int a) {
  open_row[0] = t;
  for (int c = 0; c < a; ++c) open_row[2 + c] = row[c];
  open_row[a + 2] = row[0] + row[1];
  open_row[a + 3] = row[2] + row[3];
  for (int u = 0; u < children; ++u) {
    const int denovo = row[4 + u];
    open_row[a + 4 + u] = denovo != 2 ? denovo : row[share_row[2 * u + 2]] + row[share_row[2 * u + 3]];
  }
}

// The copy numbers of an X segment row: h[a] + h[b] + d - 2 for a child, so
// that a son's normal copy number is 1.
void absolute_copy_numbers(std::vector<long long>& open_row, const int* row,
                           const Vector<int>& share_row, int children, int a) {
  for (int u = 0; u < children; ++u)
    open_row[a + 4 + u] = row[share_row[2 * u + 2]] + row[share_row[2 * u + 3]] + row[4 + u] - 2;
}

// Whether an X segment row leaves every member at its normal copy number.
bool all_normal_x(const long long* segment, int children, int a, const XModel& x) {
  if (segment[a + 2] != 1 || segment[a + 3] != 2) return false;
  for (int u = 0; u < children; ++u)
    if (segment[a + 4 + u] != (x.child_male[static_cast<size_t>(u)] ? 1 : 2)) return false;
  return true;
}

Matrix<long long> as_matrix(const std::vector<long long>& table, int rows, int width) {
  Matrix<long long> segments(rows, width, 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < width; ++c) segments[r][c] = table[static_cast<size_t>(r) * width + c];
  return segments;
}

}  // namespace

Matrix<long long> SaveCNVSegments(const Vector<int>& share_row, const Matrix<int>& path,
                                  const Vector<double>& confidence, const std::string&,
                                  const XModel* x) {
  const int children = share_row.size() >= 2 ? share_row.size() / 2 - 1 : 0;
  const int a = children + 4;      // columns of a path row
  const int width = 2 * a + 1;     // columns of a segment row
  const int score = 2 * a;         // confidence column
  Matrix<long long> none(1, width, -1000);
  if (!usable(share_row, path, confidence, a)) return none;
  const bool x_row = x != nullptr && x->x;
  if (x_row && static_cast<int>(x->child_male.size()) != children) return none;
  const int first = share_row[0], last = share_row[1];
  const int normal_h[4] = {1, x_row ? 0 : 1, 1, 1};

  auto abnormal = [&](int t) {
    const int* row = path[t];
    for (int i = 0; i < 4; ++i)
      if (row[i] != normal_h[i]) return true;
    for (int u = 0; u < children; ++u)
      if (row[4 + u] != 2) return true;
    return false;
  };
  auto changed = [&](int t) {
    if (t == first) return abnormal(t);
    const int* row = path[t];
    const int* before = path[t - 1];
    for (int c = 0; c < a; ++c)
      if (row[c] != before[c]) return true;
    return false;
  };

  // Retained rows grow as needed; `open_row` is the row being built.
  std::vector<long long> table;
  std::vector<long long> open_row(width, 0);
  int retained = 0;
  bool open = false;
  bool opened_at_first = false;
  int t = first;
  while (t <= last) {
    const bool is_abnormal = abnormal(t);
    const bool is_changed = changed(t);
    int next = t + 1;
    if (!open && is_abnormal && is_changed) {
      open_segment(open_row, path[t], share_row, t, children, a);
      if (x_row) absolute_copy_numbers(open_row, path[t], share_row, children, a);
      open_row[score] = saturating_add(open_row[score], contribution(confidence[t]));
      open = true;
      opened_at_first = t == first;
    } else if (open && (is_changed || t == last)) {
      open_row[1] = t - 1;
      if (t == last) {
        open_row[1] = t;
        open_row[score] = saturating_add(open_row[score], contribution(confidence[t]));
      }
      open = false;
      if (open_row[1] - open_row[0] > 1 && (!opened_at_first || open_row[score] > 0)) {
        if (!x_row || !all_normal_x(open_row.data(), children, a, *x)) {
          table.insert(table.end(), open_row.begin(), open_row.end());
          ++retained;
        }
        open_row.assign(width, 0);
        next = t - 1;
      } else {
        open_row[score] = 0;  // the row is reused by the next segment
        next = t;
      }
    }
    if (open && is_abnormal && !is_changed)
      open_row[score] = saturating_add(open_row[score], contribution(confidence[t]));
    t = next;
  }

  return retained == 0 ? none : as_matrix(table, retained, width);
}
