// Stretches left out of the genotype tests: the markers of the map that lie
// in a BED file's stretches on the map's chromosome, widened by a number of
// markers on each side.
#include <cstdlib>
#include <iostream>

#include "ChromosomeX.h"
#include "IBD_Share.h"
#include "RegionsBed.h"

int IBD_Share::ReadExcludedStretches(const JobOptions& options) {
  Excluded.clear();
  if (options.excludeFile.empty()) return 0;
  std::vector<Region> regions;
  std::string error;
  if (!read_regions_bed(options.excludeFile, regions, error)) {
    std::cerr << "\nStretches to leave out: " << error << "\n";
    return 1;
  }
  const std::string chr = chromosome_key(Chr);
  const int M = SNPNum;
  std::vector<char> inside(M > 0 ? M : 0, 0);
  int stretches = 0;
  for (const Region& r : regions) {
    // X's stretches may be named X, chrX or 23.
    const bool same = r.chromosome == chr || (chromosome_number_with_x(Chr) == kChromosomeX &&
                                              chromosome_number_with_x(r.chromosome) == kChromosomeX);
    if (!same) continue;
    ++stretches;
    for (int m = 0; m < M; ++m) {
      const long long pos = std::atoll(SNPPos[m].c_str());
      if (pos >= r.first && pos <= r.last) inside[m] = 1;
    }
  }
  // Widen every stretch by the flank; markers are in position order.
  Excluded.assign(inside.size(), 0);
  int left = 0;
  for (int m = 0; m < M; ++m) {
    if (!inside[m]) continue;
    const int lo = m - options.excludeFlank < 0 ? 0 : m - options.excludeFlank;
    const int hi = m + options.excludeFlank >= M ? M - 1 : m + options.excludeFlank;
    for (int k = lo; k <= hi; ++k) Excluded[k] = 1;
  }
  for (char e : Excluded) left += e;
  std::cerr << "\nLeft out of the genotype tests: " << left << " markers in " << stretches
            << " stretches of " << options.excludeFile << " (flank " << options.excludeFlank
            << " markers)\n";
  if (left == 0) Excluded.clear();
  return 0;
}
