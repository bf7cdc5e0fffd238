// The median of the sample normalisation: a selection, so the value it
// gives is one of the input values, to the last bit.
#ifndef COMMON_MEDIAN_H
#define COMMON_MEDIAN_H

#include "Vector.h"

// Element of 0-based rank floor((n-1)/2) in ascending order (the lower
// middle for even n), values that are not numbers after all others: the
// element std::nth_element places there. v must not be empty; it is left
// untouched.
double quickMedian(const Vector<double>& v);

#endif
