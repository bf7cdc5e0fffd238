/*
 * One walk over the autosomes gathers the LRRs, the heterozygous BAFs and the differences between
 * neighbouring SNP probes, and each list is then reduced to its figures by a mean or a median. The
 * waviness factor walks the same markers again in windows, and a last step turns the figures into
 * a list of exceeded limits. A figure with too little data keeps the not-a-number default of
 * SampleQuality. gcwf and wf_adjusted are not set here.
 */
#include "SampleQuality.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The -1000 of a missing marker fails this test, and so does a value that is not a number.
inline bool is_measured(double lrr) { return lrr > -100; }

// Mean and standard deviation (n - 1) of values; the spread needs two.
void mean_and_sd(const std::vector<double>& values, double& mean, double& sd) {
  const size_t n = values.size();
  // Returning early leaves mean and sd as the caller set them.
  if (n == 0) return;
  double sum = 0;
  for (double v : values) sum += v;
  mean = sum / n;
  if (n < 2) return;
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  sd = std::sqrt(squares / (n - 1));
}

constexpr double kMadToSd = 1.4826;  // median |z| of a standard normal is 1 / 1.4826
constexpr int kWindowBases = 1000000;
constexpr int kWindowMarkers = 10;
constexpr int kWaveWindows = 3;

}  // namespace

double median_of(std::vector<double>& values) {
  const size_t n = values.size();
  if (n == 0) return std::nan("");
  const auto middle = values.begin() + static_cast<long>(n / 2);
  std::nth_element(values.begin(), middle, values.end());
  const double upper = *middle;
  if (n % 2 == 1) return upper;
  // nth_element leaves nothing above upper in front of middle, so the largest value there is the
  // other middle one: 4, 1, 3, 2 gives upper 3, lower 2 and median 2.5.
  const double lower = *std::max_element(values.begin(), middle);
  return (lower + upper) / 2;
}

SampleQuality measure_sample_quality(const Vector<double>& lrr, const Vector<double>& baf,
                                     const Vector<int>& cn_probe, const Vector<int>& chr_start,
                                     const Vector<int>* positions) {
  SampleQuality q;
  std::vector<double> all, het, differences;
  long baf_markers = 0, drifting = 0;
  const int total = lrr.size();
  for (int c = 1; c <= 22 && c + 1 < chr_start.size(); ++c) {
    const int first = chr_start[c];
    const int end = std::min(chr_start[c + 1], total);
    // Starting afresh keeps a difference from spanning two chromosomes.
    bool have_previous = false;
    double previous = 0;
    for (int g = first; g < end; ++g) {
      const double v = lrr[g];
      if (!is_measured(v)) continue;
      all.push_back(v);
      const bool snp = g >= cn_probe.size() || cn_probe[g] == 0;
      if (!snp) continue;
      // Skipped markers do not reset previous, so LRRs of 0.1, missing, 0.3 give one difference of
      // 0.2.
      if (have_previous) differences.push_back(std::fabs(v - previous));
      previous = v;
      have_previous = true;
      const double b = g < baf.size() ? baf[g] : std::nan("");
      // Written as a negation so that a BAF that is not a number is skipped too.
      if (!(b >= 0 && b <= 1)) continue;
      ++baf_markers;
      if ((b > 0.2 && b < 0.25) || (b > 0.75 && b < 0.8)) ++drifting;
      if (b > 0.25 && b < 0.75) het.push_back(b);
    }
  }

  mean_and_sd(all, q.lrr_mean, q.lrr_sd);
  mean_and_sd(het, q.baf_mean, q.baf_sd);
  if (baf_markers > 0) q.baf_drift = static_cast<double>(drifting) / baf_markers;
  // The difference of two independent values spreads sqrt(2) times as wide as one value, hence the
  // division.
  if (!differences.empty()) q.snp_lrr_dlrs = kMadToSd * median_of(differences) / std::sqrt(2.0);
  q.wf = waviness_factor(lrr, chr_start, positions);
  return q;
}

double waviness_factor(const Vector<double>& lrr, const Vector<int>& chr_start, const Vector<int>* positions) {
  if (!positions) return std::nan("");
  std::vector<double> window_medians, window;
  const int total = lrr.size();
  for (int c = 1; c <= 22 && c + 1 < chr_start.size(); ++c) {
    const int first = chr_start[c];
    const int end = std::min(chr_start[c + 1], total);
    long current_window = -1;
    window.clear();
    const auto close_window = [&] {
      if (static_cast<int>(window.size()) >= kWindowMarkers) window_medians.push_back(median_of(window));
      window.clear();
    };
    for (int g = first; g < end; ++g) {
      const double v = lrr[g];
      const int index = g - first;
      if (!is_measured(v) || index >= positions[c].size()) continue;
      const long w = positions[c][index] / kWindowBases;
      // A window ends when the number changes, as from position 2999999 (2) to 3000000 (3), so
      // positions must ascend within a chromosome or a window is split.
      if (w != current_window) {
        close_window();
        current_window = w;
      }
      window.push_back(v);
    }
    // No later marker closes the chromosome's last window.
    close_window();
  }
  if (static_cast<int>(window_medians.size()) < kWaveWindows) return std::nan("");
  std::vector<double> medians = window_medians;
  const double centre = median_of(medians);
  // Window medians 0.01, 0.02 and 0.06 have centre 0.02 and deviations 0.01, 0 and 0.04, so the
  // result is 0.01.
  for (double& m : window_medians) m = std::fabs(m - centre);
  return median_of(window_medians);
}

std::string quality_outside(const SampleQuality& q, const QualityLimits& limits) {
  std::string outside;
  const auto mark = [&](bool is_outside, const char* name) {
    if (!is_outside) return;
    if (!outside.empty()) outside += ",";
    outside += name;
  };
  // A figure equal to its limit still passes.
  mark(q.lrr_sd > limits.lrr_sd, "lrr_sd");
  mark(q.baf_drift > limits.baf_drift, "baf_drift");
  mark(std::fabs(q.wf) > limits.wf, "wf");
  return outside.empty() ? "pass" : outside;
}
