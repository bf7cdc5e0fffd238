// Emission costs: how poorly a member's LRR and BAF at one marker fit each
// copy number 0..4, as negative log likelihood ratios against copy number 2.
// Every likelihood is mixed with a flat outlier component (weight pi, or pi0
// for copy number 0), which bounds the cost of a wild value.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"

namespace {

const double kLogSqrtTwoPi = 0.9189385;
const double kLogHalf = -0.6931472;

// ComputeProbBAF with ln(sd) already taken.
inline double baf_genotype_cost(double x, double sd, double log_sd, int c, int b) {
  if (c == 0) return 0;
  double z = (x - static_cast<double>(b) / c) / sd;
  double l = -0.5 * z * z - kLogSqrtTwoPi - log_sd;
  // A BAF at the bound 0 (or 1) under the genotype expecting that bound gets
  // the fixed density 1/2: such values pile up at the bound.
  if (x < 1e-07) {
    if (b == 0) l = kLogHalf;
  } else if (x > 0.999999 && b == c) {
    l = kLogHalf;
  }
  return -l;
}

inline double lrr_likelihood(const EmissionModel& e, double x, int c) {
  double z = (x - e.mean[c]) / e.sd[c];
  return std::exp(-0.5 * z * z - kLogSqrtTwoPi - e.log_sd[c]);
}

// Likelihoods of copy numbers 0..4 into costs against copy number 2. The
// logarithm of copy number 2's mixed likelihood is taken once and serves
// cost[2] too. `log_zero`, when given, is the logarithm copy number 0 needs
// (its likelihood being a constant of the model).
inline void likelihoods_to_costs(const EmissionModel& e, const double* lik, double* cost,
                                 const double* log_zero = nullptr) {
  const double at2 = std::log((1 - e.pi) * lik[2] + e.pi);
  const double at2_zero = std::log((1 - e.pi0) * lik[2] + e.pi0);
  cost[0] = at2_zero - (log_zero ? *log_zero : std::log((1 - e.pi0) * lik[0] + e.pi0));
  cost[1] = at2 - std::log((1 - e.pi) * lik[1] + e.pi);
  cost[2] = at2 - at2;
  for (int c = 3; c < 5; ++c) cost[c] = at2 - std::log((1 - e.pi) * lik[c] + e.pi);
}

inline bool is_missing(double baf) { return !(baf > -50); }

inline void zero_costs(double* lrr_cost, double* baf_cost) {
  for (int c = 0; c < 5; ++c) lrr_cost[c] = baf_cost[c] = 0;
}

inline void lrr_costs(const EmissionModel& e, double x, double* cost) {
  double lik[5];
  for (int c = 0; c < 5; ++c) lik[c] = lrr_likelihood(e, x, c);
  likelihoods_to_costs(e, lik, cost);
}

// Copy from the caller's vectors: rows (members) and their length, with the
// cost matrices sized to match.
bool prepare(const Vector<double>& lrr_row, const Vector<double>& baf_row,
             const Vector<double>& lrr_means, const Vector<double>& lrr_sds,
             const Vector<double>& baf_sds, double pi, double pi0, EmissionModel& model,
             Matrix<double>& lrr_cost, Matrix<double>& baf_cost, int& members) {
  members = lrr_row.size() < baf_row.size() ? lrr_row.size() : baf_row.size();
  if (lrr_cost.num_rows() < lrr_row.size() || lrr_cost.num_cols() != 5)
    lrr_cost.resize(lrr_row.size(), 5, 0.0);
  if (baf_cost.num_rows() < lrr_row.size() || baf_cost.num_cols() != 5)
    baf_cost.resize(lrr_row.size(), 5, 0.0);
  if (!model.init(lrr_means, lrr_sds, baf_sds, pi, pi0) || members != lrr_row.size()) {
    for (int i = 0; i < lrr_row.size(); ++i) zero_costs(lrr_cost[i], baf_cost[i]);
    return false;
  }
  return true;
}

// The frame both BAF models share, marker by marker: a missing BAF leaves
// both costs zero, the LRR costs are always taken, and with no BAF model
// (baf_off) the BAF costs are zero. Otherwise baf_likelihoods(x, lik) gives
// the BAF likelihoods of copy numbers 0..4 at the BAF value x.
template <class BafLikelihoods>
inline void marker_costs(const EmissionModel& e, const double* lrr, const double* baf, int m,
                         bool baf_off, double* lrr_cost, double* baf_cost,
                         BafLikelihoods baf_likelihoods, const double* baf_log_zero = nullptr) {
  for (int i = 0; i < m; ++i) {
    double* lc = lrr_cost + 5 * i;
    double* bc = baf_cost + 5 * i;
    if (is_missing(baf[i])) {
      zero_costs(lc, bc);
      continue;
    }
    e.lrr_costs(lrr[i], lc);
    if (baf_off) {
      for (int c = 0; c < 5; ++c) bc[c] = 0;
      continue;
    }
    double lik[5];
    baf_likelihoods(baf[i], lik);
    likelihoods_to_costs(e, lik, bc, baf_log_zero);
  }
}

// Both per-member entry points: the caller's vectors prepared as above, then
// member_costs(model, lrr, baf, lrr_cost, baf_cost) for each member in turn.
template <class MemberCosts>
inline void family_costs(const Vector<double>& lrr_row, const Vector<double>& lrr_means,
                         const Vector<double>& lrr_sds, const Vector<double>& baf_sds,
                         const Vector<double>& baf_row, double pi, double pi0,
                         Matrix<double>& lrr_cost, Matrix<double>& baf_cost,
                         MemberCosts member_costs) {
  EmissionModel model;
  int m = 0;
  if (!prepare(lrr_row, baf_row, lrr_means, lrr_sds, baf_sds, pi, pi0, model, lrr_cost, baf_cost,
               m))
    return;
  for (int i = 0; i < m; ++i)
    member_costs(model, &lrr_row[i], &baf_row[i], lrr_cost[i], baf_cost[i]);
}

}  // namespace

bool EmissionModel::init(const Vector<double>& lrr_means, const Vector<double>& lrr_sds,
                         const Vector<double>& baf_sds, double pi_, double pi0_) {
  if (lrr_means.size() < 5 || lrr_sds.size() < 5 || baf_sds.size() < 4) return false;
  for (int c = 0; c < 5; ++c) {
    mean[c] = lrr_means[c];
    sd[c] = lrr_sds[c];
    log_sd[c] = std::log(sd[c]);
  }
  // Spread by genotype class: homozygous, 1/2, 1/3 and 2/3, 1/4 and 3/4.
  static const int kClass[5][5] = {
      {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 2, 2, 0, 0}, {0, 3, 1, 3, 0}};
  for (int c = 0; c < 5; ++c)
    for (int b = 0; b < 5; ++b) {
      baf_sd[c][b] = baf_sds[kClass[c][b]];
      log_baf_sd[c][b] = std::log(baf_sd[c][b]);
    }
  pi = pi_;
  pi0 = pi0_;
  log_baf_zero = std::log((1 - pi0) * 1.0 + pi0);
  return true;
}

void EmissionModel::use_memory() {
  // Keyed by the value's bits; values that are not numbers are never kept,
  // so the empty slots hold one.
  const double none = std::numeric_limits<double>::quiet_NaN();
  baf_memory.assign(std::size_t(1) << kBafMemoryBits, BafDensities());
  for (BafDensities& slot : baf_memory) slot.x = none;
  lrr_memory.assign(std::size_t(1) << kLrrMemoryBits, LrrCosts());
  for (LrrCosts& slot : lrr_memory) slot.x = none;
  baf_use = MemoryUse();
  lrr_use = MemoryUse();
  baf_use.on = lrr_use.on = true;
}

std::size_t EmissionModel::memory_slot(double x, int bits) {
  std::uint64_t key;
  std::memcpy(&key, &x, sizeof key);
  return static_cast<std::size_t>(((key ^ (key >> 31)) * 0x9E3779B97F4A7C15ULL) >> (64 - bits));
}

void EmissionModel::prefetch(const double* lrr, const double* baf, int m) const {
  for (int i = 0; i < m; ++i) {
    if (lrr_use.on) __builtin_prefetch(&lrr_memory[memory_slot(lrr[i], kLrrMemoryBits)]);
    if (baf_use.on) __builtin_prefetch(&baf_memory[memory_slot(baf[i], kBafMemoryBits)]);
  }
}

void EmissionModel::lrr_costs(double x, double* cost) const {
  if (!lrr_use.on || std::isnan(x)) {
    ::lrr_costs(*this, x, cost);
    return;
  }
  LrrCosts& slot = lrr_memory[memory_slot(x, kLrrMemoryBits)];
  const bool found = std::memcmp(&slot.x, &x, sizeof x) == 0;
  lrr_use.count(found);
  if (!found) {
    ::lrr_costs(*this, x, slot.cost);
    slot.x = x;
  }
  std::memcpy(cost, slot.cost, sizeof slot.cost);
}

void EmissionModel::baf_densities(double x, double* d) const {
  static const int kGenotype[7][2] = {{1, 0}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 1}, {4, 3}};
  auto compute = [&](double* out) {
    for (int i = 0; i < 7; ++i) {
      const int c = kGenotype[i][0], b = kGenotype[i][1];
      out[i] = std::exp(-baf_genotype_cost(x, baf_sd[c][b], log_baf_sd[c][b], c, b));
    }
  };
  if (!baf_use.on || std::isnan(x)) {
    compute(d);
    return;
  }
  BafDensities& slot = baf_memory[memory_slot(x, kBafMemoryBits)];
  const bool found = std::memcmp(&slot.x, &x, sizeof x) == 0;
  baf_use.count(found);
  if (!found) {
    compute(slot.d);
    slot.x = x;
  }
  std::memcpy(d, slot.d, sizeof slot.d);
}

void EmissionModel::costs_pfb(const double* lrr, const double* baf, int m, double pfb,
                              double* lrr_cost, double* baf_cost) const {
  // Genotype weights binomial(c, b) q^(c-b) p^b, once per marker.
  const double p = pfb, q = 1 - pfb;
  const double w[5][5] = {{1, 0, 0, 0, 0},
                          {q, p, 0, 0, 0},
                          {q * q, 2 * q * p, p * p, 0, 0},
                          {q * q * q, 3 * q * q * p, 3 * q * p * p, p * p * p, 0},
                          {q * q * q * q, 4 * q * q * q * p, 6 * q * q * p * p, 4 * q * p * p * p,
                           p * p * p * p}};
  // A frequency of 1.5 or more marks a copy-number-only marker. One outside
  // 0..1 below that is no frequency at all: its genotype weights would turn
  // negative and the costs into values that are not numbers, so its BAF
  // carries no information either. Not a number fails both tests.
  const bool informative = pfb >= 0 && pfb <= 1;
  marker_costs(
      *this, lrr, baf, m, !informative, lrr_cost, baf_cost,
      [&](double x, double* lik) {
        // Genotypes of the same expected BAF and spread class have the same
        // density: (c, 0) for every c, (c, c) for every c, and (2, 1) with
        // (4, 2). Each of the seven distinct densities is taken once.
        double d[7];
        baf_densities(x, d);
        const double g[5][5] = {{0, 0, 0, 0, 0},
                                {d[0], d[1], 0, 0, 0},
                                {d[0], d[2], d[1], 0, 0},
                                {d[0], d[3], d[4], d[1], 0},
                                {d[0], d[5], d[2], d[6], d[1]}};
        lik[0] = 1;
        for (int c = 1; c < 5; ++c) {
          double sum = 0;
          for (int b = 0; b <= c; ++b) sum += w[c][b] * g[c][b];
          lik[c] = sum;
        }
      },
      &log_baf_zero);
}

void EmissionModel::costs_max(const double* lrr, const double* baf, int m, int cn_only,
                              double* lrr_cost, double* baf_cost) const {
  marker_costs(
      *this, lrr, baf, m, cn_only != 0, lrr_cost, baf_cost,
      [&](double x, double* lik) {
        // The seven distinct genotype costs, as in costs_pfb.
        const double hom0 = baf_genotype_cost(x, baf_sd[1][0], log_baf_sd[1][0], 1, 0);
        const double hom1 = baf_genotype_cost(x, baf_sd[1][1], log_baf_sd[1][1], 1, 1);
        const double half = baf_genotype_cost(x, baf_sd[2][1], log_baf_sd[2][1], 2, 1);
        const double g31 = baf_genotype_cost(x, baf_sd[3][1], log_baf_sd[3][1], 3, 1);
        const double g32 = baf_genotype_cost(x, baf_sd[3][2], log_baf_sd[3][2], 3, 2);
        const double g41 = baf_genotype_cost(x, baf_sd[4][1], log_baf_sd[4][1], 4, 1);
        const double g43 = baf_genotype_cost(x, baf_sd[4][3], log_baf_sd[4][3], 4, 3);
        double best[5];
        best[1] = myminfunction(hom0, hom1);
        best[2] = myminfunction(hom0, half, hom1);
        best[3] = myminfunction(hom0, g31, g32, hom1);
        best[4] = myminfunction(hom0, g41, half, g43, hom1);
        lik[0] = 1;  // exp(-0)
        for (int c = 1; c < 5; ++c) lik[c] = std::exp(-best[c]);
      },
      &log_baf_zero);
}

void EmissionModel::costs(const double* lrr, const double* baf, int m, int baf_max, double pfb,
                          double* lrr_cost, double* baf_cost) const {
  if (baf_max == 1)
    costs_max(lrr, baf, m, pfb < 1.5 ? 0 : 1, lrr_cost, baf_cost);
  else
    costs_pfb(lrr, baf, m, pfb, lrr_cost, baf_cost);
}

void EmissionModel::male_x_costs(double lrr, double baf, int baf_max, double pfb, double* lrr_cost,
                                 double* baf_cost) const {
  if (is_missing(baf)) return;
  // One reference for every copy number, copy number 0 included: copy
  // number 2's likelihood mixed with the weight pi.
  const auto against_two = [this](const double* lik, double* cost) {
    const double reference = std::log((1 - pi) * lik[2] + pi);
    cost[0] = reference - std::log((1 - pi0) * lik[0] + pi0);
    for (int c = 1; c < 5; ++c) cost[c] = reference - std::log((1 - pi) * lik[c] + pi);
  };
  // costs() has given copy numbers 1..4 their LRR costs against that
  // reference already; copy number 0's is taken anew.
  lrr_cost[0] = std::log((1 - pi) * lrr_likelihood(*this, lrr, 2) + pi) -
                std::log((1 - pi0) * lrr_likelihood(*this, lrr, 0) + pi0);
  const bool informative = baf_max == 1 ? pfb < 1.5 : pfb >= 0 && pfb <= 1;
  if (!informative) return;
  double d[7];
  baf_densities(baf, d);
  // All-A or all-B, by frequency or the better of the two.
  const double one_copy = baf_max == 1 ? (d[0] > d[1] ? d[0] : d[1]) : (1 - pfb) * d[0] + pfb * d[1];
  const double baf_lik[5] = {1, one_copy, one_copy, one_copy, one_copy};
  against_two(baf_lik, baf_cost);
}

void MaleXMembers(const XModel* x, int members, std::vector<char>& male) {
  male.clear();
  if (x == nullptr || !x->x || static_cast<int>(x->child_male.size()) != members - 2) return;
  male.assign(static_cast<size_t>(members), 0);
  male[0] = 1;
  for (int u = 0; u + 2 < members; ++u) male[static_cast<size_t>(u + 2)] = x->child_male[static_cast<size_t>(u)];
}

void EmissionModel::family_x_costs(const double* lrr, const double* baf, int m, int baf_max, double pfb,
                                   const std::vector<char>& male, double* lrr_cost, double* baf_cost) const {
  costs(lrr, baf, m, baf_max, pfb, lrr_cost, baf_cost);
  if (male.empty()) return;
  for (int i = 0; i < m; ++i)
    if (male[static_cast<size_t>(i)]) male_x_costs(lrr[i], baf[i], baf_max, pfb, lrr_cost + 5 * i, baf_cost + 5 * i);
}

double ComputeProbBAF(double baf, double sd, int copy, int b_alleles) {
  if (copy == 0) return 0;
  return baf_genotype_cost(baf, sd, std::log(sd), copy, b_alleles);
}

void ComputeLogLikelihood(const Vector<double>& lrr_row, const Vector<double>& lrr_means,
                          const Vector<double>& lrr_sds, const Vector<double>& baf_sds,
                          const Vector<double>& baf_row, double pi, double pi0, double pfb,
                          Matrix<double>& lrr_cost, Matrix<double>& baf_cost) {
  family_costs(lrr_row, lrr_means, lrr_sds, baf_sds, baf_row, pi, pi0, lrr_cost, baf_cost,
               [pfb](const EmissionModel& model, const double* lrr, const double* baf,
                     double* lc, double* bc) { model.costs_pfb(lrr, baf, 1, pfb, lc, bc); });
}

void ComputeLogLikelihoodMax(const Vector<double>& lrr_row, const Vector<double>& lrr_means,
                             const Vector<double>& lrr_sds, const Vector<double>& baf_sds,
                             const Vector<double>& baf_row, double pi, double pi0, int cn_only,
                             Matrix<double>& lrr_cost, Matrix<double>& baf_cost) {
  family_costs(lrr_row, lrr_means, lrr_sds, baf_sds, baf_row, pi, pi0, lrr_cost, baf_cost,
               [cn_only](const EmissionModel& model, const double* lrr, const double* baf,
                         double* lc, double* bc) {
                 model.costs_max(lrr, baf, 1, cn_only, lc, bc);
               });
}

double myminfunction(double a, double b) {
  double m = a;
  if (b < m) m = b;
  return m;
}
double myminfunction(double a, double b, double c) { return myminfunction(myminfunction(a, b), c); }
double myminfunction(double a, double b, double c, double d) {
  return myminfunction(myminfunction(a, b, c), d);
}
double myminfunction(double a, double b, double c, double d, double e) {
  return myminfunction(myminfunction(a, b, c, d), e);
}
