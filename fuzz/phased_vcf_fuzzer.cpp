// formats' phased VCF/BCF reader (htslib) and the PLINK files written from
// what it read; the input is a VCF (plain, bgzipped or BCF) of samples A and B.
//
// Checks: every chromosome read is one of 1..22 or X (23) and was asked for, positions
// do not decrease, REF and ALT are bases, there are two haplotypes per sample
// of one allele code (0, 1 or missing) per site, and the counts add up (kept
// sites are the sites returned); a file that does not read says why; the map
// written has one line per site and the PED one line per member.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ChromosomeX.h"
#include "FamFile.h"
#include "FuzzInput.h"
#include "PhasedVcf.h"
#include "PlinkFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("vcf");
  const std::string& path = input.set(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<std::string> samples = {"A", "B"};
  ChromosomeSet keep;
  keep.fill(true);
  keep[0] = false;
  keep[size % 22 + 1] = false;  // one chromosome not asked for
  std::vector<PhasedChromosome> chromosomes;
  VcfCounts counts;
  std::string error;
  long done = 0;
  const bool ok = read_phased_vcf(path, samples, keep, chromosomes, counts, error,
                                  [&](const PhasedChromosome&) { ++done; });
  if (!ok) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  long kept = 0;
  for (const PhasedChromosome& c : chromosomes) {
    FUZZ_CHECK(c.number >= 1 && c.number <= kChromosomeX && keep[c.number]);
    const std::size_t n = c.sites();
    FUZZ_CHECK(c.id.size() == n && c.ref.size() == n && c.alt.size() == n);
    FUZZ_CHECK(c.hap.size() == 2 * samples.size());
    for (const auto& h : c.hap) {
      FUZZ_CHECK(h.size() == n);
      for (uint8_t a : h) FUZZ_CHECK(a == 0 || a == 1 || a == kMissingAllele);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) FUZZ_CHECK(c.pos[i - 1] <= c.pos[i]);
      for (char b : {c.ref[i], c.alt[i]}) FUZZ_CHECK(b == 'A' || b == 'C' || b == 'G' || b == 'T');
    }
    kept += static_cast<long>(n);
    std::string map, ped;
    append_plink_map(c, map);
    std::vector<FamRecord> members(2);
    members[0].individual = "A";
    members[1].individual = "B";
    append_phased_ped(c, members, ped);
    long map_lines = 0, ped_lines = 0;
    for (char ch : map) map_lines += ch == '\n';
    for (char ch : ped) ped_lines += ch == '\n';
    FUZZ_CHECK(map_lines == static_cast<long>(n) && ped_lines == 2);
  }
  FUZZ_CHECK(counts.kept == kept);
  FUZZ_CHECK(counts.sample.size() == samples.size());
  return 0;
}
