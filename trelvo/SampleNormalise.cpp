// Per-sample normalisation of the Log R Ratios and the sample's quality
// figure: gaps inside the genome are filled from their neighbours, then SNP
// probes and copy-number-only probes are each centred on their own median and
// scaled to a robust spread of 0.16.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ChromosomeX.h"
#include "MatrixFile.h"
#include "SampleLoader.h"
#include "ValueOrder.h"

namespace {

inline bool is_valid(double v) { return v > -100; }
inline bool is_missing(double v) { return v < -100; }

// The order of qrank.
inline bool rank_less(double a, double b) { return nan_last_less(a, b); }
inline bool rank_equal(double a, double b) { return !rank_less(a, b) && !rank_less(b, a); }

// The value at rank r (0-based) of values in the order of rank_less, for a
// rank near either end: a heap of the r + 1 lowest values (or of the n - r
// highest) seen so far, which few values enter, instead of reordering them
// all. Every value of rank r's class is equal under rank_less, and callers
// compare with rank_less only, so any of them serves.
double value_at_rank(const Vector<double>& values, int r) {
  const int n = values.size();
  const double* v = values.data();
  const bool low_end = r < n - r;
  const int kept = low_end ? r + 1 : n - r;
  std::vector<double> heap(v, v + kept);
  if (low_end) {
    // Top of the heap: the highest of the lowest values.
    std::make_heap(heap.begin(), heap.end(), rank_less);
    for (int i = kept; i < n; ++i) {
      if (!rank_less(v[i], heap.front())) continue;
      std::pop_heap(heap.begin(), heap.end(), rank_less);
      heap.back() = v[i];
      std::push_heap(heap.begin(), heap.end(), rank_less);
    }
  } else {
    const auto higher = [](double a, double b) { return rank_less(b, a); };
    // Top of the heap: the lowest of the highest values.
    std::make_heap(heap.begin(), heap.end(), higher);
    for (int i = kept; i < n; ++i) {
      if (!rank_less(heap.front(), v[i])) continue;
      std::pop_heap(heap.begin(), heap.end(), higher);
      heap.back() = v[i];
      std::push_heap(heap.begin(), heap.end(), higher);
    }
  }
  return heap.front();
}

}  // namespace

double SampleLoader::stand5(const Vector<double>& values, double centre) {
  const int n = values.size();
  Vector<double> deviation(n, 0.0);
  for (int i = 0; i < n; ++i) deviation[i] = values[i] - centre;

  // The smallest and the largest tenth of a per cent of the deviations are
  // left out, so a few wild markers do not set the spread: only ranks r with
  // 0.001 n < r < 0.999 n count, ranks being those of qrank (ascending, values
  // that are not numbers last, equal values in index order).
  const double low = 0.001 * n;
  const double high = 0.999 * n;
  int first = static_cast<int>(std::floor(low)) + 1;  // smallest rank above low
  int last = static_cast<int>(std::ceil(high)) - 1;   // largest rank below high
  if (last > n - 1) last = n - 1;

  // Rather than ranking every deviation, find the values at ranks first and
  // last by selection; which of a run of equal values are in then follows
  // from their index order. The sum runs in index order, so the result is
  // the one a full ranking gives, to the last bit.
  double sum = 0.0;
  int count = 0;
  if (first <= last) {
    const double at_first = value_at_rank(deviation, first);
    const double at_last = value_at_rank(deviation, last);
    int below_first = 0, below_last = 0;
    for (int i = 0; i < n; ++i) {
      if (rank_less(deviation[i], at_first)) ++below_first;
      if (rank_less(deviation[i], at_last)) ++below_last;
    }
    int seen_first = 0, seen_last = 0;  // equal values met so far
    for (int i = 0; i < n; ++i) {
      const double d = deviation[i];
      bool in = true;
      if (rank_less(d, at_first)) in = false;
      else if (rank_equal(d, at_first) && below_first + seen_first++ < first) in = false;
      if (rank_less(at_last, d)) in = false;
      else if (rank_equal(d, at_last) && below_last + seen_last++ > last) in = false;
      if (in) {
        sum += d * d;
        ++count;
      }
    }
  }
  // A list of one value leaves nothing to sum: 0/0, not a number, on purpose;
  // the caller decides what such a spread means.
  double spread = std::sqrt(sum / count);
  return spread == 0.0 ? 1.0 : spread;
}

SampleQuality SampleLoader::MeasureSample(const Vector<double>& LRR, const Vector<double>& BAF,
                                          const Vector<int>& CNProbe) const {
  return measure_sample_quality(LRR, BAF, CNProbe, map_.ChrStart, map_.MarkerPos);
}

Vector<double> SampleLoader::Normalization_Single_lasso_RS_CNV() {
  // The autosomes give the figures, as in a family's loading; X is scaled
  // with them.
  const int autosomes_end = map_.ChrStart.size() > kChromosomeX ? map_.ChrStart[kChromosomeX] : -1;
  return NormaliseSample(LRR, CNProbe, stderr, autosomes_end);
}

namespace {

// Centres the valid values on the median m0 of all values and fills every gap
// inside the genome: a missing first (last) marker takes the first (last)
// valid value, and the missing markers in between the mean of the two
// centred values that enclose them.
void fill_gaps(double* lrr, int n, double m0) {
  // A missing first marker takes the first valid value after it.
  if (n > 0 && is_missing(lrr[0])) {
    for (int i = 1; i < n; ++i) {
      if (is_valid(lrr[i])) {
        lrr[0] = lrr[i];
        break;
      }
    }
  }
  // A missing last marker takes the last valid value before it; the missing
  // markers in between are then left out of the walk below.
  int e = n;
  if (n > 0 && is_missing(lrr[n - 1])) {
    for (int i = n - 2; i >= 1; --i) {
      if (is_valid(lrr[i])) {
        lrr[n - 1] = lrr[i];
        e = i + 1;
        break;
      }
    }
  }

  // Centre the valid values on m0 and fill every gap with the mean of the
  // two centred values that enclose it.
  bool in_gap = false;
  int a = 0;
  for (int j = 0; j < e; ++j) {
    if (!in_gap && is_valid(lrr[j])) {
      a = j;
      lrr[j] -= m0;
    }
    if (is_missing(lrr[j]) && !in_gap) in_gap = true;
    if (in_gap && is_valid(lrr[j])) {
      lrr[j] -= m0;
      const double fill = (lrr[a] + lrr[j]) / 2;
      for (int p = a + 1; p < j; ++p) lrr[p] = fill;
      in_gap = false;
      a = j;
    }
  }
}

}  // namespace

Vector<double> SampleLoader::NormaliseSample(Vector<double>& LRR, Vector<int>& CNProbe, std::FILE* log,
                                             int estimated_end) {
  const int all = LRR.size();
  // n: the markers that give the figures; those after them are normalised
  // with these figures.
  const int n = estimated_end >= 0 && estimated_end < all ? estimated_end : all;
  Vector<double> result(4, 0.0);
  double* lrr = LRR.data();

  double m0 = 0.0;
  if (n == all) {
    if (n > 0) m0 = quickMedian(LRR);
  } else if (n > 0) {
    Vector<double> estimated(n, 0.0);
    for (int l = 0; l < n; ++l) estimated[l] = lrr[l];
    m0 = quickMedian(estimated);
  }
  fill_gaps(lrr, n, m0);
  // Markers after the estimated ones without any value (a signal file
  // without X) stay missing: there is nothing to fill them from.
  int normalised_end = n;
  for (int l = n; l < all && normalised_end == n; ++l)
    if (is_valid(lrr[l])) normalised_end = all;
  if (normalised_end > n) fill_gaps(lrr + n, all - n, m0);

  // The two probe groups, in global order. A marker without a probe kind
  // counts as a SNP probe.
  if (CNProbe.size() < all) {
    Vector<int> kinds(all, 0);
    for (int l = 0; l < CNProbe.size(); ++l) kinds[l] = CNProbe[l];
    CNProbe = kinds;
  }
  const int* cn = CNProbe.data();
  int snp_count = 0;
  int cn_count = 0;
  for (int l = 0; l < n; ++l) {
    if (cn[l] == 0) ++snp_count;
    else if (cn[l] == 1 && lrr[l] * lrr[l] < 1.2) ++cn_count;
  }
  Vector<double> snp_group(snp_count, 0.0);
  Vector<double> cn_group(cn_count, 0.0);
  snp_count = 0;
  cn_count = 0;
  for (int l = 0; l < n; ++l) {
    if (cn[l] == 0) snp_group[snp_count++] = lrr[l];
    else if (cn[l] == 1 && lrr[l] * lrr[l] < 1.2) cn_group[cn_count++] = lrr[l];
  }

  // An empty group has centre 0 and spread 1, so its probes keep their scale
  // up to the common factor; an empty SNP-probe group thus reads as a sample
  // of bad quality.
  const double m_rs = snp_count > 0 ? quickMedian(snp_group) : 0.0;
  const double m_cn = cn_count > 0 ? quickMedian(cn_group) : 0.0;
  const double s_rs = snp_count > 0 ? stand5(snp_group, m_rs) : 1.0;
  double s_cn = cn_count > 0 ? stand5(cn_group, m_cn) : 1.0;
  // A copy-number group of one value has no spread; scaling by it would turn
  // every copy-number probe into a value that is not a number.
  if (std::isnan(s_cn)) s_cn = 1.0;

  if (n >= 2)
    std::fprintf(log, "\nMedian: RS %g  CNV %g\tStd: RS %g  CNV %g", m_rs, m_cn, s_rs, s_cn);
  else
    std::fprintf(log, "\nMedian: %g\tStd:%g", m_rs, s_rs);

  for (int l = 0; l < normalised_end; ++l) {
    if (cn[l] == 0) lrr[l] = 0.16 * (lrr[l] - m_rs) / s_rs;
    else if (cn[l] == 1) lrr[l] = 0.16 * (lrr[l] - m_cn) / s_cn;
  }

  result[0] = m_rs;
  result[1] = m_cn;
  result[2] = s_rs;
  result[3] = s_cn;
  return result;
}
