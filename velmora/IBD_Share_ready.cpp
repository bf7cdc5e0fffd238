/*
 * Checks that both parents of a child have segments and, when either lacks them, names on stderr
 * who must be computed before the child.
 */
#include "IBD_Share_ready.h"

#include <iostream>

namespace velmora {

bool ParentsReady(const IBD_Share& share, int a, int f, int m) {
  const bool fatherReady = HasSegments(share.Haps, f);
  const bool motherReady = HasSegments(share.Haps, m);
  if (fatherReady && motherReady) return true;
  std::cerr << "\t"
            << "Compute: ";
  if (!fatherReady) std::cerr << " Father: " << share.PedInfo[a].Father;
  if (!motherReady) std::cerr << " Mother: " << share.PedInfo[a].Mother;
  std::cerr << " First! \n";
  return false;
}

}  // namespace velmora
