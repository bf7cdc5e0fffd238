/*
 * Turns calls lines into the CNVs of a family. family_cnvs sorts pointers to the lines and walks
 * them once, so that a line either extends the CNV opened last or opens a new one: touches
 * decides, append extends, from_line opens. Origins and normal copy numbers are worked out line by
 * line, with the ploidy of a line taken at its first position alone. The lines passed in are
 * neither changed nor reordered.
 */
#include "FamilyCnv.h"

#include <algorithm>

namespace events {

const char* origin_name(Origin origin) {
  switch (origin) {
    case Origin::None: return "none";
    case Origin::Paternal: return "paternal";
    case Origin::Maternal: return "maternal";
    case Origin::Biparental: return "biparental";
    case Origin::DeNovo: return "denovo";
  }
  return "none";
}

// A denovo value other than 2 settles the origin before the labels are read. Otherwise the child's
// two labels pick founder haplotypes, and one that is not in its normal state marks the parent it
// came from. Labels must be 1 to 4, since label - 1 indexes hap_state unchecked.
Origin child_origin(const CallsLine& line, int child, const FamilyPloidy* ploidy) {
  if (line.denovo[child] != 2) return Origin::DeNovo;
  const int member = child + 2;
  const bool single_x = ploidy && ploidy->single_x(line.chr, line.first_pos);
  bool paternal = false, maternal = false;
  for (int side = 0; side < 2; ++side) {
    const int label = line.labels[2 * member + side];  // 1..4
    // Where X is single, haplotype 2 is unchanged at state 0 and changed at state 1, the reverse
    // of what holds elsewhere.
    const int normal_state = single_x && label == 2 ? 0 : 1;
    if (line.hap_state[label - 1] == normal_state) continue;
    (label <= 2 ? paternal : maternal) = true;
  }
  if (paternal && maternal) return Origin::Biparental;
  if (paternal) return Origin::Paternal;
  if (maternal) return Origin::Maternal;
  return Origin::None;
}

namespace {

std::vector<int> line_normals(const CallsLine& line, const FamilyPloidy* ploidy) {
  std::vector<int> out(line.cn.size(), 2);
  if (!ploidy) return out;
  for (size_t m = 0; m < out.size(); ++m)
    out[m] = ploidy->normal_cn(static_cast<int>(m), line.chr, line.first_pos);
  return out;
}

}  // namespace

// The copy number is tested first because two changes can cancel out: with cn 2, labels 1 and 3
// and states 0 and 2, child_origin gives Biparental while this gives None.
Origin carried_origin(const CallsLine& line, int child, const FamilyPloidy* ploidy) {
  const int normal = ploidy ? ploidy->normal_cn(child + 2, line.chr, line.first_pos) : 2;
  return line.cn[child + 2] == normal ? Origin::None : child_origin(line, child, ploidy);
}

namespace {

FamilyCnv from_line(const CallsLine& line, const FamilyPloidy* ploidy) {
  FamilyCnv c;
  c.normal = line_normals(line, ploidy);
  c.chr = line.chr;
  c.first = line.first;
  c.last = line.last;
  c.first_pos = line.first_pos;
  c.last_pos = line.last_pos;
  c.first_name = line.first_name;
  c.last_name = line.last_name;
  c.cn = line.cn;
  for (int k = 0; k < line.children(); ++k) c.origin.push_back({child_origin(line, k, ploidy)});
  c.score = line.score;
  // pieces starts with one entry and only grows, which FamilyCnv::line() relies on when it takes
  // the front.
  c.pieces.push_back({line.line, line.first, line.last, line.first_pos, line.last_pos, line.score});
  return c;
}

// previous must be the line last put into cnv. Origins are compared with that line, not with
// cnv.origin, which also records the changes of children at their normal copy number.
bool touches(const FamilyCnv& cnv, const CallsLine& previous, const CallsLine& next,
             JoinRule rule, const FamilyPloidy* ploidy) {
  if (rule == JoinRule::KeepPieces) return false;
  // After a CNV ending at marker 120 only a line starting at 121 joins; one starting at 120
  // overlaps and one at 122 leaves a gap, so both open a new CNV.
  if (next.chr != cnv.chr || next.first != cnv.last + 1 || next.cn != cnv.cn) return false;
  if (ploidy && line_normals(next, ploidy) != cnv.normal) return false;
  if (rule == JoinRule::SameOrigins)
    for (int k = 0; k < next.children(); ++k)
      if (carried_origin(next, k, ploidy) != carried_origin(previous, k, ploidy)) return false;
  return true;
}

// Call only after touches has agreed: cn, normal and the start of the CNV are kept without another
// look at next.
void append(FamilyCnv& cnv, const CallsLine& next, const FamilyPloidy* ploidy) {
  cnv.last = next.last;
  cnv.last_pos = next.last_pos;
  cnv.last_name = next.last_name;
  cnv.score = std::max(cnv.score, next.score);
  for (int k = 0; k < next.children(); ++k) {
    const Origin o = child_origin(next, k, ploidy);
    std::vector<Origin>& seen = cnv.origin[k];
    // Pieces of origin Paternal, Maternal, Paternal leave the list Paternal, Maternal.
    if (std::find(seen.begin(), seen.end(), o) == seen.end()) seen.push_back(o);
  }
  cnv.pieces.push_back({next.line, next.first, next.last, next.first_pos, next.last_pos, next.score});
}

}  // namespace

std::vector<FamilyCnv> family_cnvs(const std::vector<CallsLine>& lines, JoinRule rule,
                                   const FamilyPloidy* ploidy) {
  std::vector<const CallsLine*> order;
  for (const CallsLine& l : lines) order.push_back(&l);
  // Touching lines must become neighbours, as each line is compared only with the CNV before it.
  // Lines equal in all three keys keep their input order.
  std::stable_sort(order.begin(), order.end(), [](const CallsLine* a, const CallsLine* b) {
    if (a->chr != b->chr) return a->chr < b->chr;
    if (a->first != b->first) return a->first < b->first;
    return a->last < b->last;
  });
  std::vector<FamilyCnv> out;
  const CallsLine* previous = nullptr;
  for (const CallsLine* l : order) {
    // previous is null on the first turn; the test for an empty out comes first and keeps it from
    // being dereferenced.
    if (!out.empty() && touches(out.back(), *previous, *l, rule, ploidy)) {
      append(out.back(), *l, ploidy);
    } else {
      out.push_back(from_line(*l, ploidy));
    }
    previous = l;
  }
  return out;
}

std::vector<FamilyCnv> family_cnvs(const std::vector<CallsLine>& lines, bool keep_pieces,
                                   const FamilyPloidy* ploidy) {
  return family_cnvs(lines, keep_pieces ? JoinRule::KeepPieces : JoinRule::SameCopyNumbers,
                     ploidy);
}

}  // namespace events
