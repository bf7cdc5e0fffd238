// Whether an individual's segments are known yet, which the routines that
// label a child from its parents ask first.
#ifndef VELMORA_IBD_SHARE_READY_H
#define VELMORA_IBD_SHARE_READY_H

#include <vector>

#include "IBD_Share.h"

namespace velmora {

// True when individual i exists and has segments.
inline bool HasSegments(const std::vector<IBD_Share::Haplotype>& haps, int i) {
  return i >= 0 && i < static_cast<int>(haps.size()) && haps[i].SegNum > 0;
}

// True when both parents f and m of individual a have segments; otherwise
// prints the waiting message naming the parents still to compute.
bool ParentsReady(const IBD_Share& share, int a, int f, int m);

}  // namespace velmora

#endif
