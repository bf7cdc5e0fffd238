// Small pieces shared by the file writers.
#ifndef FAMSIM_WRITEHELPERS_H
#define FAMSIM_WRITEHELPERS_H

#include <string>

#include "Family.h"
#include "OutFile.h"

namespace famsim {

// The marker's name: rsN for an SNP probe, cnvi and seven digits for a
// copy-number probe.
inline void put_marker_name(OutFile& out, const SimChromosome& chrom, int m) {
  if (chrom.cn_probe[m]) {
    out.put("cnvi");
    const uint32_t id = chrom.name_id[m];
    for (uint32_t d = 1000000; d >= 1; d /= 10) out.put(static_cast<char>('0' + (id / d) % 10));
  } else {
    out.put("rs");
    out.put_int(chrom.name_id[m]);
  }
}

// The positions of markers first and last, then their names, each pair
// joined by sep and followed by a tab.
inline void put_positions_and_names(OutFile& out, const SimChromosome& chrom, int first, int last,
                                    char sep) {
  out.put_int(chrom.pos[first]);
  out.put(sep);
  out.put_int(chrom.pos[last]);
  out.put('\t');
  put_marker_name(out, chrom, first);
  out.put(sep);
  put_marker_name(out, chrom, last);
  out.put('\t');
}

// The first six PLINK columns of a member, blank-separated and without a
// line break: FID IID father mother sex phenotype (-9, unknown).
inline void put_pedigree(OutFile& out, const Family& family, int member) {
  out.put(family.settings.family_id + " " + family.member_id(member) + " ");
  out.put(member < 2 ? std::string("0 0") : family.member_id(0) + " " + family.member_id(1));
  out.put(' ');
  out.put_int(family.sex[member]);
  out.put(" -9");
}

// The genotype an array reports for a member's state at an SNP, as allele
// indices (0 = A, 1 = B) in haplotype order: a lost copy shows the other
// allele twice; no copy at all is a missing call (both -1).
inline void array_genotype(const MarkerState& st, int allele[2]) {
  for (int k = 0; k < 2; ++k) allele[k] = st.allele[k];
  if (st.copies[0] == 0 && st.copies[1] == 0) {
    allele[0] = allele[1] = -1;
  } else if (st.copies[0] == 0) {
    allele[0] = allele[1];
  } else if (st.copies[1] == 0) {
    allele[1] = allele[0];
  }
}

inline bool start_file(OutFile& out, const std::string& path, std::string& error) {
  if (out.open(path)) return true;
  error = "could not create " + path;
  return false;
}

inline bool finish_file(OutFile& out, std::string& error) {
  if (out.close()) return true;
  error = "could not write " + out.path() + " (disk full?)";
  return false;
}

}  // namespace famsim

#endif
