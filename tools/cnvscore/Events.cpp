/*
 * Brings truth and calls into the same form, a list of FamilyEvent with copy numbers, normal copy
 * numbers and origins for the whole family. truth_events starts from records of single members: it
 * cuts each chromosome at the record ends, adds up what covers each stretch and joins equal
 * neighbours again. call_events starts from the family stretches that family_cnvs returns and pads
 * them to the wanted member count. Both drop stretches where no member differs from its normal
 * copy number, and both keep the origin list two shorter than the member list, which
 * describe_carriers relies on.
 */
#include "Events.h"

#include <algorithm>
#include <map>

namespace cnvscore {

namespace {

// Working state of one member within one stretch; truth_events sets cn to the member's normal copy
// number before adding records.
struct MemberState {
  int cn = 2;
  events::Origin origin = events::Origin::None;
};

// Members are numbered from 1 here, so 1 and 2 are the parents. The de novo flag is tested first
// and overrides the founder haplotype.
events::Origin truth_origin(const TruthCnvLine& line) {
  if (line.member <= 2) return events::Origin::None;
  if (line.denovo) return events::Origin::DeNovo;
  return line.founder_hap <= 2 ? events::Origin::Paternal : events::Origin::Maternal;
}

// A second record of one member over the same markers: the copy numbers add
// up around 2, and two different origins make a biparental (or, with a de
// novo part, a de novo) change.
void add_record(MemberState& s, int cn, int normal, events::Origin origin) {
  // Adds the record's difference from normal. At a normal of 2, two CN1 records give 1 and then 0,
  // and a third stays at 0. At a normal of 1, a CN2 record gives 2.
  s.cn = std::max(0, s.cn + cn - normal);
  if (s.origin == events::Origin::None) {
    s.origin = origin;
  } else if (s.origin != origin) {
    s.origin = (s.origin == events::Origin::DeNovo || origin == events::Origin::DeNovo) ? events::Origin::DeNovo
                                                                          : events::Origin::Biparental;
  }
}

bool same_states(const FamilyEvent& a, const FamilyEvent& b) {
  return a.cn == b.cn && a.origin == b.origin;
}

}  // namespace

std::vector<FamilyEvent> truth_events(const std::vector<TruthCnvLine>& lines, int members,
                                      const events::FamilyPloidy* ploidy) {
  // Raised to the highest member number in the truth, so that indexing by member - 1 stays inside
  // the vectors below.
  for (const TruthCnvLine& l : lines) members = std::max(members, l.member);
  const int children = std::max(0, members - 2);
  // The ordered map makes the events come out by ascending chromosome. The pointers refer to the
  // caller's lines, which stay unchanged meanwhile.
  std::map<int, std::vector<const TruthCnvLine*>> by_chr;
  for (const TruthCnvLine& l : lines) by_chr[l.chr].push_back(&l);

  std::vector<FamilyEvent> out;
  for (const auto& entry : by_chr) {
    const std::vector<const TruthCnvLine*>& recs = entry.second;
    // Cut the chromosome where any record starts or ends; between two cuts
    // every member's state is constant.
    std::vector<int> cuts;
    std::map<int, long long> pos;  // marker -> position, where a record gives it
    for (const TruthCnvLine* r : recs) {
      cuts.push_back(r->first);
      // The end is turned into the first marker after the record. Records 10-20 and 15-30 give the
      // cuts 10, 15, 21 and 31, hence the stretches 10-14, 15-20 and 21-30.
      cuts.push_back(r->last + 1);
      pos[r->first] = r->first_pos;
      pos[r->last] = r->last_pos;
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
      const int first = cuts[c], last = cuts[c + 1] - 1;
      // The normal copy numbers at the stretch's first record's start.
      std::vector<int> normal(members, 2);
      if (ploidy) {
        for (const TruthCnvLine* r : recs) {
          if (r->first > first || r->last < last) continue;
          for (int m = 0; m < members; ++m) normal[m] = ploidy->normal_cn(m, r->chr, r->first_pos);
          break;
        }
      }
      std::vector<MemberState> state(members);
      for (int m = 0; m < members; ++m) state[m].cn = normal[m];
      bool any = false;
      for (const TruthCnvLine* r : recs) {
        // Since each record end is a cut, a record covers a stretch fully or not at all; partial
        // cover cannot occur.
        if (r->first > first || r->last < last) continue;
        add_record(state[r->member - 1], r->cn, normal[r->member - 1], truth_origin(*r));
        any = true;
      }
      // A gap between records is no event.
      if (!any) continue;
      FamilyEvent e;
      e.chr = entry.first;
      e.first = first;
      e.last = last;
      e.line = 0;
      e.cn.resize(members);
      e.normal = normal;
      e.origin.assign(children, events::Origin::None);
      bool carried = false;
      for (int m = 0; m < members; ++m) {
        e.cn[m] = state[m].cn;
        if (m >= 2 && e.carries(m)) e.origin[m - 2] = state[m].origin;
        carried = carried || e.carries(m);
      }
      // Records can cancel out: CN1 and CN3 of one member at a normal of 2 bring it back to 2, and
      // without another carrier the stretch is dropped.
      if (!carried) continue;
      // Keeps the smallest input line among the covering records; 0 stands for none seen yet.
      for (const TruthCnvLine* r : recs)
        if (r->first <= first && r->last >= last && (e.line == 0 || r->line < e.line))
          e.line = r->line;
      // Undoes cuts that changed nothing, such as between two touching records of one member with
      // equal copy number and origin.
      if (!out.empty() && out.back().chr == e.chr && out.back().last + 1 == e.first &&
          same_states(out.back(), e)) {
        out.back().last = e.last;
      } else {
        out.push_back(e);
      }
    }
    // Done after joining, since joining moves an event's last marker. A cut inside a record may
    // fall on a marker without a known position: for records 10-20 and 15-30, the stretch 10-14
    // gets a last_pos of 0. Earlier chromosomes are skipped because pos covers just the current
    // one.
    for (FamilyEvent& e : out) {
      if (e.chr != entry.first) continue;
      const auto f = pos.find(e.first), l = pos.find(e.last);
      e.first_pos = f == pos.end() ? 0 : f->second;
      e.last_pos = l == pos.end() ? 0 : l->second;
    }
  }
  return out;
}

std::vector<FamilyEvent> call_events(const std::vector<CallsLine>& lines, int members,
                                     const events::FamilyPloidy* ploidy) {
  std::vector<FamilyEvent> out;
  for (const events::FamilyCnv& c :
       events::family_cnvs(lines, events::JoinRule::SameOrigins, ploidy)) {
    FamilyEvent e;
    e.chr = c.chr;
    e.first = c.first;
    e.last = c.last;
    e.first_pos = c.first_pos;
    e.last_pos = c.last_pos;
    e.cn = c.cn;
    // Pads short lists with 2 and never shortens one that is longer than members.
    e.cn.resize(std::max<size_t>(members, c.cn.size()), 2);
    e.normal.resize(e.cn.size());
    for (size_t m = 0; m < e.normal.size(); ++m) e.normal[m] = c.normal_of(m);
    e.origin.assign(e.cn.size() > 2 ? e.cn.size() - 2 : 0, events::Origin::None);
    // Takes the first origin listed for a carrying child; a child that carries nothing keeps None.
    for (size_t k = 0; k < c.origin.size(); ++k)
      if (c.carries(k + 2)) e.origin[k] = c.origin[k].front();
    e.pieces = static_cast<int>(c.pieces.size());
    e.score = c.score;
    e.line = c.line();
    bool carried = false;
    for (int m = 0; m < static_cast<int>(e.cn.size()); ++m) carried = carried || e.carries(m);
    if (carried) out.push_back(e);
  }
  return out;
}

std::string describe_carriers(const FamilyEvent& e, const std::vector<std::string>& ids) {
  std::string out;
  for (size_t m = 0; m < e.cn.size(); ++m) {
    if (!e.carries(static_cast<int>(m))) continue;
    if (!out.empty()) out += ", ";
    out += m < ids.size() && !ids[m].empty() ? ids[m] : "member " + std::to_string(m + 1);
    out += " CN" + std::to_string(e.cn[m]);
    if (m >= 2) {
      out += ' ';
      out += events::origin_name(e.origin[m - 2]);
    }
  }
  return out;
}

}  // namespace cnvscore
