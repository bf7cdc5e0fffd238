/*
 * Normalises, sorts and merges the stretches in place, leaving each pair's stretches in marker
 * order with a gap between them.
 */
#include "PairSegments.h"

#include <algorithm>
#include <tuple>
#include <utility>

void join_pair_stretches(std::vector<PairStretch>& s) {
  for (PairStretch& p : s)
    if (p.a > p.b) std::swap(p.a, p.b);
  std::sort(s.begin(), s.end(), [](const PairStretch& x, const PairStretch& y) {
    return std::tie(x.a, x.b, x.first, x.last) < std::tie(y.a, y.b, y.first, y.last);
  });
  size_t out = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (out > 0) {
      PairStretch& open = s[out - 1];
      // Stretches 3-10 and 11-20 become 3-20, while 3-10 and 12-20 stay apart.
      if (open.a == s[i].a && open.b == s[i].b && s[i].first <= open.last + 1) {
        open.last = std::max(open.last, s[i].last);
        continue;
      }
    }
    s[out++] = s[i];
  }
  s.resize(out);
}
