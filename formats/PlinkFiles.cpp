#include "PlinkFiles.h"

void append_plink_map(const PhasedChromosome& chrom, std::string& out) {
  const std::string chr = std::to_string(chrom.number);
  for (size_t i = 0; i < chrom.sites(); ++i) {
    out += chr;
    out += '\t';
    out += chrom.id[i];
    out += "\t0\t";
    out += std::to_string(chrom.pos[i]);
    out += '\n';
  }
}

void append_phased_ped(const PhasedChromosome& chrom, const std::vector<FamRecord>& members,
                       std::string& out) {
  const size_t n = chrom.sites();
  for (size_t k = 0; k < members.size(); ++k) {
    out += fam_line(members[k]);
    const std::vector<uint8_t>& h0 = chrom.hap[2 * k];
    const std::vector<uint8_t>& h1 = chrom.hap[2 * k + 1];
    size_t at = out.size();
    out.resize(at + 4 * n);
    char* p = &out[at];
    for (size_t i = 0; i < n; ++i) {
      const bool missing = h0[i] == kMissingAllele || h1[i] == kMissingAllele;
      p[0] = ' ';
      p[1] = missing ? '0' : (h0[i] ? chrom.alt[i] : chrom.ref[i]);
      p[2] = ' ';
      p[3] = missing ? '0' : (h1[i] ? chrom.alt[i] : chrom.ref[i]);
      p += 4;
    }
    out += '\n';
  }
}
