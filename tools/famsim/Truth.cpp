/*
 * Turns per-marker states into runs by scanning each chromosome in marker order and extending the
 * latest entry while nothing changes.
 */
#include "Truth.h"

namespace famsim {

std::vector<TruthCnv> truth_cnvs(const Family& family) {
  std::vector<TruthCnv> out;
  for (int member = 0; member < family.members(); ++member) {
    for (int c = 0; c < static_cast<int>(family.chroms.size()); ++c) {
      const int n = family.chroms[c].markers();
      int open = -1;  // index into out of the run being extended, -1 when none
      for (int m = 0; m < n; ++m) {
        const MarkerState st = family.state(member, c, m);
        // A marker at normal copy number counts as having no event, even where its state names
        // one, so it ends the open run.
        const int event = st.cn() == family.normal_cn(member, c, m) ? -1 : st.event;
        if (event >= 0 && open >= 0 && out[open].event == event && out[open].cn == st.cn()) {
          out[open].last = m;
          continue;
        }
        // Without this reset, an event resuming after a normal marker would extend the old run
        // across the gap.
        open = -1;
        if (event >= 0) {
          out.push_back({member, c, m, m, st.cn(), event});
          open = static_cast<int>(out.size()) - 1;
        }
      }
    }
  }
  return out;
}

std::vector<HaplotypeStretch> haplotype_stretches(const Family& family) {
  std::vector<HaplotypeStretch> out;
  for (size_t k = 0; k < family.children.size(); ++k) {
    for (int c = 0; c < static_cast<int>(family.chroms.size()); ++c) {
      const ChildChrom& cc = family.children[k][c];
      const int n = family.chroms[c].markers();
      for (int m = 0; m < n; ++m) {
        // The m > 0 test starts a new entry per chromosome, so back() is always this child's;
        // paternal sources 0, 0, 1 over one maternal source give stretches 0-1 and 2-2.
        if (m > 0 && cc.src[0][m] == cc.src[0][m - 1] && cc.src[1][m] == cc.src[1][m - 1]) {
          out.back().last = m;
        } else {
          out.push_back({static_cast<int>(k) + 2, c, m, m, cc.src[0][m], cc.src[1][m]});
        }
      }
    }
  }
  return out;
}

}  // namespace famsim
