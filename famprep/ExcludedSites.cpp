/*
 * Marks the sites of given regions so that the segment finder can leave them out, and mends the
 * shared stretches those regions broke. excluded_sites makes one flag per site, or no flags at all
 * when no region holds a site. The other two functions read the flags by site index, so flags,
 * haplotypes and stretches must share one site numbering.
 */
#include "ExcludedSites.h"

#include <algorithm>
#include <string>

#include "ChromosomeX.h"

std::vector<char> excluded_sites(const PhasedChromosome& chrom, const std::vector<Region>& regions,
                                 int flank) {
  const std::string chr = std::to_string(chrom.number);
  const long n = static_cast<long>(chrom.sites());
  std::vector<char> out;
  for (const Region& r : regions) {
    // X's stretches may be named X, chrX or 23.
    const bool same = r.chromosome == chr || (chrom.number == kChromosomeX &&
                                              chromosome_number_with_x(r.chromosome) == kChromosomeX);
    if (!same) continue;
    // Sites are in position order: the region's sites are one run.
    const long lo = std::lower_bound(chrom.pos.begin(), chrom.pos.end(), r.first) - chrom.pos.begin();
    const long hi = std::upper_bound(chrom.pos.begin(), chrom.pos.end(), r.last) - chrom.pos.begin();
    // A region that falls between two sites marks nothing, not even its flanks.
    if (lo >= hi) continue;
    if (out.empty()) out.assign(n, 0);
    // hi is one past the last site: for sites 10 to 12 (lo 10, hi 13) and flank 2, sites 8 to 14
    // are marked.
    const long from = std::max(0L, lo - flank), to = std::min(n, hi + flank);
    std::fill(out.begin() + from, out.begin() + to, 1);
  }
  return out;
}

std::vector<std::vector<uint8_t>> without_excluded(const std::vector<std::vector<uint8_t>>& hap,
                                                   const std::vector<char>& excluded) {
  // Works on a copy; with no flags it comes back unchanged.
  std::vector<std::vector<uint8_t>> out = hap;
  for (std::vector<uint8_t>& h : out)
    for (size_t i = 0; i < h.size() && i < excluded.size(); ++i)
      if (excluded[i]) h[i] = kMissingAllele;
  return out;
}

int bridge_excluded_gaps(std::vector<PairStretch>& stretches, const std::vector<char>& excluded) {
  if (excluded.empty() || stretches.empty()) return 0;
  // Number of excluded sites before each site, so that a gap's count is one
  // subtraction.
  std::vector<int> before(excluded.size() + 1, 0);
  for (size_t i = 0; i < excluded.size(); ++i) before[i + 1] = before[i] + excluded[i];
  auto all_excluded = [&](int first, int last) {  // sites first..last, inclusive
    // Touching or overlapping stretches leave no gap and are joined too.
    if (first > last) return true;
    if (first < 0 || last >= static_cast<int>(excluded.size())) return false;
    return before[last + 1] - before[first] == last - first + 1;
  };
  std::sort(stretches.begin(), stretches.end(), [](const PairStretch& x, const PairStretch& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.first < y.first;
  });
  std::vector<PairStretch> out;
  int joins = 0;
  for (const PairStretch& s : stretches) {
    if (!out.empty() && out.back().a == s.a && out.back().b == s.b &&
        all_excluded(out.back().last + 1, s.first - 1)) {
      // A stretch lying inside the one before it ends earlier, so the larger end is kept.
      out.back().last = std::max(out.back().last, s.last);
      ++joins;
    } else {
      out.push_back(s);
    }
  }
  stretches.swap(out);
  return joins;
}
