// Shared stretches from the match records, and the two ways segments are
// read and written: expanded into one label pair per marker, or stored from
// a pair list or from a sibship's code matrix.
#include <algorithm>
#include <iostream>
#include <string>

#include "IBD_Share.h"
#include "IBD_Share_runs.h"

using velmora::SegRow;
using velmora::SegRows;

namespace {

std::string PairKey(const std::string& x, const std::string& y) {
  return x < y ? x + '\t' + y : y + '\t' + x;
}

}  // namespace

int IBD_Share::ParentIndex(int i, int k) const {
  if (i < 0 || i >= static_cast<int>(PedInfo.size())) return -1;
  const std::string& id = PedInfo[i].Parent(k);
  if (id == "0") return -1;
  auto it = SampleIndex.find(id);
  if (it == SampleIndex.end() || it->second < 0 || it->second >= static_cast<int>(Haps.size()))
    return -1;
  return it->second;
}

void IBD_Share::IndexMatchRecords() {
  // A record matches (a, b) in either order, which is what an unordered key
  // gives.
  MatchByPair.clear();
  std::map<std::string, std::vector<Span>> records, haploid;
  size_t count = MatchNum > 0 ? static_cast<size_t>(MatchNum) : 0;
  count = std::min(count, MatchInfo.size());
  for (size_t r = 0; r < count; ++r) {
    const Match& match = MatchInfo[r];
    auto s = SNPIndex.find(match.FirstSNP);
    auto e = SNPIndex.find(match.LastSNP);
    if (s == SNPIndex.end() || e == SNPIndex.end()) continue;  // reported by the reader
    const char kind = r < MatchKind.size() ? MatchKind[r] : static_cast<char>(kMatchPlain);
    if (kind == kMatchOutside) continue;  // reported by the reader
    const bool perHaplotype = kind == kMatchHaplotype;
    (perHaplotype ? haploid : records)[PairKey(match.FirstID, match.SecondID)].push_back(
        {s->second, e->second});
  }
  // Haplotype-level records say that one haplotype of each shares over the
  // stretch; the pair shares at least one wherever any of them does, so
  // they become the union of their stretches, touching or overlapping ones
  // joined.
  for (auto& [key, spans] : haploid) {
    for (Span& sp : spans)
      if (sp.first > sp.second) std::swap(sp.first, sp.second);
    std::sort(spans.begin(), spans.end());
    std::vector<Span>& joined = records[key];
    size_t open = joined.size();
    for (const Span& sp : spans) {
      if (joined.size() > open && sp.first <= joined.back().second + 1) {
        joined.back().second = std::max(joined.back().second, sp.second);
      } else {
        joined.push_back(sp);
      }
    }
  }
  // Records may come in any order; merging takes them by start.
  for (auto& [key, spans] : records) {
    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& x, const Span& y) { return x.first < y.first; });
    std::vector<int>& flat = MatchByPair[key];
    for (const Span& sp : spans) {
      flat.push_back(sp.first);
      flat.push_back(sp.second);
    }
  }
  MatchIndexedNum = MatchNum;
  MatchIndexedSNPs = SNPNum;
}

Matrix<int> IBD_Share::IBD_getmatch(int a, int b, int label) {
  // Every pair of individuals is asked for many times, so the records are
  // grouped by pair once.
  if (MatchIndexedNum != MatchNum || MatchIndexedSNPs != SNPNum) IndexMatchRecords();

  static const std::string kNoID;
  const std::string& ida = a >= 0 && a < static_cast<int>(PedInfo.size()) ? PedInfo[a].ID : kNoID;
  const std::string& idb = b >= 0 && b < static_cast<int>(PedInfo.size()) ? PedInfo[b].ID : kNoID;

  std::string log;
  SegRows merged;
  auto found = MatchByPair.find(PairKey(ida, idb));
  if (found != MatchByPair.end()) {
    const std::vector<int>& spans = found->second;
    for (size_t k = 0; k + 1 < spans.size(); k += 2) {
      log += "match: " + ida + " and " + idb + " " + std::to_string(spans[k]) + " " +
             std::to_string(spans[k + 1]) + "\n";
    }
    // Records are merged in order of their starts: a record that begins at
    // most 199 markers after the current row's end (or before it) extends
    // that row to its own end, even when that end is smaller.
    for (size_t k = 0; k + 1 < spans.size(); k += 2) {
      const int s = spans[k];
      const int e = spans[k + 1];
      if (merged.empty()) {
        merged.push_back({label, s, e});
        continue;
      }
      const int gap = s - merged.back().end;
      if (gap <= 199) {
        merged.back().end = e;
        log += "Gap length: " + std::to_string(gap);
      } else {
        merged.push_back({label, s, e});
      }
    }
  }
  if (merged.empty()) merged.push_back({0, 0, 0});
  if (merged.front().start <= 199) merged.front().start = 0;
  if (SNPNum - merged.back().end <= 199) merged.back().end = SNPNum - 1;
  log += "\nmatch number:" + std::to_string(merged.size()) + "\n";
  std::cerr << log;
  return velmora::ToMatrix(merged);
}

Matrix<int> IBD_Share::HapSegToHapSeq(int i) const {
  const int M = SNPNum > 0 ? SNPNum : 0;
  Matrix<int> seq(M, 2, 0);
  if (i < 0 || i >= static_cast<int>(Haps.size()) || M == 0) return seq;
  const Haplotype& hap = Haps[i];
  const int n = std::min(hap.SegNum, static_cast<int>(hap.Seg.size()));
  if (n <= 0) return seq;

  // Painting the segments from last to first leaves every marker with the
  // first segment, in stored order, whose closed range holds it.
  std::vector<char> covered(M, 0);
  bool any = false;
  for (int s = n - 1; s >= 0; --s) {
    const Segment& seg = hap.Seg[s];
    const int lo = std::max(seg.Start, 0);
    const int hi = std::min(seg.End, M - 1);
    for (int m = lo; m <= hi; ++m) {
      seq[m][0] = seg.First;
      seq[m][1] = seg.Second;
      covered[m] = 1;
      any = true;
    }
  }
  if (!any) {
    for (int m = 0; m < M; ++m) {
      seq[m][0] = hap.Seg[0].First;
      seq[m][1] = hap.Seg[0].Second;
    }
    return seq;
  }
  // A marker outside every segment takes the labels of the nearest covered
  // marker, the earlier one when both sides are equally near.
  std::vector<int> before(M, -1);
  int last = -1;
  for (int m = 0; m < M; ++m) {
    if (covered[m]) last = m;
    before[m] = last;
  }
  int next = -1;
  for (int m = M - 1; m >= 0; --m) {
    if (covered[m]) {
      next = m;
      continue;
    }
    const int left = before[m];
    int from;
    if (left < 0)
      from = next;
    else if (next < 0)
      from = left;
    else
      from = (m - left <= next - m) ? left : next;
    seq[m][0] = seq[from][0];
    seq[m][1] = seq[from][1];
  }
  return seq;
}

int IBD_Share::SaveHaplo(const Matrix<int>& P, int i) {
  if (i < 0 || i >= static_cast<int>(Haps.size()) || P.num_cols() < 4) return 0;
  Haplotype& hap = Haps[i];
  // Replacing rather than appending keeps SegNum and the vectors in step
  // even if stale entries were left behind.
  hap.Seg.clear();
  for (const velmora::PairRow& row : velmora::ToPairRows(P))
    hap.Seg.push_back({row.first, row.second, row.start, row.end});
  hap.SegNum = P.num_rows();
  return 0;
}

int IBD_Share::SaveShareSeqToSeg(const Matrix<int>& F, const Matrix<int>& Mo,
                                 const Matrix<int>& S, const Vector<int>& sibs) {
  const int M = std::min({SNPNum, F.num_rows(), Mo.num_rows(), S.num_rows()});
  if (M <= 0 || F.num_cols() < 2 || Mo.num_cols() < 2) return 0;
  const int columns = std::min(sibs.size(), S.num_cols());
  for (int c = 0; c < columns; ++c) {
    const int ind = sibs[c];
    if (ind < 0 || ind >= static_cast<int>(Haps.size()) || Haps[ind].SegNum > 0) continue;
    Haplotype& hap = Haps[ind];
    hap.Seg.clear();
    // Codes are 0 to 3; the mask keeps a stray value from indexing outside
    // the two label columns.
    auto paternal = [&](int m) { return F[m][(S[m][c] & 3) / 2]; };
    auto maternal = [&](int m) { return Mo[m][(S[m][c] & 3) % 2]; };
    int r = 0;
    int k = 1;
    int runFirst = paternal(0);
    int runSecond = maternal(0);
    for (int m = 0; m < M; ++m) {
      if (m < M - 1 && paternal(m) == runFirst && maternal(m) == runSecond) continue;
      // Each segment ends on the first marker whose labels differ, which
      // also starts the next one; the last ends at M - 1 whatever its labels.
      hap.Seg.push_back({runFirst, runSecond, r, m});
      hap.SegNum = k;
      r = m;
      ++k;
      runFirst = paternal(m);
      runSecond = maternal(m);
    }
  }
  return 0;
}
