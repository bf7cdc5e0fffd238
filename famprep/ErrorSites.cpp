#include "ErrorSites.h"

#include <cstdio>

long drop_error_sites(PhasedChromosome& c, const std::vector<char>& drop,
                      std::vector<PairStretch>& stretches,
                      std::vector<UnorderedGenotype>& unordered, std::vector<char>& excluded) {
  const size_t n = c.sites();
  if (drop.empty()) return 0;
  std::vector<int> before(n + 1, 0);  // SNPs kept before SNP i: i's new index if kept
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    before[i] = static_cast<int>(kept);
    if (drop[i]) continue;
    if (kept != i) {
      c.pos[kept] = c.pos[i];
      c.id[kept] = std::move(c.id[i]);
      c.ref[kept] = c.ref[i];
      c.alt[kept] = c.alt[i];
      for (auto& h : c.hap) h[kept] = h[i];
      if (!excluded.empty()) excluded[kept] = excluded[i];
    }
    ++kept;
  }
  c.keep_sites(kept);
  if (!excluded.empty()) excluded.resize(kept);
  before[n] = static_cast<int>(kept);
  // A stretch's end may be a mismatch another haplotype pair passed over:
  // it then ends at the nearest SNP kept inside it.
  size_t out = 0;
  for (const PairStretch& p : stretches) {
    PairStretch q = p;
    q.first = before[p.first];
    q.last = before[p.last + 1] - 1;
    if (q.first <= q.last) stretches[out++] = q;
  }
  stretches.resize(out);
  out = 0;
  for (const UnorderedGenotype& g : unordered)
    if (!drop[g.site]) unordered[out++] = {g.member, static_cast<size_t>(before[g.site])};
  unordered.resize(out);
  const long dropped = static_cast<long>(n - kept);
  if (dropped)
    std::fprintf(stderr,
                 "famprep: chromosome %d: %ld SNPs dropped where the finder passed over a "
                 "genotype error\n",
                 c.number, dropped);
  return dropped;
}
