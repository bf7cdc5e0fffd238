// The one order of values that sorting, ranking and median selection share:
// ascending, with values that are not numbers after all others, so that it
// stays a strict weak ordering whatever the data hold. Whole numbers take
// it too: they convert to double exactly.
#ifndef COMMON_VALUEORDER_H
#define COMMON_VALUEORDER_H

#include <cmath>

inline bool nan_last_less(double a, double b) {
  if (std::isnan(a)) return false;
  return std::isnan(b) || a < b;
}

#endif
