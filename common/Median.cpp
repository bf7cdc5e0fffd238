// The median by one counting pass instead of a reordering of all values.
//
// Every value gets a 64-bit key whose unsigned order is the order of the
// values (both zeros share a key, and all values that are not numbers the
// highest). The values are counted by the top 16 bits of their keys; the
// bucket holding the median's rank is then the only one whose values are
// gathered and reordered. Values of lower buckets are all smaller and those
// of higher ones all larger, so the value of that rank within the bucket is
// the median's class: values equal in the order. A class of one bit pattern
// leaves no choice; one of both zeros (or of several not-a-number patterns)
// does, and is settled by std::nth_element over all values, as the median
// was always taken, so that the very same element is given.
#include "Median.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ValueOrder.h"

namespace {

inline uint64_t bits_of(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// Keys ordered as nan_last_less orders the values: a negative value's bits
// reversed, a positive value's with the sign bit set.
inline uint64_t order_key(double x) {
  const uint64_t bits = bits_of(x);
  const uint64_t top = uint64_t(1) << 63;
  uint64_t key = bits ^ ((0 - (bits >> 63)) | top);
  if (x == 0) key = top;
  if (std::isnan(x)) key = ~uint64_t(0);
  return key;
}

const int kBucketBits = 16;
// Below this many values the reordering of all of them is the quicker.
const int kFewValues = 1024;

double median_by_reordering(const Vector<double>& v) {
  std::vector<double> copy(v.begin(), v.end());
  double* const first = copy.data();
  const size_t k = (copy.size() - 1) / 2;
  std::nth_element(first, first + k, first + copy.size(), nan_last_less);
  return copy[k];
}

}  // namespace

double quickMedian(const Vector<double>& v) {
  const int n = v.size();
  if (n < kFewValues) return median_by_reordering(v);
  const int k = (n - 1) / 2;
  const double* values = v.data();

  std::vector<uint32_t> counts(size_t(1) << kBucketBits, 0);
  for (int i = 0; i < n; ++i) ++counts[order_key(values[i]) >> (64 - kBucketBits)];
  uint64_t bucket = 0;
  int below = 0;
  while (below + static_cast<int>(counts[bucket]) <= k) below += static_cast<int>(counts[bucket++]);

  std::vector<double> in_bucket;
  in_bucket.reserve(counts[bucket]);
  for (int i = 0; i < n; ++i)
    if (order_key(values[i]) >> (64 - kBucketBits) == bucket) in_bucket.push_back(values[i]);
  const size_t rank = static_cast<size_t>(k - below);
  std::nth_element(in_bucket.begin(), in_bucket.begin() + static_cast<std::ptrdiff_t>(rank), in_bucket.end(),
                   nan_last_less);
  const double median = in_bucket[rank];
  // Only zeros and values that are not numbers have equals of other bits.
  if (median == 0 || std::isnan(median)) {
    const uint64_t bits = bits_of(median);
    for (double x : in_bucket)
      if (!nan_last_less(x, median) && !nan_last_less(median, x) && bits_of(x) != bits) return median_by_reordering(v);
  }
  return median;
}
