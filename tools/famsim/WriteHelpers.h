// Small pieces shared by the file writers.
#ifndef FAMSIM_WRITEHELPERS_H
#define FAMSIM_WRITEHELPERS_H

#include <charconv>
#include <cstring>
#include <string>

#include "FamFile.h"
#include "Family.h"
#include "OutFile.h"

namespace famsim {

// The marker's name: rsN for an SNP probe, cnvi and seven digits for a
// copy-number probe. format_marker_name writes it into out (room for 16
// characters) and returns its length.
inline size_t format_marker_name(const SimChromosome& chrom, int m, char* out) {
  const uint32_t id = chrom.name_id[m];
  if (chrom.cn_probe[m]) {
    std::memcpy(out, "cnvi", 4);
    size_t n = 4;
    for (uint32_t d = 1000000; d >= 1; d /= 10) out[n++] = static_cast<char>('0' + (id / d) % 10);
    return n;
  }
  out[0] = 'r';
  out[1] = 's';
  return static_cast<size_t>(std::to_chars(out + 2, out + 16, id).ptr - out);
}

inline std::string marker_name(const SimChromosome& chrom, int m) {
  char text[16];
  return std::string(text, format_marker_name(chrom, m, text));
}

inline void put_marker_name(OutFile& out, const SimChromosome& chrom, int m) {
  char text[16];
  out.put(std::string_view(text, format_marker_name(chrom, m, text)));
}

// The chromosome's name where a file names it as arrays do: "X" for X,
// else its number.
inline void put_chromosome_name(OutFile& out, const SimChromosome& chrom) {
  if (chrom.is_x())
    out.put('X');
  else
    out.put_int(chrom.number);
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

// A member's six PLINK fields: FID IID father mother sex phenotype (-9,
// unknown).
inline FamRecord pedigree_record(const Family& family, int member) {
  FamRecord r;
  r.family = family.settings.family_id;
  r.individual = family.member_id(member);
  r.father = member < 2 ? "0" : family.member_id(0);
  r.mother = member < 2 ? "0" : family.member_id(1);
  r.sex = std::to_string(family.sex[member]);
  r.phenotype = "-9";
  return r;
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
