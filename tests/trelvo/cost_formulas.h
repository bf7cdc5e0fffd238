// The emission formulas written out independently of the model code, for
// the tests that check its costs: a normal density with ln sqrt(2 pi) =
// 0.9189385, and the cost of one likelihood against the copy-number-two one
// with weight w on the flat outlier component.
#ifndef TESTS_TRELVO_COST_FORMULAS_H
#define TESTS_TRELVO_COST_FORMULAS_H

#include <cmath>

namespace cost_formulas {

inline double density(double x, double mean, double sd) {
  double z = (x - mean) / sd;
  return std::exp(-0.5 * z * z - 0.9189385 - std::log(sd));
}

// Cost of likelihood lc against l2 with outlier weight w.
inline double mixed_cost(double l2, double lc, double w) {
  return std::log((1 - w) * l2 + w) - std::log((1 - w) * lc + w);
}

}  // namespace cost_formulas

#endif
