#include "GcAdjust.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

inline bool is_measured(double lrr) { return lrr > -100; }

// Adjusted values are rounded to the four decimals of the signal files:
// finer digits carry nothing at the LRR's noise, and values that repeat let
// the emission model reuse their costs (unrounded, the decoding of a
// genome-wide family takes 7 % longer). k / 10^4 is the very number that
// reading the four decimals of k / 10^4 gives.
constexpr double kLrrGrid = 1e4;

struct Curve {
  bool ok = false;
  double intercept = 0, linear = 0, quadratic = 0;
  double at(double x) const { return intercept + x * (linear + x * quadratic); }
};

// Least squares of y on 1, x, x^2 over the points kept; the linear fit when
// the points leave the quadratic term undetermined (fewer than three GC
// values), none when x has no spread.
Curve fit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<char>& keep) {
  double n = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, t0 = 0, t1 = 0, t2 = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!keep[i]) continue;
    const double a = x[i], a2 = a * a;
    n += 1;
    s1 += a;
    s2 += a2;
    s3 += a2 * a;
    s4 += a2 * a2;
    t0 += y[i];
    t1 += a * y[i];
    t2 += a2 * y[i];
  }
  Curve c;
  if (n < kGcFitMarkers) return c;
  // Linear fit first; the quadratic one replaces it when well determined.
  const double sxx = s2 - s1 * s1 / n;
  if (!(sxx > 1e-12 * n)) return c;
  c.ok = true;
  c.linear = (t1 - s1 * t0 / n) / sxx;
  c.intercept = (t0 - c.linear * s1) / n;
  // Normal equations [n s1 s2; s1 s2 s3; s2 s3 s4] b = [t0 t1 t2], by Cramer's rule.
  const double det = n * (s2 * s4 - s3 * s3) - s1 * (s1 * s4 - s3 * s2) + s2 * (s1 * s3 - s2 * s2);
  const double scale = n * s2 * s4;
  if (!(std::fabs(det) > 1e-9 * scale)) return c;
  const double d0 = t0 * (s2 * s4 - s3 * s3) - s1 * (t1 * s4 - s3 * t2) + s2 * (t1 * s3 - s2 * t2);
  const double d1 = n * (t1 * s4 - t2 * s3) - t0 * (s1 * s4 - s3 * s2) + s2 * (s1 * t2 - t1 * s2);
  const double d2 = n * (s2 * t2 - s3 * t1) - s1 * (s1 * t2 - t1 * s2) + t0 * (s1 * s3 - s2 * s2);
  c.intercept = d0 / det;
  c.linear = d1 / det;
  c.quadratic = d2 / det;
  return c;
}

}  // namespace

GcAdjustment adjust_for_gc(Vector<double>& lrr, const Vector<double>& gc) {
  GcAdjustment result;
  const int n = std::min(lrr.size(), gc.size());
  std::vector<int> index;
  std::vector<double> x, y;
  double gc_sum = 0;
  index.reserve(static_cast<size_t>(n));
  x.reserve(static_cast<size_t>(n));
  y.reserve(static_cast<size_t>(n));
  for (int g = 0; g < n; ++g) {
    if (!is_measured(lrr[g]) || !std::isfinite(gc[g])) continue;
    index.push_back(g);
    x.push_back(gc[g]);
    y.push_back(lrr[g]);
    gc_sum += gc[g];
  }
  if (static_cast<long>(x.size()) < kGcFitMarkers) return result;
  result.centre = gc_sum / static_cast<double>(x.size());
  for (double& v : x) v -= result.centre;

  std::vector<char> keep(x.size(), 1);
  const Curve first = fit(x, y, keep);
  if (!first.ok) return result;
  std::vector<double> residual(x.size());
  for (size_t i = 0; i < x.size(); ++i) residual[i] = std::fabs(y[i] - first.at(x[i]));
  std::vector<double> sorted = residual;
  const auto middle = sorted.begin() + static_cast<long>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  const double limit = 3 * 1.4826 * *middle;
  long kept = 0;
  for (size_t i = 0; i < x.size(); ++i) kept += keep[i] = residual[i] <= limit;
  const Curve curve = kept == static_cast<long>(x.size()) ? first : fit(x, y, keep);
  if (!curve.ok) return result;

  double mx = 0, my = 0;
  for (size_t i = 0; i < x.size(); ++i)
    if (keep[i]) mx += x[i], my += y[i];
  mx /= kept;
  my /= kept;
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!keep[i]) continue;
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  result.correlation = sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;

  double curve_mean = 0;
  for (double v : x) curve_mean += curve.at(v);
  curve_mean /= static_cast<double>(x.size());
  for (size_t i = 0; i < x.size(); ++i)
    lrr[index[i]] = std::round((y[i] - (curve.at(x[i]) - curve_mean)) * kLrrGrid) / kLrrGrid;

  result.fitted = true;
  result.markers = kept;
  result.adjusted = static_cast<long>(x.size());
  result.intercept = curve.intercept;
  result.linear = curve.linear;
  result.quadratic = curve.quadratic;
  return result;
}
