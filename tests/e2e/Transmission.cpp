/*
 * Decides per SNP whether a later child shares a founder haplotype with the first child, once by
 * the truth and once by the share labels, and records where the two answers agree. Stretches and
 * share rows are given in marker indices, so snp_range first turns them into positions in the
 * chromosome's SNP list, on which the per-SNP vectors here are based. Transmissions::build keeps
 * one Relation for each chromosome and later child, and right_over reads them; build must have
 * succeeded before that, and its FamilyData must stay alive.
 */
#include "Transmission.h"

#include <algorithm>

namespace e2e {

namespace {

// The true founder haplotype pair of a member at each SNP of chr; pairs of
// 0 where no stretch covers the SNP.
std::vector<std::pair<int, int>> true_pairs(const FamilyData& data, int chr, int member) {
  const SnpList& snps = data.snps.at(chr);
  std::vector<std::pair<int, int>> out(snps.marker.size(), {0, 0});
  for (const TrueStretch& s : data.truth_haps) {
    if (s.chr != chr || s.member != member) continue;
    std::pair<size_t, size_t> r = snp_range(snps, s.first, s.last);
    // Where two stretches of a member cover the same SNP, the later one in the list wins. An SNP
    // left at 0 makes build_relation fail.
    for (size_t i = r.first; i < r.second; ++i) out[i] = {s.paternal, s.maternal};
  }
  return out;
}

// velmora's label of each side for a member at each SNP of chr; 0 where no
// share line covers the SNP or the pair has no label of that side.
std::vector<std::pair<int, int>> called_pairs(const FamilyData& data, int chr, int member) {
  const SnpList& snps = data.snps.at(chr);
  std::vector<std::pair<int, int>> out(snps.marker.size(), {0, 0});
  // Members are counted from 1 and have two labels each, so member 4 reads labels[6] and
  // labels[7].
  const size_t at = 2 * static_cast<size_t>(member - 1);
  for (const ShareRow& row : data.share.at(chr)) {
    int side_label[2] = {0, 0};
    for (size_t k = at; k < at + 2; ++k) {
      const int side = label_side(row.labels[k]);
      // Each label is filed by its value and not by its place in the pair, so 3 1 and 1 3 give the
      // same result. A label of 0 leaves its side at 0, which later counts as disagreement.
      if (side >= 0) side_label[side] = row.labels[k];
    }
    std::pair<size_t, size_t> r = snp_range(snps, row.first, row.last);
    for (size_t i = r.first; i < r.second; ++i) out[i] = {side_label[0], side_label[1]};
  }
  return out;
}

int side_of(const std::pair<int, int>& p, int side) { return side == 0 ? p.first : p.second; }

// Clears v over [from, to), cut to the vector's bounds. The ends are signed because a margin can
// push them below zero: SNP 0 with margin 2 asks for -2.
void mark(std::vector<char>& v, long from, long to) {
  from = std::max(0L, from);
  to = std::min(static_cast<long>(v.size()), to);
  for (long i = from; i < to; ++i) v[static_cast<size_t>(i)] = 0;
}

}  // namespace

int label_side(int label) {
  if (label == 1 || label == 2) return Paternal;
  if (label == 3 || label == 4) return Maternal;
  return -1;
}

// The binary searches need ascending marker indices. With markers 1..10, the stretch 9..10 gives
// {8, 10}; a stretch between two SNPs gives an empty range, and the max keeps the end from falling
// before the begin when last is less than first.
std::pair<size_t, size_t> snp_range(const SnpList& snps, int first, int last) {
  auto lo = std::lower_bound(snps.marker.begin(), snps.marker.end(), first);
  auto hi = std::upper_bound(snps.marker.begin(), snps.marker.end(), last);
  const size_t b = static_cast<size_t>(lo - snps.marker.begin());
  const size_t e = static_cast<size_t>(hi - snps.marker.begin());
  return {b, std::max(b, e)};
}

bool build_relation(const FamilyData& data, int chr, int member, Relation& out,
                    std::string& error) {
  // Member 3 is the first child, against which every later child is compared.
  const std::vector<std::pair<int, int>> t1 = true_pairs(data, chr, 3);
  const std::vector<std::pair<int, int>> tk = true_pairs(data, chr, member);
  const std::vector<std::pair<int, int>> c1 = called_pairs(data, chr, 3);
  const std::vector<std::pair<int, int>> ck = called_pairs(data, chr, member);
  const size_t n = t1.size();
  for (int side = 0; side < 2; ++side) {
    out.truth[side].assign(n, 0);
    out.agree[side].assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
      const int a = side_of(t1[i], side), b = side_of(tk[i], side);
      if (a == 0 || b == 0) {
        error = "chromosome " + std::to_string(chr) + ": SNP " + data.snps.at(chr).names[i] +
                " lies in no true haplotype stretch of member 3 or " + std::to_string(member);
        return false;
      }
      const bool same = a == b;
      out.truth[side][i] = same;
      const int x = side_of(c1[i], side), y = side_of(ck[i], side);
      // Only equality is compared, never the label values: labels 1 and 2 agree with true
      // haplotypes 2 and 1, since both pairs differ. The zero tests come first because two missing
      // labels would otherwise pass as the same haplotype.
      out.agree[side][i] = x != 0 && y != 0 && ((x == y) == same);
    }
  }
  return true;
}

double fraction(const std::vector<char>& v) {
  if (v.empty()) return 0;
  size_t n = 0;
  for (char c : v) n += c != 0;
  return static_cast<double>(n) / static_cast<double>(v.size());
}

double fraction(const std::vector<char>& v, const std::vector<char>& mask, size_t& counted) {
  size_t n = 0;
  counted = 0;
  for (size_t i = 0; i < v.size() && i < mask.size(); ++i) {
    if (!mask[i]) continue;
    ++counted;
    n += v[i] != 0;
  }
  // A result of 0 can also mean that the mask left nothing to count, which counted tells apart.
  return counted == 0 ? 0 : static_cast<double>(n) / static_cast<double>(counted);
}

std::vector<char> settled_snps(const FamilyData& data, int chr, int member, Side side,
                               const Relation& rel, int margin) {
  const size_t n = rel.truth[0].size();
  std::vector<char> mask(n, 1);
  // Changes on both sides are masked, whichever side is asked for. A change between SNPs 4 and 5
  // with margin 2 clears 3..6, two SNPs on either side of it.
  for (int s = 0; s < 2; ++s)
    for (size_t i = 1; i < n; ++i)
      if (rel.truth[s][i] != rel.truth[s][i - 1])
        mark(mask, static_cast<long>(i) - margin, static_cast<long>(i) + margin);
  const int parent = side == Paternal ? 1 : 2;
  const SnpList& snps = data.snps.at(chr);
  for (const TrueCnv& c : data.truth_cnv) {
    if (c.chr != chr || c.cn >= 2) continue;
    if (c.member != parent && c.member != 3 && c.member != member) continue;
    std::pair<size_t, size_t> r = snp_range(snps, c.first, c.last);
    // r.second is already one past the last SNP, so a deletion on SNPs 8..9 with margin 2 clears
    // from 6 up to, but not including, 12, cut to the vector's size.
    mark(mask, static_cast<long>(r.first) - margin, static_cast<long>(r.second) + margin);
  }
  return mask;
}

bool Transmissions::build(const FamilyData& data, std::string& error) {
  // Only the address is kept, and right_over reads the SNP lists and the member count through it,
  // so data must outlive this object and stay as it was when the relations were built.
  data_ = &data;
  rel_.clear();
  for (int chr : data.chromosomes)
    for (int member = 4; member <= data.members; ++member)
      if (!build_relation(data, chr, member, rel_[{chr, member}], error)) return false;
  return true;
}

bool Transmissions::right_over(int chr, int first, int last, int side) const {
  // A stretch that contains no SNP of the list gives an empty range and so counts as right.
  std::pair<size_t, size_t> r = snp_range(data_->snps.at(chr), first, last);
  for (int member = 4; member <= data_->members; ++member) {
    const Relation& rel = at(chr, member);
    for (int s = 0; s < 2; ++s) {
      if (side >= 0 && s != side) continue;
      for (size_t i = r.first; i < r.second; ++i)
        if (!rel.agree[s][i]) return false;
    }
  }
  return true;
}

}  // namespace e2e
