// Segment list algebra: grandparent sharing becomes haplotype indices of the
// parent, indices become labels, paternal and maternal labels are combined,
// and IBD2 stretches are taken out of shared stretches. Result lists grow as
// needed; none has a fixed number of rows.
#include <algorithm>
#include <iostream>

#include "IBD_Share.h"
#include "IBD_Share_runs.h"

using velmora::PairRow;
using velmora::PairRows;
using velmora::SegRow;
using velmora::SegRows;

Matrix<int> IBD_Share::MergeGrandOne(const Matrix<int>& L, int h) const {
  const int M = SNPNum;
  const SegRows in = velmora::ToRows(L);
  SegRows out;
  // Where the child shares with the grandparent it carries the parent's
  // haplotype h; in the gaps it carries the other one.
  if (!in.empty()) {
    int f = 0;
    for (const SegRow& x : in) {
      if (x.start > f) out.push_back({1 - h, f, x.start});
      out.push_back(x);
      f = x.end;
    }
  } else {
    out.push_back({1 - h, 0, M});
  }
  if (M - out.back().end <= 99)
    out.back().end = M;
  else
    out.push_back({1 - h, out.back().end, M});
  return velmora::ToMatrix(out);
}

Matrix<int> IBD_Share::MergeGrandTwo(const Matrix<int>& A, const Matrix<int>& B) const {
  const SegRows a = velmora::ToRows(A);
  const SegRows b = velmora::ToRows(B);
  if (a.empty() && b.empty()) {
    std::cerr << "\nNo share with two grand parents !\n";
    return Matrix<int>(0, 3, 0);
  }
  SegRows out;
  size_t i = 0;
  size_t j = 0;
  while (i < a.size()) {
    // On equal starts the grandmother's row comes first.
    if (j >= b.size() || a[i].start < b[j].start)
      out.push_back(a[i++]);
    else
      out.push_back(b[j++]);
  }
  while (j < b.size()) out.push_back(b[j++]);

  out.front().start = 0;
  out.back().end = SNPNum;
  // Gaps and overlaps between neighbours are split at their middle.
  for (size_t k = 0; k + 1 < out.size(); ++k) {
    if (out[k + 1].start != out[k].end) {
      const int mid = (out[k].end + out[k + 1].start) / 2;
      out[k].end = mid;
      out[k + 1].start = mid;
    }
  }
  return velmora::ToMatrix(out);
}

Matrix<int> IBD_Share::GetHaplo(const Matrix<int>& L, int i) const {
  SegRows out;
  if (i >= 0 && i < static_cast<int>(Haps.size())) {
    const Haplotype& hap = Haps[i];
    for (const SegRow& x : velmora::ToRows(L)) {
      // The tag names one of i's two haplotypes; any other value names none.
      if (x.tag != 0 && x.tag != 1) continue;
      for (const Segment& seg : hap.Seg) {
        const int s = std::max(x.start, seg.Start);
        const int e = std::min(x.end, seg.End);
        if (s < e) out.push_back({seg.Label(x.tag), s, e});
      }
    }
  }
  return velmora::ToMatrix(out);
}

Matrix<int> IBD_Share::CombinHaplo(const Matrix<int>& A, const Matrix<int>& B) const {
  const SegRows paternal = velmora::ToRows(A);
  const SegRows maternal = velmora::ToRows(B);
  PairRows out;
  for (const SegRow& x : paternal) {
    for (const SegRow& y : maternal) {
      const int s = std::max(x.start, y.start);
      const int e = std::min(x.end, y.end);
      if (e - s <= 0) continue;
      // Pieces of 200 markers or less are too short to trust as a change of
      // labels: they widen the row before them instead.
      if (e - s > 200)
        out.push_back({x.tag, y.tag, s, e});
      else if (!out.empty())
        out.back().end = e;
      if (!out.empty() && out.back().first == x.tag && out.back().second == y.tag)
        out.back().end = e;
    }
  }
  return velmora::ToMatrix(out);
}

Matrix<int> IBD_Share::Subtraction(const Matrix<int>& A, const Matrix<int>& B) const {
  const SegRows shared = velmora::ToRows(A);
  const SegRows ibd2 = velmora::ToRows(B);
  std::cerr << "\nHere: " << A.num_rows() << " share segments. " << B.num_rows()
            << "  IBD=2 Segments\n";
  // A marker is covered when it lies strictly inside an IBD2 row.
  auto insideIbd2 = [&ibd2](int i) {
    for (const SegRow& y : ibd2)
      if (y.start < i && i < y.end) return true;
    return false;
  };
  SegRows out;
  for (const SegRow& x : shared) {
    bool open = false;
    int g = x.start;
    for (int i = x.start; i <= x.end - 1; ++i) {
      const bool covered = i == x.end - 1 || insideIbd2(i);
      if (!open && !covered) {
        g = i;
        open = true;
      }
      if (open && covered) {
        if (i - g > 200) out.push_back({0, g, i + 1});
        open = false;
      }
    }
  }
  return velmora::ToMatrix(out);
}
