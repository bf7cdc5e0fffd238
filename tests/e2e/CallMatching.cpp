/*
 * Turns CNV lines that cover a whole family into calls of single members, pairs a true CNV with
 * the call that shares the most markers with it, and tells which true CNVs the caller could not
 * report. best_call searches the list that member_calls gives, with matching_overlap as its score.
 * why_uncallable looks at the share rows and at a Transmissions that must have been built
 * beforehand for the same family.
 */
#include "CallMatching.h"

#include <algorithm>

namespace e2e {

std::vector<MemberCall> member_calls(const std::vector<CallLine>& lines) {
  std::vector<MemberCall> out;
  for (const CallLine& line : lines) {
    for (size_t m = 0; m < line.cn.size(); ++m) {
      if (line.cn[m] == 2) continue;
      MemberCall c;
      c.member = static_cast<int>(m) + 1;
      c.chr = line.chr;
      c.first = line.first;
      c.last = line.last;
      c.cn = line.cn[m];
      // The de novo digits start at the third member, so m = 3 reads denovo[1]. Testing m >= 2
      // first keeps the unsigned m - 2 from wrapping around for the parents.
      c.denovo = m >= 2 && line.denovo[m - 2] != 2;
      out.push_back(c);
    }
  }
  return out;
}

int matching_overlap(const MemberCall& call, const TrueCnv& cnv) {
  if (call.member != cnv.member || call.chr != cnv.chr) return 0;
  if ((call.cn < 2) != (cnv.cn < 2)) return 0;
  // Both ends are inclusive, hence the + 1: 100..119 against 110..150 gives 119 - 110 + 1 = 10.
  // Stretches that do not meet give zero or less, which the next line turns into 0.
  const int common = std::min(call.last, cnv.last) - std::max(call.first, cnv.first) + 1;
  return std::max(0, common);
}

const MemberCall* best_call(const std::vector<MemberCall>& calls, const TrueCnv& cnv) {
  const MemberCall* best = nullptr;
  int best_common = 0;
  for (const MemberCall& c : calls) {
    const int common = matching_overlap(c, cnv);
    // Starting from 0 with a strict comparison leaves out calls that do not match, and the earlier
    // of two equal overlaps wins. The result points into calls, so it holds only while that vector
    // is unchanged.
    if (common > best_common) {
      best_common = common;
      best = &c;
    }
  }
  return best;
}

Uncallable why_uncallable(const FamilyData& data, const Transmissions& tx, const TrueCnv& cnv,
                          int min_markers) {
  if (cnv.markers < min_markers) return Uncallable::Short;
  if (!cnv.denovo) {
    const int side = cnv.founder_hap <= 2 ? Paternal : Maternal;
    if (!tx.right_over(cnv.chr, cnv.first, cnv.last, side)) return Uncallable::WrongLabels;
  }
  for (const ShareRow& row : data.share.at(cnv.chr)) {
    const int inside = std::min(row.last, cnv.last) - std::max(row.first, cnv.first) + 1;
    if (inside >= 3) return Uncallable::No;
  }
  // Split over rows (or on copy-number probes between two share lines,
  // which belong to no row) so that no row holds three of its markers.
  return Uncallable::SplitByRows;
}

}  // namespace e2e
