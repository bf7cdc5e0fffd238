/*
 * Answers what a member carries at a marker by following its two founder haplotypes and reading
 * copies, alleles and events from them. Nothing is stored per member: parents map to fixed
 * haplotypes, children go through their inheritance vectors, and a child's de novo event is laid
 * on top.
 */
#include "Family.h"

namespace famsim {

std::string Family::member_id(int member) const {
  const std::string& fam = settings.family_id;
  if (member == 0) return fam + "_father";
  if (member == 1) return fam + "_mother";
  return fam + "_child" + std::to_string(member - 1);
}

void Family::founder_haps(int member, int chr, int marker, uint8_t hap[2]) const {
  if (member < 2) {
    hap[0] = static_cast<uint8_t>(2 * member);
    hap[1] = static_cast<uint8_t>(2 * member + 1);
  } else {
    const ChildChrom& cc = children[member - 2][chr];
    hap[0] = cc.src[0][marker];
    hap[1] = cc.src[1][marker];
  }
}

void Family::x_copies(int member, int chr, int marker, uint8_t hap[2]) const {
  founder_haps(member, chr, marker, hap);
  if (!male(member) || !chroms[chr].haploid_in_males(marker)) return;
  // The maternal haplotype must be moved to the front before the second slot is overwritten, or it
  // would be lost.
  if (member >= 2) hap[0] = hap[1];  // a son's X is his mother's
  hap[1] = kNoCopy;
}

MarkerState Family::state(int member, int chr, int marker) const {
  const SimChromosome& c = chroms[chr];
  MarkerState st;
  founder_haps(member, chr, marker, st.hap);
  st.event = -1;
  for (int k = 0; k < 2; ++k) {
    st.copies[k] = c.hap_copies[st.hap[k]][marker];
    st.allele[k] = c.hap_allele[st.hap[k]][marker];
    if (st.event < 0) st.event = c.hap_event[st.hap[k]][marker];
  }
  if (member >= 2) {
    int e = children[member - 2][chr].denovo_event[marker];
    if (e >= 0) {
      // A de novo event replaces the inherited copy counts and event index, while the haplotypes
      // and alleles stay as inherited.
      st.event = e;
      st.copies[0] = events[e].copies[0];
      st.copies[1] = events[e].copies[1];
    }
  }
  return st;
}

bool simulate_family(const SimSettings& settings, Family& family, std::string& error) {
  family = Family();
  family.settings = settings;
  simulate_markers(family);
  simulate_founders(family);
  simulate_meioses(family);
  // Placement comes last because it marks events in the per-marker vectors of chromosomes and
  // children.
  return place_cnvs(family, error);
}

}  // namespace famsim
