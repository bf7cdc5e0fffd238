// The joint copy-number states of a family on one share segment and the
// steps allowed between them at adjacent markers.
//
// The candidate space is 81 x 5^n, but an admitted state either has an
// inherited CNV and no de novo event (one de novo index per haplotype state)
// or all founder haplotypes normal and at most max_denovo children with a de
// novo event. The list is therefore generated directly in the order of the
// full scan instead of testing all 81 x 5^n candidates, which would cost
// about 1.6e8 tests for nine children.
//
// On X (an XModel with x set) the father's haplotype 1 is his Y: only states
// with h1 = 0 are admitted, the normal haplotype state is (1, 0, 1, 1), the
// zero-and-two test looks at pairs of two X copies only (the mother's, and
// each daughter's), and a de novo digit is admitted only where it leaves the
// child's copy number within 0..4 (a son's normal copy number is 1).
#include <algorithm>
#include <cstdlib>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"

namespace {

const int kPow5[kMaxChildren + 1] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};
const int kNormalHaplotypes = 40;  // h = (1, 1, 1, 1)

void haplotype_digits(int j, int* h) {
  for (int x = 0; x < 4; ++x) {
    h[x] = j % 3;
    j /= 3;
  }
}

void denovo_digits(int k, int children, int* d) {
  for (int u = 0; u < children; ++u) {
    d[u] = k % 5;
    k /= 5;
  }
}

// Children (and their labels) of a zero-based share row; false when the row
// is not 2 + 2n entries with n <= kMaxChildren and labels 0..3.
bool share_row_children(const Vector<int>& share_row, int& children) {
  int length = share_row.size();
  if (length < 2 || length % 2 != 0) return false;
  children = length / 2 - 1;
  if (children > kMaxChildren) return false;
  for (int i = 2; i < length; ++i)
    if (share_row[i] < 0 || share_row[i] > 3) return false;
  return true;
}

// True for a model of X outside the pseudo-autosomal regions.
bool on_x(const XModel* x) { return x != nullptr && x->x; }

bool x_labels_fit(const Vector<int>& share_row, int children, const XModel& x) {
  return static_cast<int>(x.child_male.size()) == children && XLabelMismatch(share_row, &x) == 0;
}

// The zero-and-two test on X: the mother's pair and each daughter's.
bool passes_zero_and_two_x(const int* h, const Vector<int>& share_row, int children,
                           const XModel& x) {
  if (isZeroAndTwo(h[2], h[3])) return false;
  for (int u = 0; u < children; ++u)
    if (!x.child_male[static_cast<size_t>(u)] &&
        isZeroAndTwo(h[share_row[2 * u + 2]], h[share_row[2 * u + 3]]))
      return false;
  return true;
}

// Drops the de novo indices that would give a son copy number -1 (digit 0
// on his one normal copy).
void keep_x_denovo(int children, const XModel& x, std::vector<int>& denovo) {
  int d[kMaxChildren];
  size_t kept = 0;
  for (int k : denovo) {
    denovo_digits(k, children, d);
    bool fits = true;
    for (int u = 0; u < children; ++u)
      if (x.child_male[static_cast<size_t>(u)] && d[u] == 0) fits = false;
    if (fits) denovo[kept++] = k;
  }
  denovo.resize(kept);
}

// The parent and child tests that apply without the all-states flag.
bool passes_zero_and_two(const int* h, const Vector<int>& share_row, int children) {
  if (isZeroAndTwo(h[0], h[1]) || isZeroAndTwo(h[2], h[3])) return false;
  for (int u = 0; u < children; ++u)
    if (isZeroAndTwo(h[share_row[2 * u + 2]], h[share_row[2 * u + 3]])) return false;
  return true;
}

// De novo indices with at most max_denovo digits other than 2, ascending.
void admitted_denovo(int children, int max_denovo, std::vector<int>& out) {
  out.clear();
  const int normal = (kPow5[children] - 1) / 2;
  if (max_denovo < 0) {
    // Even no de novo event at all exceeds a negative maximum.
  } else if (max_denovo == 0) {
    out.push_back(normal);
  } else if (max_denovo == 1) {
    out.push_back(normal);
    for (int u = 0; u < children; ++u)
      for (int d = 0; d < 5; ++d)
        if (d != 2) out.push_back(normal + (d - 2) * kPow5[u]);
    std::sort(out.begin(), out.end());
  } else {
    int d[kMaxChildren];
    for (int k = 0; k < kPow5[children]; ++k) {
      denovo_digits(k, children, d);
      int events = 0;
      for (int u = 0; u < children; ++u) events += d[u] != 2;
      if (events <= max_denovo) out.push_back(k);
    }
  }
}

// h0..h3 and the de novo digits of every allowed state, 4 + children per
// state.
std::vector<int> state_digits(const Matrix<int>& allowed, int children) {
  const int count = allowed.num_rows();
  std::vector<int> digits(static_cast<size_t>(count) * (4 + children));
  for (int s = 0; s < count; ++s) {
    int* row = &digits[static_cast<size_t>(s) * (4 + children)];
    haplotype_digits(allowed[s][0], row);
    denovo_digits(allowed[s][1], children, row + 4);
  }
  return digits;
}

// Calls take(s, p, hap_change, denovo_change) for every state p that may
// precede state s, s ascending and, for each s, p ascending.
template <class Take>
void for_each_step(const std::vector<int>& digits, int count, int children, int max_hap_change,
                   Take take) {
  const size_t width = static_cast<size_t>(4 + children);
  for (int s = 0; s < count; ++s) {
    const int* cur = &digits[static_cast<size_t>(s) * width];
    for (int p = 0; p < count; ++p) {
      const int* prev = &digits[static_cast<size_t>(p) * width];
      int hc = 0, dc = 0;
      if (AdmitPredecessor(cur, cur + 4, prev, prev + 4, children, max_hap_change, hc, dc))
        take(s, p, hc, dc);
    }
  }
}

}  // namespace

Matrix<int> getIndexMatrix(int base, int digits) {
  if (base < 1 || digits < 0) return Matrix<int>();
  long long rows = 1;
  for (int i = 0; i < digits; ++i) {
    rows *= base;
    if (rows * (digits > 0 ? digits : 1) > (1LL << 26)) return Matrix<int>();
  }
  Matrix<int> table(static_cast<int>(rows), digits, 0);
  for (int r = 0; r < rows; ++r) {
    int value = r;
    for (int c = 0; c < digits; ++c) {
      table[r][c] = value % base;
      value /= base;
    }
  }
  return table;
}

int XLabelMismatch(const Vector<int>& share_row, const XModel* x) {
  if (!on_x(x)) return 0;
  const int children = share_row.size() >= 2 ? share_row.size() / 2 - 1 : 0;
  if (static_cast<int>(x->child_male.size()) != children) return -1;
  for (int u = 0; u < children; ++u) {
    const int paternal = x->child_male[static_cast<size_t>(u)] ? 1 : 0;
    const int a = share_row[2 * u + 2], b = share_row[2 * u + 3];
    if (!((a == paternal && (b == 2 || b == 3)) || (b == paternal && (a == 2 || a == 3))))
      return u + 1;
  }
  return 0;
}

int isZeroAndTwo(int a, int b) { return (a == 0 && b == 2) || (a == 2 && b == 0) ? 1 : 0; }

Matrix<int> getCurrentAllowedStateDenovoCNV(const Vector<int>& share_row, int max_denovo,
                                            int all_states, const XModel* x) {
  int children = 0;
  if (!share_row_children(share_row, children)) return Matrix<int>(0, 2, 0);
  const bool x_row = on_x(x);
  if (x_row && !x_labels_fit(share_row, children, *x)) return Matrix<int>(0, 2, 0);
  const int normal_denovo = (kPow5[children] - 1) / 2;
  const int normal_haplotypes = x_row ? NormalHaplotypeState(x) : kNormalHaplotypes;
  std::vector<int> denovo;
  admitted_denovo(children, max_denovo, denovo);
  if (x_row) keep_x_denovo(children, *x, denovo);

  std::vector<int> rows;
  int h[4];
  for (int j = 0; j < 81; ++j) {
    haplotype_digits(j, h);
    if (x_row) {
      if (h[1] != 0) continue;  // the father's Y holds no copy of X
      if (all_states == 0 && !passes_zero_and_two_x(h, share_row, children, *x)) continue;
    } else if (all_states == 0 && !passes_zero_and_two(h, share_row, children)) {
      continue;
    }
    if (j != normal_haplotypes) {
      // An inherited CNV leaves no room for a de novo event.
      rows.push_back(j);
      rows.push_back(normal_denovo);
    } else {
      for (int k : denovo) {
        rows.push_back(j);
        rows.push_back(k);
      }
    }
  }
  int count = static_cast<int>(rows.size() / 2);
  Matrix<int> allowed(count, 2, 0);
  for (int s = 0; s < count; ++s) {
    allowed[s][0] = rows[2 * s];
    allowed[s][1] = rows[2 * s + 1];
  }
  return allowed;
}

bool AdmitPredecessor(const int* hs, const int* ds, const int* hp, const int* dp, int children,
                      int max_hap_change, int& hap_change, int& denovo_change) {
  int hap_sum = 0;
  hap_change = 0;
  for (int x = 0; x < 4; ++x) {
    int step = std::abs(hs[x] - hp[x]);
    if (step == 2) return false;  // a haplotype never jumps by two copies
    hap_sum += step;
    hap_change += step != 0;
  }
  denovo_change = 0;
  int changed_children = 0;
  for (int u = 0; u < children; ++u) {
    if (ds[u] == dp[u]) continue;
    // A de novo event must end (back to 2) before another one begins.
    if (ds[u] != 2 && dp[u] != 2) return false;
    denovo_change += std::abs(ds[u] - dp[u]);
    ++changed_children;
  }
  if (hap_sum > max_hap_change) return false;
  if (changed_children > 1) return false;
  return true;
}

Matrix<int> getPriviousAllowedStateDenovoCNV(const Matrix<int>& allowed, int max_hap_change,
                                             int children, Matrix<int>& hap_changes,
                                             Matrix<int>& denovo_changes) {
  const int count = allowed.num_rows();
  Matrix<int> pred(count, count, -1);
  hap_changes.resize(count, count, 0);
  denovo_changes.resize(count, count, 0);
  if (children < 0 || children > kMaxChildren || allowed.num_cols() < 2) return pred;

  int i = 0, last = -1;
  for_each_step(state_digits(allowed, children), count, children, max_hap_change,
                [&](int s, int p, int hc, int dc) {
                  if (s != last) i = 0, last = s;
                  pred[s][i] = p;
                  hap_changes[s][i] = hc;
                  denovo_changes[s][i] = dc;
                  ++i;
                });
  return pred;
}

bool BuildStateSpace(const Vector<int>& share_row, int all_states, StateSpace& space,
                     const XModel* x) {
  int children = 0;
  if (!share_row_children(share_row, children)) return false;
  const bool x_row = on_x(x);
  if (x_row && !x_labels_fit(share_row, children, *x)) return false;
  space = StateSpace();
  space.children = children;
  space.x = x_row;
  space.allowed = getCurrentAllowedStateDenovoCNV(share_row, 1, all_states, x);
  const int count = space.allowed.num_rows();
  // The normal copies of each founder haplotype: on X the father's Y has none.
  const int normal_h[4] = {1, x_row ? 0 : 1, 1, 1};
  space.states = count;

  space.digits = state_digits(space.allowed, children);
  space.copy.assign(static_cast<size_t>(count) * (children + 2), 0);
  space.hap_dev.assign(count, 0);
  space.denovo_dev.assign(count, 0);
  for (int s = 0; s < count; ++s) {
    const int* h = space.digits_of(s);
    const int* d = h + 4;
    int* cn = &space.copy[static_cast<size_t>(s) * (children + 2)];
    cn[0] = h[0] + h[1];
    cn[1] = h[2] + h[3];
    for (int u = 0; u < children; ++u)
      cn[u + 2] = h[share_row[2 * u + 2]] + h[share_row[2 * u + 3]] + d[u] - 2;
    for (int i = 0; i < 4; ++i) space.hap_dev[s] += std::abs(h[i] - normal_h[i]);
    for (int u = 0; u < children; ++u) space.denovo_dev[s] += std::abs(d[u] - 2);
    if (space.hap_dev[s] == 0 && space.denovo_dev[s] == 0) space.normal_state = s;
  }

  space.pred_start.assign(count + 1, 0);
  for_each_step(space.digits, count, children, 4, [&](int s, int p, int hc, int dc) {
    space.pred.push_back(p);
    space.hap_change.push_back(hc);
    space.denovo_change.push_back(dc);
    space.pred_start[s + 1] = static_cast<int>(space.pred.size());
  });
  // A state without predecessors starts where the one before it ends.
  for (int s = 0; s < count; ++s)
    if (space.pred_start[s + 1] < space.pred_start[s]) space.pred_start[s + 1] = space.pred_start[s];
  return true;
}
