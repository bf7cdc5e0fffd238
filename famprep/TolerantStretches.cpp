#include "TolerantStretches.h"

#include <algorithm>

#include "PhasedVcf.h"

std::vector<std::pair<int, int>> tolerant_stretches(const std::vector<uint8_t>& x,
                                                    const std::vector<uint8_t>& y, int errors,
                                                    int window, std::vector<int>* passed) {
  const int n = static_cast<int>(std::min(x.size(), y.size()));
  // The compared SNPs, and the positions among them of the mismatches.
  std::vector<int> compared;
  std::vector<int> mismatch;
  for (int m = 0; m < n; ++m) {
    if (x[m] == kMissingAllele || y[m] == kMissingAllele) continue;
    if (x[m] != y[m]) mismatch.push_back(static_cast<int>(compared.size()));
    compared.push_back(m);
  }
  // A mismatch is crowded when errors + 1 mismatches in a row, it among
  // them, lie within one window.
  const int count = static_cast<int>(mismatch.size());
  std::vector<char> crowded(static_cast<size_t>(count), 0);
  for (int i = 0; i + errors < count; ++i)
    if (mismatch[i + errors] - mismatch[i] < window)
      std::fill(crowded.begin() + i, crowded.begin() + i + errors + 1, 1);
  // The stretches lie between crowded mismatches, trimmed to agreeing SNPs.
  std::vector<std::pair<int, int>> out;
  auto emit = [&](int from, int to, int next) {  // compared positions [from, to), mismatches from next
    while (from < to && next < count && mismatch[next] == from) ++from, ++next;
    int last = to - 1, back = next;
    while (back < count && mismatch[back] < to) ++back;  // one past the last mismatch inside
    while (last >= from && back > next && mismatch[back - 1] == last) --last, --back;
    if (from > last) return;
    out.push_back({compared[from], compared[last]});
    if (passed)
      for (int j = next; j < back; ++j) passed->push_back(compared[mismatch[j]]);
  };
  int from = 0, next = 0;  // the open piece's first compared position, its first mismatch
  for (int i = 0; i < count; ++i) {
    if (!crowded[i]) continue;
    emit(from, mismatch[i], next);
    from = mismatch[i] + 1;
    next = i + 1;
  }
  emit(from, static_cast<int>(compared.size()), next);
  return out;
}
