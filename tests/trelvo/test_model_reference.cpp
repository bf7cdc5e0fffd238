// The family CNV model against a plain implementation written with full
// tables and straightforward loops: the 81 x 5^n candidate scan, S x S
// predecessor matrices, m x 5 likelihood matrices, an (E + 1) x S back-pointer
// table, recomputed emission costs for the confidence and a 10000-row working
// matrix for the segments. Random small families (no child to three
// children, random labels, LRR and BAF with missing members, copy-number-only
// markers and values at the BAF bounds) are decoded both ways, under both
// emission forms, both all-states values and several change penalties and
// outlier weights; paths, confidences, segment tables and output lines must
// agree bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "calling_run.h"
#include "test_util.h"

namespace {

namespace plain {

// Number of de novo rows for 0 to 9 children, five values per child. It has to agree with the row
// count of index_matrix(5, n), since k indexes both.
const int kPow5[10] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};

// Row r holds the digits of r in the given base, lowest digit first: with base 3 and 4 digits, row
// 5 is {2, 1, 0, 0} and row 40 is {1, 1, 1, 1}. With no digits there is still one row, of no
// columns, so a family without children has exactly one de novo combination.
Matrix<int> index_matrix(int base, int digits) {
  int rows = 1;
  for (int i = 0; i < digits; ++i) rows *= base;
  Matrix<int> m(rows, digits, 0);
  for (int r = 0; r < rows; ++r) {
    int v = r;
    for (int c = 0; c < digits; ++c) {
      m[r][c] = v % base;
      v /= base;
    }
  }
  return m;
}

// True for a pair made of one 0 and one 2 in either order. Such a pair adds up to two copies like
// {1, 1} does, so copy numbers alone cannot tell them apart.
int zero_and_two(int a, int b) { return ((a == 0 && b == 2) || (a == 2 && b == 0)) ? 1 : 0; }

// Lists the states as pairs (row of the 3^4 haplotype table, row of the 5^n de novo table). The
// scan order fixes the state numbers, and decode breaks ties by the lower number, so swapping the
// two loops would change paths as well as tables. With one child, max_denovo 1 and all_states 1 it
// gives 80 inherited states plus 5 de novo ones, 85 in all.
Matrix<int> allowed_states(const Vector<int>& row, int max_denovo, int all_states) {
  // A share row is {first marker, last marker, then two haplotype labels 0..3 per child}, so its
  // length is 2 + 2n.
  const int n = row.size() / 2 - 1;
  Matrix<int> hap = index_matrix(3, 4);
  Matrix<int> dn = index_matrix(5, n);
  std::vector<int> found;
  for (int j = 0; j < 81; ++j) {
    for (int k = 0; k < kPow5[n]; ++k) {
      const int* h = hap[j];
      bool reject = false;
      // Without all_states, a 0 beside a 2 is refused within either parent and within the two
      // haplotypes a child received. For a family of no children that leaves 7 x 7 = 49 states.
      if (all_states == 0) {
        if (zero_and_two(h[0], h[1]) || zero_and_two(h[2], h[3])) reject = true;
        for (int u = 0; u < n && !reject; ++u)
          if (zero_and_two(h[row[2 * u + 2]], h[row[2 * u + 3]])) reject = true;
      }
      if (reject) continue;
      bool inherited = h[0] != 1 || h[1] != 1 || h[2] != 1 || h[3] != 1;
      // An inherited change and a de novo change exclude each other: once a haplotype differs from
      // 1, each child must hold the neutral de novo value 2. This is what keeps h + h + d - 2
      // inside 0..4 wherever it later indexes a cost column.
      if (inherited) {
        bool all_two = true;
        for (int u = 0; u < n; ++u)
          if (dn[k][u] != 2) all_two = false;
        if (!all_two) continue;
      } else {
        // Only reached with all four haplotypes at 1, where up to max_denovo children may differ
        // from 2. With a negative max_denovo even the all-normal state fails, since 0 > -1.
        int events = 0;
        for (int u = 0; u < n; ++u)
          if (dn[k][u] != 2) ++events;
        if (events > max_denovo) continue;
      }
      found.push_back(j);
      found.push_back(k);
    }
  }
  Matrix<int> out(static_cast<int>(found.size() / 2), 2, 0);
  for (int s = 0; s < out.num_rows(); ++s) {
    out[s][0] = found[2 * s];
    out[s][1] = found[2 * s + 1];
  }
  return out;
}

// Row s of the result lists the states that may precede s, in ascending order, packed to the left
// and ended by -1 unless the row is full. hc and dc run parallel to it: column i describes the
// step from pred[s][i], not from state i.
Matrix<int> predecessors(const Matrix<int>& allowed, int max_hap, int n, Matrix<int>& hc,
                         Matrix<int>& dc) {
  const int S = allowed.num_rows();
  Matrix<int> hap = index_matrix(3, 4);
  Matrix<int> dn = index_matrix(5, n);
  Matrix<int> pred(S, S, -1);
  hc.resize(S, S, 0);
  dc.resize(S, S, 0);
  for (int s = 0; s < S; ++s) {
    const int* h = hap[allowed[s][0]];
    const int* d = dn[allowed[s][1]];
    int i = 0;
    for (int p = 0; p < S; ++p) {
      const int* h2 = hap[allowed[p][0]];
      const int* d2 = dn[allowed[p][1]];
      bool refuse = false;
      // A haplotype may not jump between 0 and 2 in one step, and a child may not pass from one de
      // novo value to another without going through 2. From d = 1 to d = 3, for example, takes two
      // steps.
      for (int x = 0; x < 4; ++x)
        if (std::abs(h[x] - h2[x]) == 2) refuse = true;
      for (int u = 0; u < n; ++u)
        if (d[u] != d2[u] && d[u] != 2 && d2[u] != 2) refuse = true;
      int sum = 0;
      for (int x = 0; x < 4; ++x) sum += std::abs(h[x] - h2[x]);
      if (sum > max_hap) refuse = true;
      int differ = 0;
      for (int u = 0; u < n; ++u)
        if (d[u] != d2[u]) ++differ;
      if (differ > 1) refuse = true;
      if (refuse) continue;
      pred[s][i] = p;
      // Two different measures: hc counts the haplotypes that change, while dc adds up the size of
      // the de novo change. A child going from 2 to 0 gives dc = 2. Since jumps of 2 are refused
      // above, hc equals the sum tested against max_hap.
      int changes = 0;
      for (int x = 0; x < 4; ++x)
        if (h[x] != h2[x]) ++changes;
      int dsum = 0;
      for (int u = 0; u < n; ++u) dsum += std::abs(d[u] - d2[u]);
      hc[s][i] = changes;
      dc[s][i] = dsum;
      ++i;
    }
  }
  return pred;
}

// Returns the negative log density of a BAF under b B alleles out of c. Copy number 0 leaves early
// with cost 0, which also avoids dividing by c = 0. The constants are ln(2 pi) / 2 and ln 2 cut to
// seven digits; more digits would break the bit-for-bit comparison.
double prob_baf(double x, double sd, int c, int b) {
  if (c == 0) return 0;
  double z = (x - static_cast<double>(b) / c) / sd;
  double l = -0.5 * z * z - 0.9189385 - std::log(sd);
  // At a bound the fixed density replaces the normal one only for the genotype that expects it. A
  // BAF of 0 with b = 1, c = 2 keeps the normal density around 0.5.
  if (x < 1e-07) {
    if (b == 0) l = -0.6931472;
  } else if (x > 0.999999 && b == c) {
    l = -0.6931472;
  }
  return -l;
}

// Picks the BAF spread by the expected allele ratio: index 0 for ratios 0 and 1, 1 for one half, 2
// for thirds, 3 for quarters. So c = 4, b = 2 shares index 1 with c = 2, b = 1. Index 4 of the
// vector is not read here.
double spread(const Vector<double>& s, int c, int b) {
  static const int table[5][5] = {
      {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 2, 2, 0, 0}, {0, 3, 1, 3, 0}};
  return s[table[c][b]];
}

// Needs at least one value. The strict comparison means a NaN in front stays the result, while a
// NaN further on is passed over.
double minimum(const std::vector<double>& v) {
  double m = v[0];
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i] < m) m = v[i];
  return m;
}

// form 0: population frequency p; form 1: best genotype with flag cn_only.
void emission(int form, const Vector<double>& lrr, const Vector<double>& means,
              const Vector<double>& sds, const Vector<double>& bs, const Vector<double>& baf,
              double pi, double pi0, double p, int cn_only, Matrix<double>& lc, Matrix<double>& bc) {
  const int m = lrr.size();
  Matrix<double> L(m, 5, 0.0), B(m, 5, 0.0);
  const double q = 1 - p;
  // Binomial genotype weights written as plain products. The order of the factors decides the
  // rounding, so rewriting them, with std::pow for instance, could change the last bits.
  const double w[5][5] = {{1, 0, 0, 0, 0},
                          {q, p, 0, 0, 0},
                          {q * q, 2 * q * p, p * p, 0, 0},
                          {q * q * q, 3 * q * q * p, 3 * q * p * p, p * p * p, 0},
                          {q * q * q * q, 4 * q * q * q * p, 6 * q * q * p * p, 4 * q * p * p * p,
                           p * p * p * p}};
  for (int i = 0; i < m; ++i) {
    // Written as a negated comparison so that a BAF that is not a number counts as missing too.
    // Likelihoods of 1 in each column make both logarithms below equal, so the member costs
    // exactly 0 under each copy number.
    if (!(baf[i] > -50)) {
      for (int c = 0; c < 5; ++c) L[i][c] = B[i][c] = 1;
      continue;
    }
    for (int c = 0; c < 5; ++c) {
      double z = (lrr[i] - means[c]) / sds[c];
      L[i][c] = std::exp(-0.5 * z * z - 0.9189385 - std::log(sds[c]));
    }
    if (form == 0) {
      // A frequency of 1.5 or more marks a copy-number-only marker. B is then 1 throughout and the
      // BAF costs cancel to 0, and the weights computed above go unused.
      if (p < 1.5) {
        B[i][0] = 1;
        for (int c = 1; c <= 4; ++c) {
          double sum = 0;
          for (int b = 0; b <= c; ++b)
            sum += w[c][b] * std::exp(-prob_baf(baf[i], spread(bs, c, b), c, b));
          B[i][c] = sum;
        }
      } else {
        for (int c = 0; c < 5; ++c) B[i][c] = 1;
      }
    } else {
      if (cn_only != 0) {
        for (int c = 0; c < 5; ++c) B[i][c] = 1;
      } else {
        double cost[5];
        cost[0] = 0;
        for (int c = 1; c <= 4; ++c) {
          std::vector<double> g;
          for (int b = 0; b <= c; ++b) g.push_back(prob_baf(baf[i], spread(bs, c, b), c, b));
          cost[c] = minimum(g);
        }
        for (int c = 0; c < 5; ++c) B[i][c] = std::exp(-cost[c]);
      }
    }
  }
  lc.resize(m, 5, 0.0);
  bc.resize(m, 5, 0.0);
  for (int i = 0; i < m; ++i)
    for (int c = 0; c < 5; ++c) {
      // Cost is the log ratio of copy number 2 to copy number c, each mixed with a flat component
      // of the same weight, so column 2 comes out as 0 where the logarithm is finite. With weight
      // 0.001, likelihood 0 for c and 1 for two copies, the cost is ln 1 - ln 0.001, about 6.91;
      // swapped, it is -6.91. With weight 0 such costs become infinite, or NaN when both
      // likelihoods are 0.
      const double weight = c == 0 ? pi0 : pi;
      lc[i][c] = std::log((1 - weight) * L[i][2] + weight) - std::log((1 - weight) * L[i][c] + weight);
      bc[i][c] = std::log((1 - weight) * B[i][2] + weight) - std::log((1 - weight) * B[i][c] + weight);
    }
}

// Only baf_max 1 selects the best-genotype form; other values, such as the 2 in one of the
// settings below, fall to the population form. The best-genotype form uses the frequency just as a
// flag, pfb >= 1.5. The weight for copy number 0 is fixed at 0.0001 and does not follow pi.
void marker_emission(int baf_max, const Matrix<double>& lrrm, const Matrix<double>& bafm, int t,
                     const Vector<double>& means, const Vector<double>& sds,
                     const Vector<double>& bs, double pi, const Vector<double>& pfb,
                     Matrix<double>& lc, Matrix<double>& bc) {
  Vector<double> lrr = lrrm.getRow(t), baf = bafm.getRow(t);
  if (baf_max == 1)
    emission(1, lrr, means, sds, bs, baf, pi, 0.0001, 0, pfb[t] < 1.5 ? 0 : 1, lc, bc);
  else
    emission(0, lrr, means, sds, bs, baf, pi, 0.0001, pfb[t], 0, lc, bc);
}

// Scores each marker as the cost of an all-normal family minus the cost of the decoded path, so a
// positive value means the path fits better than two copies everywhere. Change and state penalties
// take no part. Entries before marker F stay 0.
Vector<double> confidence(const Vector<int>& row, const Matrix<double>& bafm,
                          const Matrix<double>& lrrm, const Vector<double>& means,
                          const Vector<double>& sds, const Vector<double>& bs, double pi,
                          const Vector<double>& pfb, const Matrix<int>& path, int baf_max) {
  const int F = row[0], E = row[1], n = row.size() / 2 - 1;
  Vector<double> out(E + 1, 0.0);
  Matrix<double> lc, bc;
  for (int t = F; t <= E; ++t) {
    marker_emission(baf_max, lrrm, bafm, t, means, sds, bs, pi, pfb, lc, bc);
    double v = 0;
    for (int i = 0; i < n + 2; ++i) v += lc[i][2] + bc[i][2];
    const int* u = path[t];
    const int fa = u[0] + u[1], mo = u[2] + u[3];
    v -= lc[0][fa] + lc[1][mo];
    v -= bc[0][fa] + bc[1][mo];
    for (int s = 0; s < n; ++s) {
      // The de novo value is stored with 2 as neutral, hence the - 2. Haplotypes 1 and 0 with d =
      // 2 give one copy; haplotypes 1 and 1 with d = 3 give three.
      const int cn = u[row[2 * s + 2]] + u[row[2 * s + 3]] + u[4 + s] - 2;
      v -= bc[s + 2][cn] + lc[s + 2][cn];
    }
    out[t] = v;
  }
  return out;
}

// Traces that met a back pointer of -1.
int stuck_traces = 0;

// Also hands back the scores up to the last marker.
void decode(const Vector<int>& row, const Matrix<double>& bafm, const Matrix<double>& lrrm,
            const Vector<double>& w, const Vector<double>& means, const Vector<double>& sds,
            const Vector<double>& bs, double pi, const Vector<double>& pfb, int baf_max,
            int all_states, Matrix<int>& path, Vector<double>& conf, std::vector<double>& final) {
  // All scores are costs, so smaller is better. The loop keeps only the scores of the previous
  // marker in prev and records where each state came from in back, which the trace below reads
  // from the end.
  const int F = row[0], E = row[1], n = row.size() / 2 - 1;
  Matrix<int> hap = index_matrix(3, 4), dn = index_matrix(5, n);
  Matrix<int> allowed = allowed_states(row, 1, all_states);
  Matrix<int> hc, dc;
  // The limit of 4 haplotype changes refuses nothing here: jumps of 2 are already excluded, so
  // four haplotypes can change by 4 at most.
  Matrix<int> pred = predecessors(allowed, 4, n, hc, dc);
  const int S = allowed.num_rows();
  Matrix<int> back(E + 1, S, 0);
  Vector<double> cost(S, 0.0), prev(S, 0.0), cur(S, 0.0);
  Vector<int> best(E + 1, 0);
  path.resize(E + 1, n + 4, 0);
  Matrix<double> lc, bc;
  for (int t = F; t <= E; ++t) {
    marker_emission(baf_max, lrrm, bafm, t, means, sds, bs, pi, pfb, lc, bc);
    for (int v = 0; v < S; ++v) {
      const int* h = hap[allowed[v][0]];
      const int* d = dn[allowed[v][1]];
      const int fa = h[0] + h[1], mo = h[2] + h[3];
      double c = lc[0][fa] + lc[1][mo] + bc[0][fa] + bc[1][mo];
      for (int u = 0; u < n; ++u) {
        const int cn = h[row[2 * u + 2]] + h[row[2 * u + 3]] + d[u] - 2;
        c += lc[u + 2][cn] + bc[u + 2][cn];
      }
      // w[0] and w[2] charge for being in an abnormal state at each marker, by distance from
      // haplotype 1 and de novo value 2. w[1] and w[3] charge for changing state between markers.
      // The terms are added in this order because floating-point sums depend on it.
      c += w[0] * (std::abs(h[0] - 1) + std::abs(h[1] - 1) + std::abs(h[2] - 1) +
                   std::abs(h[3] - 1));
      int dsum = 0;
      for (int u = 0; u < n; ++u) dsum += std::abs(d[u] - 2);
      c += w[2] * dsum;
      cost[v] = c;
    }
    for (int v = 0; v < S; ++v) cur[v] = 1e10;
    // The test is for marker 0, not marker F. When F is above 0, its marker goes through the
    // transition step with prev still all 0. When F and E are both 0, the loop ends here and the
    // final scores are the 1e10 just filled in.
    if (t == 0) {
      for (int v = 0; v < S; ++v) {
        back[0][v] = v;
        prev[v] = cost[v];
      }
      continue;
    }
    for (int v = 0; v < S; ++v) {
      // Scores are capped at 1e7. If no candidate is below that, or the candidates are NaN, the
      // state keeps score 1e7 and a back pointer of -1. The strict comparison keeps the first of
      // equal candidates, which is the lowest state number.
      double b = 10000000;
      int from = -1;
      for (int i = 0; i < S && pred[v][i] != -1; ++i) {
        const int p = pred[v][i];
        double cand = prev[p] + cost[v] + hc[v][i] * w[1] + dc[v][i] * w[3];
        if (cand < b) {
          b = cand;
          from = p;
        }
      }
      cur[v] = b;
      back[t][v] = from;
    }
    for (int v = 0; v < S; ++v) prev[v] = cur[v];
  }
  final.assign(cur.begin(), cur.end());
  best[E] = cur.min_index();
  bool stuck = false;  // a -1 is never followed: the state is kept from there on
  for (int t = E - 1; t >= F; --t) {
    // A -1 cannot index the next row of back, so the trace holds its last state down to marker F.
    // The counter goes up once per trace, not once per marker held.
    int b = stuck ? -1 : back[t][best[t + 1]];
    if (b < 0) {
      if (!stuck) ++stuck_traces;
      stuck = true;
      b = best[t + 1];
    }
    best[t] = b;
  }
  for (int t = F; t < E; ++t) {
    const int* h = hap[allowed[best[t + 1]][0]];
    const int* d = dn[allowed[best[t + 1]][1]];
    for (int x = 0; x < 4; ++x) path[t][x] = h[x];
    for (int u = 0; u < n; ++u) path[t][4 + u] = d[u];
  }
  // Row E is set to the all-normal state whatever was decoded. This must come before the
  // confidence is computed, since that reads row E too.
  for (int x = 0; x < 4; ++x) path[E][x] = 1;
  for (int u = 0; u < n; ++u) path[E][4 + u] = 2;
  conf = confidence(row, bafm, lrrm, means, sds, bs, pi, pfb, path, baf_max);
}

long long truncated(double c) {
  double v = 100000 * c;
  if (std::isnan(v)) return 0;
  // Infinite confidences (outlier weight 0) are held at +-1e12 so that the
  // conversion is defined.
  if (v > 1e12) return 1000000000000LL;
  if (v < -1e12) return -1000000000000LL;
  return static_cast<long long>(v);
}

// Each row has 2a + 1 columns with a = n + 4: first and last marker, the a state values, the two
// parents' copy numbers, one copy number per child, and the summed score. For one child a is 5:
// columns 2..6 hold the state, 7 and 8 the parents, 9 the child, 10 the score.
Matrix<long long> segments(const Vector<int>& row, const Matrix<int>& path,
                           const Vector<double>& conf) {
  const int F = row[0], E = row[1], n = row.size() / 2 - 1;
  const int a = n + 4;
  Matrix<long long> work(10000, 2 * a + 1, 0);
  int count = 0;
  bool open = false;
  // Marker F is examined too, against an all-normal predecessor, so that a
  // run abnormal from F is reported when its confidence score is positive.
  for (int t = F; t <= E; ++t) {
    bool abnormal = false;
    for (int x = 0; x < 4; ++x)
      if (path[t][x] != 1) abnormal = true;
    for (int u = 0; u < n; ++u)
      if (path[t][4 + u] != 2) abnormal = true;
    bool changed = false;
    if (t == F)
      changed = abnormal;
    else
      for (int c = 0; c < a; ++c)
        if (path[t][c] != path[t - 1][c]) changed = true;
    // A run opens only where the state changes into an abnormal one. An unchanged abnormal marker
    // after a closed run does not open another, which is what lets the loop step back without
    // finding the same run twice.
    if (!open && abnormal && changed) {
      work[count][0] = t;
      for (int c = 0; c < a; ++c) work[count][2 + c] = path[t][c];
      work[count][a + 2] = path[t][0] + path[t][1];
      work[count][a + 3] = path[t][2] + path[t][3];
      // A de novo value other than 2 occurs only with all haplotypes at 1, where 1 + 1 + d - 2 is
      // d itself, so d can stand as the copy number. Otherwise the child has the sum of its two
      // haplotypes.
      for (int u = 0; u < n; ++u)
        work[count][a + 4 + u] = path[t][4 + u] != 2
                                     ? path[t][4 + u]
                                     : path[t][row[2 * u + 2]] + path[t][row[2 * u + 3]];
      work[count][2 * a] += truncated(conf[t]);
      open = true;
    } else if (open && (changed || t == E)) {
      // The run ends before the marker that changed, but at E it ends at E itself and takes in
      // that marker's score.
      work[count][1] = t - 1;
      if (t == E) {
        work[count][1] = t;
        work[count][2 * a] += truncated(conf[t]);
      }
      open = false;
      // Keeps runs of at least three markers: start 4 with a change at 7 ends at 6 and 6 - 4 > 1
      // holds, while a change at 6 leaves only 4 and 5. A run that starts at F must also have a
      // positive score.
      if (work[count][1] - work[count][0] > 1 && (work[count][0] != F || work[count][2 * a] > 0)) {
        ++count;
        t = t - 2;  // continue at marker t - 1
      } else {
        // A dropped run leaves its row to the next one, so the score has to be cleared, as it is
        // built up with +=. The other columns are overwritten when a run opens.
        work[count][2 * a] = 0;
        t = t - 1;  // continue at marker t itself
      }
      continue;
    }
    // Adds the markers inside a run. The opening marker was added when the row was started, so the
    // else-if chain and the `continue` above keep markers from being added twice.
    if (open && abnormal && !changed) work[count][2 * a] += truncated(conf[t]);
  }
  // No segment is reported as one row filled with -1000 rather than as an empty table. Callers
  // recognise it by a negative first column.
  if (count == 0) return Matrix<long long>(1, 2 * a + 1, -1000);
  Matrix<long long> out(count, 2 * a + 1, 0);
  for (int r = 0; r < count; ++r)
    for (int c = 0; c < 2 * a + 1; ++c) out[r][c] = work[r][c];
  return out;
}

}  // namespace plain

// Compares bits, so 0.0 and -0.0 count as different. Two NaNs are accepted whatever their bits, as
// infinite costs can yield NaNs of differing sign.
bool same_double(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// A random family on one chromosome: per member a true copy number along
// the markers (with a few events), LRR around the copy number's mean, BAF
// from a random genotype, and missing values, copy-number-only markers and
// BAF values at the bounds mixed in.
struct Family {
  int children = 0;
  int markers = 0;
  Matrix<double> lrr, baf;
  Vector<double> pfb;
  Vector<int> row;  // zero-based share row
};

const double kMeans[5] = {-3, -0.6, 0, 0.35, 0.65};

// The order of the draws is part of the test data: one more or one fewer call to the generator
// changes the families that follow, and with them the counts the tests expect to reach.
Family random_family(std::mt19937& rng, int children) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::normal_distribution<double> noise(0, 1);
  Family f;
  f.children = children;
  f.markers = 2 + static_cast<int>(rng() % 40);
  const int m = children + 2;
  f.lrr.resize(f.markers, m, 0.0);
  f.baf.resize(f.markers, m, 0.0);
  f.pfb.resize(f.markers, 0.0);
  for (int t = 0; t < f.markers; ++t) {
    double r = unit(rng);
    f.pfb[t] = r < 0.15 ? 2.0 : r < 0.2 ? 0.0 : r < 0.25 ? 1.0 : unit(rng);
  }
  for (int i = 0; i < m; ++i) {
    int cn = 2;
    for (int t = 0; t < f.markers; ++t) {
      // Copy number changes with probability 0.12 per marker and falls back to 2 with probability
      // 0.2, so events come in short runs with normal stretches between them.
      if (unit(rng) < 0.12) cn = static_cast<int>(rng() % 5);
      if (unit(rng) < 0.2) cn = 2;
      double lrr = kMeans[cn] + 0.2 * noise(rng);
      if (unit(rng) < 0.03) lrr = 5 * noise(rng);  // an outlier
      int b = cn > 0 ? static_cast<int>(rng() % (cn + 1)) : 0;
      double baf = cn > 0 ? static_cast<double>(b) / cn + 0.04 * noise(rng) : unit(rng);
      // About 8% of the values are -1000 (missing), 3% are 0, 3% are 1 and 1% are NaN. The clamp
      // afterwards leaves -1000 alone through its > -50 test and leaves NaN alone because both
      // comparisons fail.
      double r = unit(rng);
      if (r < 0.08) baf = -1000;
      else if (r < 0.11) baf = 0;
      else if (r < 0.14) baf = 1;
      else if (r < 0.15) baf = std::nan("");
      if (baf > 1) baf = 1;
      if (baf < 0 && baf > -50) baf = 0;
      f.lrr[t][i] = lrr;
      f.baf[t][i] = baf;
    }
  }
  f.row.resize(2 + 2 * children, 0);
  // Keeps 0 <= first <= last < markers, and raises the share of rows that touch either end of the
  // chromosome. A row may cover a single marker.
  int first = static_cast<int>(rng() % f.markers);
  if (unit(rng) < 0.3) first = 0;
  int last = first + static_cast<int>(rng() % (f.markers - first));
  if (unit(rng) < 0.4) last = f.markers - 1;
  f.row[0] = first;
  f.row[1] = last;
  // Labels are drawn freely, so a child may carry the same haplotype twice or two from one parent.
  for (int i = 2; i < f.row.size(); ++i) f.row[i] = static_cast<int>(rng() % 4);
  return f;
}

struct Settings {
  double lam;
  double pi;
  int baf_max;
  int all_states;
};

Vector<double> vec(const double* v, int n) {
  Vector<double> out(n, 0.0);
  for (int i = 0; i < n; ++i) out[i] = v[i];
  return out;
}

const double kSds[5] = {0.6, 0.25, 0.18, 0.2, 0.22};
const double kBafSds[5] = {0.03, 0.05, 0.04, 0.06, 0};

TEST(ModelReference, StateTablesMatchTheFullScan) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 120; ++trial) {
    // The child counts, all_states values and de novo limits make 40 combinations, which come
    // round three times with new random labels. The limit of -1 gives tables without the
    // all-normal state.
    const int n = trial % 4;
    Vector<int> row(2 + 2 * n, 0);
    row[0] = 0;
    row[1] = 5;
    for (int i = 2; i < row.size(); ++i) row[i] = static_cast<int>(rng() % 4);
    const int all_states = (trial / 4) % 2;
    const int max_denovo = static_cast<int>((trial / 8) % 5) - 1;  // -1 .. 3
    const int max_hap = static_cast<int>(trial % 5);
    Matrix<int> want = plain::allowed_states(row, max_denovo, all_states);
    Matrix<int> got = getCurrentAllowedStateDenovoCNV(row, max_denovo, all_states);
    ASSERT_EQ(got.num_rows(), want.num_rows()) << "trial " << trial << " max de novo " << max_denovo;
    for (int s = 0; s < want.num_rows(); ++s) {
      ASSERT_EQ(got[s][0], want[s][0]);
      ASSERT_EQ(got[s][1], want[s][1]);
    }
    Matrix<int> hc_want, dc_want, hc_got, dc_got;
    Matrix<int> pred_want = plain::predecessors(want, max_hap, n, hc_want, dc_want);
    // Both versions get the reference state list, so a difference here comes from the predecessor
    // step alone.
    Matrix<int> pred_got = getPriviousAllowedStateDenovoCNV(want, max_hap, n, hc_got, dc_got);
    ASSERT_EQ(pred_got.num_rows(), pred_want.num_rows());
    ASSERT_EQ(hc_got.num_rows(), hc_want.num_rows());
    ASSERT_EQ(dc_got.num_cols(), dc_want.num_cols());
    for (int s = 0; s < want.num_rows(); ++s)
      for (int i = 0; i < want.num_rows(); ++i) {
        ASSERT_EQ(pred_got[s][i], pred_want[s][i]) << s << " " << i;
        ASSERT_EQ(hc_got[s][i], hc_want[s][i]);
        ASSERT_EQ(dc_got[s][i], dc_want[s][i]);
      }
  }
}

TEST(ModelReference, EmissionCostsMatchBitForBit) {
  std::mt19937 rng(5);
  const double pis[] = {0.001, 0.3, 1e-9, 0};
  for (int trial = 0; trial < 200; ++trial) {
    Family f = random_family(rng, trial % 4);
    const double pi = pis[trial % 4];
    for (int t = 0; t < f.markers; ++t) {
      Vector<double> lrr = f.lrr.getRow(t), baf = f.baf.getRow(t);
      // The result matrices start with one row although a family has at least two members, so the
      // functions under test must resize them.
      Matrix<double> lw, bw, lg(1, 5, 0.0), bg(1, 5, 0.0);
      plain::emission(0, lrr, vec(kMeans, 5), vec(kSds, 5), vec(kBafSds, 5), baf, pi, 0.0001,
                      f.pfb[t], 0, lw, bw);
      ComputeLogLikelihood(lrr, vec(kMeans, 5), vec(kSds, 5), vec(kBafSds, 5), baf, pi, 0.0001,
                           f.pfb[t], lg, bg);
      for (int i = 0; i < lrr.size(); ++i)
        for (int c = 0; c < 5; ++c) {
          ASSERT_TRUE(same_double(lg[i][c], lw[i][c])) << lg[i][c] << " " << lw[i][c];
          ASSERT_TRUE(same_double(bg[i][c], bw[i][c])) << bg[i][c] << " " << bw[i][c];
        }
      const int cn_only = f.pfb[t] >= 1.5 ? 1 : 0;
      plain::emission(1, lrr, vec(kMeans, 5), vec(kSds, 5), vec(kBafSds, 5), baf, pi, 0.0001, 0,
                      cn_only, lw, bw);
      ComputeLogLikelihoodMax(lrr, vec(kMeans, 5), vec(kSds, 5), vec(kBafSds, 5), baf, pi,
                              0.0001, cn_only, lg, bg);
      for (int i = 0; i < lrr.size(); ++i)
        for (int c = 0; c < 5; ++c) {
          ASSERT_TRUE(same_double(lg[i][c], lw[i][c])) << lg[i][c] << " " << lw[i][c];
          ASSERT_TRUE(same_double(bg[i][c], bw[i][c])) << bg[i][c] << " " << bw[i][c];
        }
    }
  }
}

// Decoding, confidence and segments over random families and settings. The
// outlier weight 0 and a tiny LRR spread drive costs to infinity, so that
// scores reach the 1e7 cap and back pointers of -1 appear on traced paths.
TEST(ModelReference, DecodedPathsConfidencesAndSegmentsMatch) {
  const Settings settings[] = {{8, 0.001, 0, 0}, {8, 0.001, 1, 1}, {0, 0.01, 1, 0},
                               {1, 0.3, 0, 1},   {3.5, 1e-6, 2, 0}, {8, 0, 1, 0},
                               {0.5, 0.001, 0, 0}, {20, 0.05, 1, 1}};
  std::mt19937 rng(2024);
  int segments_seen = 0, capped = 0;
  for (int trial = 0; trial < 480; ++trial) {
    // Settings repeat every 8 trials and child counts every 32, so each pairing is met 15 times
    // with a new family.
    const Settings& s = settings[trial % 8];
    Family f = random_family(rng, (trial / 8) % 4);
    double sds[5];
    // The narrow spread falls on trials 5, 21, 37 and so on, which all use the setting with
    // outlier weight 0. There densities underflow to 0 and their logarithms give the infinite
    // costs this test wants.
    for (int c = 0; c < 5; ++c) sds[c] = kSds[c] * (trial % 16 == 5 ? 0.002 : 1);
    const Vector<double> w = PathWeights(s.lam);
    Matrix<int> path_want, path_got;
    Vector<double> conf_want, conf_got;
    std::vector<double> final_want;
    plain::decode(f.row, f.baf, f.lrr, w, vec(kMeans, 5), vec(sds, 5), vec(kBafSds, 5), s.pi,
                  f.pfb, s.baf_max, s.all_states, path_want, conf_want, final_want);

    FamilyDecoder decoder(w, vec(kMeans, 5), vec(sds, 5), vec(kBafSds, 5), s.pi, s.baf_max,
                          s.all_states);
    ASSERT_TRUE(decoder.ready());
    ASSERT_TRUE(decoder.decode(f.row, f.baf, f.lrr, f.pfb, path_got, conf_got));
    const std::vector<double>& final_got = decoder.final_scores();
    ASSERT_EQ(final_got.size(), final_want.size());
    // Scores are compared before paths: two decoders can agree on a path while their scores
    // already differ in the last bits.
    for (size_t v = 0; v < final_want.size(); ++v) {
      ASSERT_TRUE(same_double(final_got[v], final_want[v])) << "trial " << trial << " state " << v;
      if (final_want[v] == 1e7) ++capped;
    }

    const int F = f.row[0], E = f.row[1];
    ASSERT_EQ(path_got.num_rows(), E + 1);
    ASSERT_EQ(path_got.num_cols(), f.children + 4);
    ASSERT_EQ(conf_got.size(), E + 1);
    for (int t = F; t <= E; ++t) {
      for (int c = 0; c < f.children + 4; ++c)
        ASSERT_EQ(path_got[t][c], path_want[t][c]) << "trial " << trial << " marker " << t;
      ASSERT_TRUE(same_double(conf_got[t], conf_want[t])) << "trial " << trial << " marker " << t;
    }
    for (int t = 0; t < F; ++t) ASSERT_EQ(conf_got[t], 0.0);

    // The free function and the recomputed confidence give the same.
    Matrix<int> path_free;
    Vector<double> conf_free;
    DecodeCNVNuclearFamilyDenovoCNVUpdatedNew(f.row, f.baf, f.lrr, w, vec(kMeans, 5),
                                              vec(sds, 5), vec(kBafSds, 5), s.pi, f.pfb,
                                              s.baf_max, s.all_states, path_free, conf_free);
    // Given the reference path instead of the decoded one, so this checks the confidence formula
    // on its own.
    Vector<double> conf_again =
        ComputeConfidenceScoreDenovoCNV(f.row, f.baf, f.lrr, vec(kMeans, 5), vec(sds, 5),
                                        vec(kBafSds, 5), s.pi, f.pfb, path_want, s.baf_max);
    ASSERT_EQ(conf_again.size(), E + 1);
    for (int t = F; t <= E; ++t) {
      for (int c = 0; c < f.children + 4; ++c) ASSERT_EQ(path_free[t][c], path_want[t][c]);
      ASSERT_TRUE(same_double(conf_free[t], conf_want[t]));
      ASSERT_TRUE(same_double(conf_again[t], conf_want[t]));
    }

    Matrix<long long> seg_want = plain::segments(f.row, path_want, conf_want);
    Matrix<long long> seg_got = SaveCNVSegments(f.row, path_got, conf_got, "CNVOUT_SEG.txt");
    ASSERT_EQ(seg_got.num_rows(), seg_want.num_rows()) << "trial " << trial;
    ASSERT_EQ(seg_got.num_cols(), seg_want.num_cols());
    for (int r = 0; r < seg_want.num_rows(); ++r)
      for (int c = 0; c < seg_want.num_cols(); ++c)
        ASSERT_EQ(seg_got[r][c], seg_want[r][c]) << "trial " << trial << " row " << r;
    // The -1000 row that stands for no segment is not counted.
    if (seg_want[0][0] >= 0) segments_seen += seg_want.num_rows();
  }
  // The random data must reach the interesting paths.
  EXPECT_GT(segments_seen, 50);
  EXPECT_GT(capped, 0);
  // The counter is never reset, so it covers the plain decodes run so far in this process.
  EXPECT_GT(plain::stuck_traces, 0);
}

// Segment extraction on random paths of a few states, closer together than
// a decoder would place them: short runs, runs at F and at E, states that
// follow each other directly.
TEST(ModelReference, SegmentsOfRandomPathsMatch) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 2000; ++trial) {
    const int n = trial % 4;
    const int a = n + 4;
    Vector<int> row(2 + 2 * n, 0);
    const int F = static_cast<int>(rng() % 5);
    const int E = F + static_cast<int>(rng() % 20);
    row[0] = F;
    row[1] = E;
    for (int i = 2; i < row.size(); ++i) row[i] = static_cast<int>(rng() % 4);
    // A palette of three states: all-normal and two random ones.
    int palette[3][13];
    for (int p = 0; p < 3; ++p)
      for (int c = 0; c < a; ++c) palette[p][c] = c < 4 ? 1 : 2;
    // Each abnormal state changes either one child or the haplotypes, not both, as in the states
    // the decoder allows. A draw may also happen to give the all-normal state.
    for (int p = 1; p < 3; ++p) {
      if (n > 0 && rng() % 2) {
        palette[p][4 + rng() % n] = static_cast<int>(rng() % 5);
      } else {
        for (int x = 0; x < 4; ++x) palette[p][x] = static_cast<int>(rng() % 3);
      }
    }
    Matrix<int> path(E + 1, a, 0);
    Vector<double> conf(E + 1, 0.0);
    int p = static_cast<int>(rng() % 3);
    for (int t = F; t <= E; ++t) {
      if (rng() % 3 == 0) p = static_cast<int>(rng() % 3);
      for (int c = 0; c < a; ++c) path[t][c] = palette[p][c];
      // Dividing by 7 gives fractions for the truncation to cut. Scores of both signs make some
      // runs that start at F fail the positive-score rule.
      conf[t] = (static_cast<int>(rng() % 2001) - 1000) / 7.0;
      const unsigned odd = rng() % 50;
      if (odd == 0) conf[t] = std::nan("");
      if (odd == 1) conf[t] = rng() % 2 ? HUGE_VAL : -HUGE_VAL;
    }
    // The last row is made all-normal again, as decode leaves it.
    for (int c = 0; c < a; ++c) path[E][c] = c < 4 ? 1 : 2;
    Matrix<long long> want = plain::segments(row, path, conf);
    Matrix<long long> got = SaveCNVSegments(row, path, conf, "CNVOUT_SEG.txt");
    ASSERT_EQ(got.num_rows(), want.num_rows()) << "trial " << trial;
    ASSERT_EQ(got.num_cols(), want.num_cols());
    for (int r = 0; r < want.num_rows(); ++r)
      for (int c = 0; c < want.num_cols(); ++c)
        ASSERT_EQ(got[r][c], want[r][c]) << "trial " << trial << " row " << r << " col " << c;
  }
}

// The calling step over random chromosomes: the output file holds exactly
// the lines built from the plain decoder's segment tables, filtered and
// formatted as the line format says.
TEST(ModelReference, OutputLinesMatch) {
  testutil::TempDir dir;
  const std::string params = dir.file("params.txt");
  const std::string out = dir.file("cnv.txt");
  // The same means and spreads as kMeans, kSds and kBafSds, since the caller reads this file while
  // the reference uses the constants. Changing one side alone would make the lines differ.
  testutil::write_file(params,
                       "-3 -0.6 0 0.35 0.65\n0.6 0.25 0.18 0.2 0.22\n0.03 0.05 0.04 0.06 0\n");
  std::mt19937 rng(99);
  const Settings settings[] = {{8, 0.001, 0, 0}, {2, 0.01, 1, 1}, {0, 0.1, 0, 1}};
  int lines_seen = 0;
  for (int trial = 0; trial < 30; ++trial) {
    const Settings& s = settings[trial % 3];
    const int children = trial % 4;
    Family f = random_family(rng, children);
    const int chr = 1 + static_cast<int>(rng() % 22);
    CallingRun in;
    in.map.MarkerName[chr].resize(f.markers);
    in.map.MarkerPos[chr].resize(f.markers, 0);
    int pos = static_cast<int>(rng() % 100000);
    for (int t = 0; t < f.markers; ++t) {
      in.map.MarkerName[chr].set(t, (t % 3 ? "rs" : "cnvi") + std::to_string(rng() % 100000));
      pos += 1 + static_cast<int>(rng() % 5000);
      in.map.MarkerPos[chr][t] = pos;
    }
    // A few share rows over the chromosome with random labels.
    const int rows = 1 + static_cast<int>(rng() % 3);
    Matrix<int> share(rows, 2 + 2 * (children + 2), 0);
    for (int r = 0; r < rows; ++r) {
      const int first = static_cast<int>(rng() % f.markers);
      // Share rows count markers and labels from 1. Columns 2..5 are the parents' labels, and each
      // child's pair follows from column 6.
      share[r][0] = first + 1;
      share[r][1] = first + 1 + static_cast<int>(rng() % (f.markers - first));
      share[r][2] = 1;
      share[r][3] = 2;
      share[r][4] = 3;
      share[r][5] = 4;
      for (int c = 6; c < share.num_cols(); ++c) share[r][c] = 1 + static_cast<int>(rng() % 4);
    }
    std::string want;
    for (int r = 0; r < rows; ++r) {
      Vector<int> row(2 + 2 * children, 0);
      row[0] = share[r][0] - 1;
      row[1] = share[r][1] - 1;
      // Turns a share row into the decoder's zero-based row by leaving out the four parent
      // columns: share column 6 becomes row entry 2.
      for (int c = 6; c < share.num_cols(); ++c) row[c - 4] = share[r][c] - 1;
      Matrix<int> path;
      Vector<double> conf;
      std::vector<double> final;
      double sds[5];
      for (int c = 0; c < 5; ++c) sds[c] = kSds[c];
      plain::decode(row, f.baf, f.lrr, PathWeights(s.lam), vec(kMeans, 5), vec(sds, 5),
                    vec(kBafSds, 5), s.pi, f.pfb, s.baf_max, s.all_states, path, conf, final);
      Matrix<long long> seg = plain::segments(row, path, conf);
      for (int q = 0; q < seg.num_rows(); ++q) {
        // Skips the -1000 row and applies the length rule of the output lines.
        if (seg[q][0] < 0 || seg[q][1] - seg[q][0] <= 1) continue;
        const int a0 = static_cast<int>(seg[q][0]), a1 = static_cast<int>(seg[q][1]);
        char head[256];
        // Markers are printed counting from 1, and both lengths include their ends: a0 = 4 and a1
        // = 7 print as 5, 8 and 4 markers.
        std::snprintf(head, sizeof head, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s\t", chr, a0 + 1,
                      a1 + 1, a1 - a0 + 1, in.map.MarkerPos[chr][a0], in.map.MarkerPos[chr][a1],
                      in.map.MarkerPos[chr][a1] - in.map.MarkerPos[chr][a0] + 1,
                      std::string(in.map.MarkerName[chr][a0]).c_str(),
                      std::string(in.map.MarkerName[chr][a1]).c_str());
        want += head;
        // The labels share one tab field, each with a space in front, while the segment columns
        // that follow are separated by tabs.
        for (int c = 2; c < share.num_cols(); ++c) want += " " + std::to_string(share[r][c]);
        for (int c = 2; c < seg.num_cols(); ++c) want += "\t" + std::to_string(seg[q][c]);
        want += "\n";
        ++lines_seen;
      }
    }
    ASSERT_EQ(in.caller.CNVCalling_LASSO(f.lrr, f.baf, f.pfb, s.baf_max, s.all_states, share, s.pi,
                                  s.lam, params, chr, out),
              0);
    // The whole file is compared, and each trial uses the same path, so a call must replace what
    // the trial before it wrote.
    ASSERT_EQ(testutil::read_file(out), want) << "trial " << trial;
  }
  EXPECT_GT(lines_seen, 5);
}

}  // namespace
