/*
 * Sums the emission costs of copy numbers 0 to 4 for the family's members over one call's markers,
 * and picks out the used members whose cheapest copy number lies on another side of normal than
 * the called one. check_member_signals makes that comparison; its result goes, with the same call,
 * into checks_line, which writes one row whose fields follow the order of checks_title.
 */
#include "SignalChecks.h"

#include <cmath>
#include <cstdio>

namespace {

// Copy number 1 is normal for a one-copy male but a loss for a member with two, so the side
// depends on normal.
int direction(int cn, int normal) { return cn < normal ? -1 : (cn > normal ? 1 : 0); }

}  // namespace

std::vector<MemberSignalCheck> check_member_signals(const CallsLine& line,
                                                    const Matrix<double>& lrr,
                                                    const Matrix<double>& baf,
                                                    const Vector<double>& pfb,
                                                    const EmissionModel& model, int baf_max,
                                                    const std::vector<bool>& used,
                                                    double threshold,
                                                    const std::vector<char>& one_copy) {
  std::vector<MemberSignalCheck> out;
  const int m = lrr.num_cols();
  const int first = line.first - 1, last = line.last - 1;
  // The line counts markers from one, the matrices from zero. A range outside them, or a family of
  // another size, gives no checks.
  if (m <= 0 || baf.num_cols() != m || line.members() != m || first < 0 || last < first ||
      last >= lrr.num_rows() || last >= baf.num_rows() || last >= pfb.size())
    return out;
  static const std::vector<char> kTwoCopies;
  const std::vector<char>& males = one_copy.size() == static_cast<size_t>(m) ? one_copy : kTwoCopies;
  // Five slots in a row per member: copy number 1 of member 2 is slot 5 * 2 + 1 = 11.
  std::vector<double> sum(5 * static_cast<size_t>(m), 0.0), lrr_sum(m, 0.0);
  std::vector<int> lrr_count(m, 0);
  std::vector<double> lrr_cost(5 * static_cast<size_t>(m)), baf_cost(5 * static_cast<size_t>(m));
  for (int t = first; t <= last; ++t) {
    model.family_x_costs(lrr[t], baf[t], m, baf_max, pfb[t], males, lrr_cost.data(), baf_cost.data());
    for (int k = 0; k < 5 * m; ++k) sum[k] += lrr_cost[k] + baf_cost[k];
    for (int k = 0; k < m; ++k)
      if (std::isfinite(lrr[t][k])) {
        lrr_sum[k] += lrr[t][k];
        ++lrr_count[k];
      }
  }
  for (int k = 0; k < m; ++k) {
    if (k >= static_cast<int>(used.size()) || !used[k]) continue;
    const double* s = &sum[5 * static_cast<size_t>(k)];
    // Starting at 2 with a strict comparison keeps 2 when it ties for the lowest cost.
    int best = 2;
    for (int cn = 0; cn < 5; ++cn)
      if (s[cn] < s[best]) best = cn;
    const int called = line.cn[k];
    const double gain = s[called] - s[best];
    const int normal = !males.empty() && males[static_cast<size_t>(k)] ? 1 : 2;
    // With threshold 16, a two-copy parent called 2 with sums 60 for 2 and 40 for 1 is reported
    // with gain 20. Called 1 against best 0 is a loss both ways and is passed over, whatever the
    // gain.
    if (direction(best, normal) == direction(called, normal) || !(gain > threshold)) continue;
    MemberSignalCheck c;
    c.member = k;
    c.called_cn = called;
    c.signal_cn = best;
    c.gain = gain;
    // A member without a finite LRR here gets not-a-number, which checks_line prints as a dot.
    c.mean_lrr = lrr_count[k] ? lrr_sum[k] / lrr_count[k] : NAN;
    out.push_back(c);
  }
  return out;
}

std::string checks_title() {
  return "chr\tfirst\tlast\tfirst_pos\tlast_pos\tmarkers\tflag\tsample\tcalled_cn\tsignal_cn\t"
         "cost_gain\tmean_lrr\n";
}

std::string checks_line(const CallsLine& line, const std::vector<MemberSignalCheck>& checks,
                        const std::vector<std::string>& samples) {
  std::string sample, called, signal, gain, mean;
  char buffer[64];
  for (const MemberSignalCheck& c : checks) {
    const bool more = !sample.empty();
    const std::string sep = more ? "," : "";
    sample += sep + (c.member < static_cast<int>(samples.size()) ? samples[c.member]
                                                                  : "member" + std::to_string(c.member + 1));
    called += sep + std::to_string(c.called_cn);
    signal += sep + std::to_string(c.signal_cn);
    std::snprintf(buffer, sizeof buffer, "%.1f", c.gain);
    gain += sep + buffer;
    if (std::isnan(c.mean_lrr))
      std::snprintf(buffer, sizeof buffer, ".");
    else
      std::snprintf(buffer, sizeof buffer, "%.3f", c.mean_lrr);
    mean += sep + buffer;
  }
  // Both ends count, so markers 101 to 105 give 5.
  return std::to_string(line.chr) + "\t" + std::to_string(line.first) + "\t" +
         std::to_string(line.last) + "\t" + std::to_string(line.first_pos) + "\t" +
         std::to_string(line.last_pos) + "\t" + std::to_string(line.last - line.first + 1) +
         "\tsignal_contradicts\t" + sample + "\t" + called + "\t" + signal + "\t" + gain + "\t" +
         mean + "\n";
}
