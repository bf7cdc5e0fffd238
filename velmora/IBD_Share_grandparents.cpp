// A child whose parents have segments: for each parent, which of the
// parent's two haplotypes the child carries, found from the parent's own
// genotyped parents, else from the parent's siblings, else the parent's
// first haplotype everywhere.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "IBD_Share.h"
#include "IBD_Share_ready.h"
#include "IBD_Share_runs.h"

using velmora::HasSegments;
using velmora::ParentsReady;
using velmora::SegRow;
using velmora::SegRows;

int IBD_Share::IBD_SetSibHaplotype(int c) {
  std::cerr << "\n...................................................SSH"
            << "\nComputing: " << PedInfo[c].ID << "  ";
  const int f = ParentIndex(c, 1);
  const int m = ParentIndex(c, 2);
  // A parent field of "0" names nobody who could ever get segments; such a
  // child waits like one whose parent is not computed yet, and the dispatch
  // names it when nothing more can be settled.
  if (!ParentsReady(*this, c, f, m)) return 1;

  const int M = SNPNum;
  const bool flagRows = c < RelFlag.num_rows() && RelFlag.num_cols() >= kRelColumns;
  Matrix<int> labels[2];
  for (int side = 0; side < 2; ++side) {
    const int p = side == 0 ? f : m;
    const int grandfatherColumn = side == 0 ? kRelFathersFather : kRelMothersFather;
    const int grandmotherColumn = side == 0 ? kRelFathersMother : kRelMothersMother;
    const int grandfather = ParentIndex(p, 1);
    const int grandmother = ParentIndex(p, 2);
    const bool useGrandfather = flagRows && RelFlag[c][grandfatherColumn] == 1 && grandfather >= 0;
    const bool useGrandmother = flagRows && RelFlag[c][grandmotherColumn] == 1 && grandmother >= 0;
    Matrix<int> indices;
    if (useGrandfather || useGrandmother) {
      Matrix<int> g1;
      Matrix<int> g2;
      if (useGrandfather) g1 = IBD_getmatch(grandfather, c, 0);
      if (useGrandmother) g2 = IBD_getmatch(grandmother, c, 1);
      if (useGrandfather && useGrandmother)
        indices = MergeGrandTwo(g1, g2);
      else if (useGrandfather)
        indices = MergeGrandOne(g1, 0);
      else
        indices = MergeGrandOne(g2, 1);
    } else {
      const std::string& grandfatherID = PedInfo[p].Father;
      const int n = grandfatherID == "0" ? 0 : KidsNum(grandfatherID);
      std::cerr << "\n There are  " << n - 1 << (side == 0 ? " uncles.(Father)" : " uncles.(Mother)")
                << grandfatherID << "\n";
      if (n > 1) {
        std::cerr << "\n Use Uncle information.\n";
        indices = GetSibHaploBYUncles(p, c);
        const SegRows rows = velmora::ToRows(indices);
        if (!rows.empty() && rows.front().tag == -1) {
          std::cerr << "\nCompute Uncle: First!\n";
          return 1;
        }
      } else {
        indices = velmora::ToMatrix(SegRows{{0, 0, M}});
      }
    }
    labels[side] = GetHaplo(indices, p);
  }

  SaveHaplo(CombinHaplo(labels[0], labels[1]), c);
  std::cerr << "\n" << PedInfo[c].ID << " is Computed.\n";
  return 0;
}

Matrix<int> IBD_Share::GetSibHaploBYUncles(int p, int c) {
  const int M = SNPNum > 0 ? SNPNum : 0;
  const Vector<int> sibs = GetOffspring(PedInfo[p].Father, PedInfo[p].Mother);
  const Matrix<int> P = HapSegToHapSeq(p);
  // V[s]: the haplotype index of p that c carries at marker s.
  std::vector<int> V(M, 0);
  std::vector<char> sharesWithUncle(M, 0);
  for (int k = 0; k < sibs.size(); ++k) {
    const int u = sibs[k];
    if (!HasSegments(Haps, u)) {
      Matrix<int> wait(1, 3, -1);
      return wait;
    }
    if (u == p) continue;
    const Matrix<int> U = HapSegToHapSeq(u);
    const Matrix<int> D = IBD_getmatch(u, c, 0);
    std::fill(sharesWithUncle.begin(), sharesWithUncle.end(), 0);
    for (const SegRow& row : velmora::ToRows(D)) {
      const int lo = std::max(row.start, 0);
      const int hi = std::min(row.end, M - 1);
      for (int s = lo; s <= hi; ++s) sharesWithUncle[s] = 1;
    }
    for (int s = 0; s < M; ++s) {
      const bool first = P[s][0] == U[s][0];
      const bool second = P[s][1] == U[s][1];
      // Informative: p and u carry the same label on exactly one position.
      if (first == second) continue;
      const int w = second ? 1 : 0;
      V[s] = sharesWithUncle[s] ? w : 1 - w;
    }
  }

  // Stretches last at least 100 markers and take the value of their first
  // marker; neighbours share their boundary marker.
  SegRows rows;
  int r = 0;
  for (int j = 0; j < M; ++j) {
    if (j - r <= 99 || (V[j] == V[r] && j < M - 1)) continue;
    rows.push_back({V[r], r, j});
    r = j;
  }
  if (rows.empty())
    rows.push_back({M > 0 ? V[0] : 0, 0, M});  // a map of 100 markers or fewer
  else
    rows.back().end = M;
  return velmora::ToMatrix(rows);
}
