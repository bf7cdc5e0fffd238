// formats' reader of the genotype columns of signal files; the input is cut
// into two members' files (samples a and b) and a marker map (split_parts).
//
// Checks: a failed read says why; every chromosome read is one of 1..22,
// positions increase, REF and ALT differ, two haplotypes per member of
// allele codes 0, 1 or missing with a heterozygous genotype REF first, and
// the counts add up.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "SignalGenotypes.h"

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
  const std::string dir = fuzz::scratch_folder();
  write_part(dir + "/a.txt", parts[0]);
  write_part(dir + "/b.txt", parts[1]);
  write_part(dir + "/map.pfb", parts[2]);
  // The second member reads the first file too when its own is empty, as a
  // final report named for the whole family.
  const std::vector<SignalGenotypeSource> sources = {
      {dir + "/a.txt", "a"}, {dir + (parts[1].empty() ? "/a.txt" : "/b.txt"), "b"}};
  ChromosomeSet keep;
  keep.fill(true);
  keep[0] = false;
  std::vector<PhasedChromosome> chromosomes;
  VcfCounts counts;
  SignalGenotypeCounts extra;
  std::string error;
  if (!read_signal_genotypes(sources, dir + "/map.pfb", keep, chromosomes, counts, extra, error,
                             nullptr)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  long kept = 0;
  for (const PhasedChromosome& c : chromosomes) {
    FUZZ_CHECK(c.number >= 1 && c.number <= 22);
    const std::size_t n = c.sites();
    FUZZ_CHECK(c.id.size() == n && c.ref.size() == n && c.alt.size() == n);
    FUZZ_CHECK(c.hap.size() == 2 * sources.size());
    for (std::size_t k = 0; k < sources.size(); ++k) {
      FUZZ_CHECK(c.hap[2 * k].size() == n && c.hap[2 * k + 1].size() == n);
      for (std::size_t i = 0; i < n; ++i) {
        const uint8_t x = c.hap[2 * k][i], y = c.hap[2 * k + 1][i];
        FUZZ_CHECK((x == kMissingAllele) == (y == kMissingAllele));
        FUZZ_CHECK(x == kMissingAllele || (x <= y && y <= 1));
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) FUZZ_CHECK(c.pos[i - 1] < c.pos[i]);
      FUZZ_CHECK(c.ref[i] != c.alt[i]);
    }
    kept += static_cast<long>(n);
  }
  FUZZ_CHECK(counts.kept == kept);
  for (const VcfSampleCounts& s : counts.sample)
    FUZZ_CHECK(s.genotypes == kept && s.missing + s.unphased_het <= s.genotypes);
  return 0;
}
