// CNV events: inherited ones on founder haplotypes (one haplotype deleted or
// duplicated) and de novo ones in children (copy number 0, 1, 3 or 4), and
// on chromosome X by its own rules (place_x_cnvs).
//
// Events on one chromosome never overlap and keep a few markers apart, so
// every marker of a member belongs to at most one event and the truth can
// name each CNV's origin without ambiguity.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Family.h"
#include "Random.h"

namespace famsim {

namespace {

const int kMinGap = 10;  // markers kept free between two events

int draw_length(Rng& rng, const SimSettings& s, int markers) {
  const int cap = std::max(1, markers / 4);
  const int lo = std::min(s.min_cnv_markers, cap);
  const int hi = std::min(s.max_cnv_markers, cap);
  const double len = std::exp(std::log(lo) + rng.uniform() * (std::log(hi + 1.0) - std::log(lo)));
  return std::clamp(static_cast<int>(len), lo, hi);
}

// Finds a free start for an event of len markers; -1 when none was found.
// A CNV of len markers from start on chromosome index chr; carrier as
// CnvEvent has it, the copies left to the caller.
CnvEvent event_at(int chr, int start, int len, bool denovo, int carrier) {
  CnvEvent ev;
  ev.chr = chr;
  ev.first = start;
  ev.last = start + len - 1;
  ev.denovo = denovo;
  ev.carrier = carrier;
  return ev;
}

int find_start(Rng& rng, const std::vector<std::pair<int, int>>& taken, int markers, int len) {
  if (len > markers) return -1;
  for (int attempt = 0; attempt < 500; ++attempt) {
    const int start = rng.below(markers - len + 1);
    const int end = start + len - 1;
    bool free = true;
    for (const auto& t : taken)
      if (start <= t.second + kMinGap && t.first <= end + kMinGap) {
        free = false;
        break;
      }
    if (free) return start;
  }
  return -1;
}

}  // namespace

namespace {

using Taken = std::vector<std::vector<std::pair<int, int>>>;  // per chromosome, the markers taken

// Records an inherited CNV and marks it on its carrier haplotype.
void add_inherited(Family& family, Taken& taken, const CnvEvent& ev) {
  SimChromosome& chrom = family.chroms[ev.chr];
  const int id = static_cast<int>(family.events.size());
  family.events.push_back(ev);
  taken[ev.chr].push_back({ev.first, ev.last});
  for (int m = ev.first; m <= ev.last; ++m) {
    chrom.hap_copies[ev.carrier][m] = ev.copies[0];
    chrom.hap_event[ev.carrier][m] = id;
  }
}

// Records a de novo CNV and marks it in its child.
void add_denovo(Family& family, Taken& taken, const CnvEvent& ev) {
  const int id = static_cast<int>(family.events.size());
  family.events.push_back(ev);
  taken[ev.chr].push_back({ev.first, ev.last});
  std::vector<int>& mark = family.children[ev.carrier][ev.chr].denovo_event;
  for (int m = ev.first; m <= ev.last; ++m) mark[m] = id;
}

// CNVs placed by the user first, at their markers. No random number is
// drawn for them: a run without them is as it always was, and the drawn
// inherited CNVs only move where they would come too near a placed one.
bool place_user_cnvs(Family& family, Taken& taken, std::string& error) {
  for (const PlacedCnv& p : family.settings.placed) {
    const bool x = p.chr == kSimChromosomeX;
    const int c = x ? (family.has_x() ? family.settings.chromosomes : -1) : p.chr - 1;
    const std::string name = x ? "X" : std::to_string(p.chr);
    if (c < 0 || (!x && c >= family.settings.chromosomes) || p.first < 1 || p.last < p.first ||
        p.last > family.chroms[c].markers()) {
      error = "option --common-cnv: chromosome " + name + " has no markers " +
              std::to_string(p.first) + "-" + std::to_string(p.last);
      return false;
    }
    for (int m = p.first - 1; x && p.haplotype == 2 && m < p.last; ++m) {
      if (family.chroms[c].haploid_in_males(m)) {
        error = "option --common-cnv: markers " + std::to_string(p.first) + "-" + std::to_string(p.last) +
                " of chromosome X leave the pseudo-autosomal regions, where founder haplotype 2 (the "
                "father's Y) holds no X";
        return false;
      }
    }
    CnvEvent ev;
    ev.chr = c;
    ev.first = p.first - 1;
    ev.last = p.last - 1;
    for (const auto& t : taken[c]) {
      if (ev.first <= t.second + kMinGap && t.first <= ev.last + kMinGap) {
        error = "option --common-cnv: the CNV at markers " + std::to_string(p.first) + "-" +
                std::to_string(p.last) + " of chromosome " + name +
                " comes within " + std::to_string(kMinGap) + " markers of another one";
        return false;
      }
    }
    ev.denovo = false;
    ev.carrier = p.haplotype - 1;
    ev.copies[0] = p.cn == 1 ? 0 : 2;
    ev.copies[1] = 1;
    add_inherited(family, taken, ev);
  }
  return true;
}

bool place_inherited_cnvs(Family& family, Taken& taken, Rng& rng, std::string& error) {
  const SimSettings& s = family.settings;
  for (size_t c = 0; c < static_cast<size_t>(s.chromosomes); ++c) {
    const SimChromosome& chrom = family.chroms[c];
    for (int i = 0; i < s.inherited_per_chr; ++i) {
      const int len = draw_length(rng, s, chrom.markers());
      const int start = find_start(rng, taken[c], chrom.markers(), len);
      if (start < 0) {
        error = "no room for " + std::to_string(s.inherited_per_chr) +
                " inherited CNVs on chromosome " + std::to_string(chrom.number) +
                "; use fewer (--inherited), shorter ones (--max-cnv) or more --markers";
        return false;
      }
      CnvEvent ev = event_at(static_cast<int>(c), start, len, false, rng.below(4));
      ev.copies[0] = rng.uniform() < 0.5 ? 0 : 2;
      ev.copies[1] = 1;
      add_inherited(family, taken, ev);
    }
  }
  return true;
}

// The copies of a de novo CNV on the child's two haplotypes: copy number 0
// (10 %), 1 (40 %), 3 (40 %) or 4 (10 %), on a side drawn at random.
void draw_denovo_copies(Rng& rng, CnvEvent& ev) {
  const double u = rng.uniform();
  const int cn = u < 0.1 ? 0 : u < 0.5 ? 1 : u < 0.9 ? 3 : 4;
  const int side = rng.below(2);
  switch (cn) {
    case 0: ev.copies[0] = ev.copies[1] = 0; break;
    case 1: ev.copies[side] = 0; ev.copies[1 - side] = 1; break;
    case 3: ev.copies[side] = 2; ev.copies[1 - side] = 1; break;
    default:
      if (rng.uniform() < 0.5) {
        ev.copies[0] = ev.copies[1] = 2;
      } else {
        ev.copies[side] = 3;
        ev.copies[1 - side] = 1;
      }
  }
}

bool place_denovo_cnvs(Family& family, Taken& taken, Rng& rng, std::string& error) {
  const SimSettings& s = family.settings;
  const int nchrom = s.chromosomes;  // the autosomes; X has its own
  for (int k = 0; k < s.children; ++k) {
    for (int i = 0; i < s.denovo_per_child; ++i) {
      int c = rng.below(nchrom);
      int len = draw_length(rng, s, family.chroms[c].markers());
      int start = find_start(rng, taken[c], family.chroms[c].markers(), len);
      // A full chromosome is skipped for the others before giving up.
      for (int other = 1; start < 0 && other < nchrom; ++other) {
        c = (c + 1) % nchrom;
        start = find_start(rng, taken[c], family.chroms[c].markers(), len);
      }
      if (start < 0) {
        error = "no room for " + std::to_string(s.denovo_per_child) +
                " de novo CNVs per child; use fewer (--denovo), shorter ones (--max-cnv) "
                "or more --markers";
        return false;
      }
      CnvEvent ev = event_at(c, start, len, true, k);
      draw_denovo_copies(rng, ev);
      add_denovo(family, taken, ev);
    }
  }
  return true;
}

// A free start on X for an event of len markers that stays on one side of
// every boundary of the pseudo-autosomal regions; -1 when none was found.
int find_x_start(Rng& rng, const std::vector<std::pair<int, int>>& taken, const SimChromosome& chrom,
                 int len) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int start = find_start(rng, taken, chrom.markers(), len);
    if (start < 0) return -1;
    if (chrom.par[start] == chrom.par[start + len - 1]) return start;
  }
  return -1;
}

// CNVs on X, from a stream of their own: --inherited on founder haplotypes
// (outside the pseudo-autosomal regions not on the father's Y, which holds
// no X there), then --denovo-x per child. Copy numbers are absolute: a
// son's de novo deletion of his one X is copy number 0, a duplication 2 (or
// 3), while daughters and the regions take the autosomes' copy numbers.
bool place_x_cnvs(Family& family, Taken& taken, std::string& error) {
  const SimSettings& s = family.settings;
  const int c = static_cast<int>(family.chroms.size()) - 1;
  const SimChromosome& chrom = family.chroms[c];
  Rng rng(stream_seed(s.seed, 24));
  auto no_room = [&](const char* what) {
    error = std::string("no room for ") + what +
            " on chromosome X; use fewer, shorter ones (--max-cnv) or more markers (--chrx)";
    return false;
  };
  for (int i = 0; i < s.inherited_per_chr; ++i) {
    const int len = draw_length(rng, s, chrom.markers());
    const int start = find_x_start(rng, taken[c], chrom, len);
    if (start < 0) return no_room("the inherited CNVs (--inherited)");
    const int pick = rng.below(chrom.haploid_in_males(start) ? 3 : 4);
    CnvEvent ev = event_at(c, start, len, false, chrom.haploid_in_males(start) && pick > 0 ? pick + 1 : pick);
    ev.copies[0] = rng.uniform() < 0.5 ? 0 : 2;
    ev.copies[1] = 1;
    add_inherited(family, taken, ev);
  }
  for (int k = 0; k < s.children; ++k) {
    for (int i = 0; i < s.denovo_x_per_child; ++i) {
      const int len = draw_length(rng, s, chrom.markers());
      const int start = find_x_start(rng, taken[c], chrom, len);
      if (start < 0) return no_room("the de novo CNVs (--denovo-x)");
      CnvEvent ev = event_at(c, start, len, true, k);
      if (family.male(2 + k) && chrom.haploid_in_males(start)) {
        const double u = rng.uniform();
        ev.copies[0] = 0;  // his Y
        ev.copies[1] = u < 0.5 ? 0 : u < 0.9 ? 2 : 3;
      } else {
        draw_denovo_copies(rng, ev);
      }
      add_denovo(family, taken, ev);
    }
  }
  return true;
}

}  // namespace

bool place_cnvs(Family& family, std::string& error) {
  Rng rng(stream_seed(family.settings.seed, 4));
  Taken taken(family.chroms.size());
  return place_user_cnvs(family, taken, error) && place_inherited_cnvs(family, taken, rng, error) &&
         place_denovo_cnvs(family, taken, rng, error) &&
         (family.settings.chrx_markers == 0 || place_x_cnvs(family, taken, error));
}

}  // namespace famsim
