// formats' PLINK binary reader and famprep's phasing by transmission of what
// it read; the input is cut into a .fam, a .bim and a .bed (split_parts).
//
// Checks: a failed read says why; every chromosome read is one of 1..22 or X (23),
// positions increase, REF and ALT are different bases, two haplotypes per
// member of allele codes 0, 1 or missing, and the counts add up. When the
// .fam is one nuclear family, phasing keeps at most the SNPs it was given,
// every haplotype as long as the map, and lists only children's genotypes
// at SNPs it kept, each of them missing until written back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ChromosomeX.h"
#include "FamFile.h"
#include "FuzzInput.h"
#include "PlinkBed.h"
#include "TransmissionPhasing.h"

namespace {

void write_part(const std::string& path, std::string_view text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 3);
  const std::string prefix = fuzz::scratch_folder() + "/g";
  write_part(prefix + ".fam", parts[0]);
  write_part(prefix + ".bim", parts[1]);
  write_part(prefix + ".bed", parts[2]);
  std::vector<FamRecord> all, members;
  std::string error;
  if (!read_fam_file(prefix + ".fam", all, error) ||
      !select_family(all, std::string(), prefix + ".fam", members, error))
    return 0;
  ChromosomeSet keep;
  keep.fill(true);
  keep[0] = false;
  std::vector<PhasedChromosome> chromosomes;
  VcfCounts counts;
  if (!read_plink_bed(prefix, members, keep, chromosomes, counts, error, nullptr)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  long kept = 0;
  for (const PhasedChromosome& c : chromosomes) {
    FUZZ_CHECK(c.number >= 1 && c.number <= kChromosomeX);
    const std::size_t n = c.sites();
    FUZZ_CHECK(c.id.size() == n && c.ref.size() == n && c.alt.size() == n);
    FUZZ_CHECK(c.hap.size() == 2 * members.size());
    for (const auto& h : c.hap) {
      FUZZ_CHECK(h.size() == n);
      for (uint8_t a : h) FUZZ_CHECK(a == 0 || a == 1 || a == kMissingAllele);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) FUZZ_CHECK(c.pos[i - 1] < c.pos[i]);
      FUZZ_CHECK(c.ref[i] != c.alt[i]);
    }
    kept += static_cast<long>(n);
  }
  FUZZ_CHECK(counts.kept == kept);
  NuclearFamily family;
  if (!nuclear_family(members, prefix + ".fam", family, error)) return 0;
  FUZZ_CHECK(!family.children.empty() && (family.father >= 0 || family.mother >= 0));
  for (PhasedChromosome& c : chromosomes) {
    const std::size_t before = c.sites();
    PhasingCounts pc;
    std::vector<UnorderedGenotype> unordered;
    phase_by_transmission(c, family, pc, unordered);
    const std::size_t n = c.sites();
    FUZZ_CHECK(n <= before && pc.sites == static_cast<long>(before));
    FUZZ_CHECK(static_cast<long>(n) == pc.sites - pc.dropped_unresolved - pc.dropped_mendelian);
    FUZZ_CHECK(c.id.size() == n && c.ref.size() == n && c.alt.size() == n);
    for (const auto& h : c.hap) FUZZ_CHECK(h.size() == n);
    for (const UnorderedGenotype& g : unordered) {
      FUZZ_CHECK(g.site < n && g.member != family.father && g.member != family.mother);
      FUZZ_CHECK(c.hap[2 * g.member][g.site] == kMissingAllele);
    }
    restore_unordered(c, unordered);
  }
  return 0;
}
