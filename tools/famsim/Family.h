// The simulated family: marker map, founder haplotypes, children's
// inheritance and the CNV events, all held in memory before any file is
// written.
//
// Members are numbered in file-list order: 0 father, 1 mother, 2.. children.
// Founder haplotypes are numbered 0..3 in memory (1..4 in the files): 0 and 1
// the father's, 2 and 3 the mother's.
#ifndef FAMSIM_FAMILY_H
#define FAMSIM_FAMILY_H

#include <cstdint>
#include <string>
#include <vector>

#include "SimSettings.h"

namespace famsim {

constexpr int kSimChromosomeX = 23;  // chromosome X's number in every file that writes numbers
constexpr int kXLength = 155270560;  // X's length in GRCh37, over which its markers spread
// Founder haplotype 1 (the father's second) stands for his Y on X outside the
// pseudo-autosomal regions: it holds no copy of X there.
constexpr uint8_t kNoCopy = 255;     // no haplotype, in x_copies

struct CnvEvent {
  int chr = 0;          // index into Family::chroms
  int first = 0;        // first and last marker index within the chromosome
  int last = 0;
  bool denovo = false;
  int carrier = 0;      // founder haplotype 0..3 (inherited) or child index (de novo)
  // Copies of the paternal and maternal haplotype of the child (de novo), or
  // of the carrying founder haplotype in copies[0] (inherited: 0 or 2).
  uint8_t copies[2] = {1, 1};
};

struct ChildChrom {
  // Founder haplotype by marker: src[0] is 0 or 1 (paternal), src[1] 2 or 3.
  std::vector<uint8_t> src[2];
  // De novo event index by marker, -1 where there is none.
  std::vector<int> denovo_event;
};

struct SimChromosome {
  int number = 0;                  // 1..22, 23 for X
  // On X, per marker: 0 outside the pseudo-autosomal regions, k for the k-th
  // region (where males have two copies); empty on an autosome.
  std::vector<uint8_t> par;
  std::vector<uint32_t> name_id;   // rsN or cnviNNNNNNN
  std::vector<uint8_t> cn_probe;   // 1 for copy-number-only probes
  std::vector<int> pos;            // strictly increasing
  std::vector<double> pfb;         // B allele frequency as written (2 for cn probes)
  std::vector<char> allele_letter[2];  // letters of allele A (0) and B (1)
  std::vector<int> snps;           // marker indices of the SNP probes, in order
  std::vector<uint8_t> hap_allele[4];  // 0 = allele A, 1 = allele B
  std::vector<uint8_t> hap_copies[4];  // 1 normal, 0 deleted, 2 duplicated
  std::vector<int> hap_event[4];       // inherited event index, -1 where none
  int markers() const { return static_cast<int>(pos.size()); }
  bool is_x() const { return number == kSimChromosomeX; }
  // Whether males have one copy at the marker: on X outside the regions.
  bool haploid_in_males(int m) const { return is_x() && par[m] == 0; }
};

// What one member has at one marker.
struct MarkerState {
  uint8_t hap[2];      // founder haplotypes (0..3) of the two copies
  uint8_t copies[2];   // copy count of each of the two haplotypes
  uint8_t allele[2];   // 0 = A, 1 = B
  int event;           // CNV event covering the marker, -1 where none
  int cn() const { return copies[0] + copies[1]; }
};

struct Family {
  SimSettings settings;
  std::vector<SimChromosome> chroms;
  std::vector<std::vector<ChildChrom>> children;  // [child][chromosome index]
  std::vector<CnvEvent> events;
  std::vector<int> sex;                           // per member: 1 male, 2 female

  int members() const { return 2 + static_cast<int>(children.size()); }
  // Chromosome X is simulated: it is the last of chroms.
  bool has_x() const { return !chroms.empty() && chroms.back().is_x(); }
  std::string member_id(int member) const;
  // The founder haplotypes (0..3) of the member's two copies at the marker.
  void founder_haps(int member, int chr, int marker, uint8_t hap[2]) const;
  MarkerState state(int member, int chr, int marker) const;
  bool male(int member) const { return sex[member] == 1; }
  // Copy number of a member without CNV: 1 for males where they have one X,
  // else 2.
  int normal_cn(int member, int chr, int marker) const {
    return male(member) && chroms[chr].haploid_in_males(marker) ? 1 : 2;
  }
  // The founder haplotypes of the member's copies as a phased VCF holds
  // them: as founder_haps, but where a male has one X his X comes first
  // and the second is kNoCopy.
  void x_copies(int member, int chr, int marker, uint8_t hap[2]) const;
};

// Builds the whole family from the settings (no file is written).
// Returns false with a message in error when the settings cannot be met
// (for instance CNVs that do not fit on the chromosomes).
bool simulate_family(const SimSettings& settings, Family& family, std::string& error);

// Steps of simulate_family, one file each.
void simulate_markers(Family& family);
// Chromosome X's markers, appended to family.chroms with names after the
// autosomes' last ones (rs_id and cn_id the last numbers used).
void simulate_x_markers(Family& family, uint32_t rs_id, uint32_t cn_id);
void simulate_founders(Family& family);
void simulate_meioses(Family& family);
bool place_cnvs(Family& family, std::string& error);

}  // namespace famsim

#endif
