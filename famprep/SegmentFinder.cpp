/*
 * Compares the phased haplotypes of every pair of members and turns runs of agreeing alleles into
 * stretches per pair. find_shared_stretches first settles which haplotypes to read: the caller's
 * own, or a copy with excluded sites and homozygous runs set missing. It then gathers seed-length
 * pieces over the four haplotype pairs, from identical_stretches or tolerant_stretches. The pieces
 * are joined and bridged before the reported minimum is applied, so a piece too short by itself
 * still counts as part of a longer union.
 */
#include "SegmentFinder.h"

#include "ExcludedSites.h"
#include "TolerantStretches.h"

#include <algorithm>

std::vector<std::pair<int, int>> identical_stretches(const std::vector<uint8_t>& x,
                                                     const std::vector<uint8_t>& y, int flank) {
  std::vector<std::pair<int, int>> out;
  const int n = static_cast<int>(std::min(x.size(), y.size()));
  // The open stretch, and the run of identical SNPs that it ends with.
  int first = -1, last = -1;
  int run_first = -1, run_last = -1, run_len = 0;
  int open_tail = 0;   // length of the open stretch's last run
  int mismatches = 0;  // in a row, since run_last
  // Adds the finished run to the open stretch, or closes that stretch and opens one with the run.
  // mismatches must still hold the count between the two runs here, so the loop resets it only
  // after this call. With flank 16, runs of 20 and 18 around one mismatch become one stretch; runs
  // of 20, 5 and 20 stay three, since each bridge would need the 5 as a flank.
  auto close_run = [&]() {
    if (run_len == 0) return;
    if (first >= 0 && mismatches == 1 && open_tail >= flank && run_len >= flank) {
      last = run_last;
    } else {
      if (first >= 0) out.push_back({first, last});
      first = run_first;
      last = run_last;
    }
    open_tail = run_len;
    run_len = 0;
  };
  for (int m = 0; m < n; ++m) {
    const uint8_t a = x[m], b = y[m];
    // A missing allele leaves both counters alone, so two mismatches with only missing SNPs
    // between them still count as two in a row.
    if (a == kMissingAllele || b == kMissingAllele) continue;
    if (a == b) {
      if (run_len == 0) {
        run_first = m;
      }
      run_last = m;
      ++run_len;
      continue;
    }
    if (run_len > 0) {
      close_run();
      mismatches = 0;
    }
    ++mismatches;
  }
  close_run();
  if (first >= 0) out.push_back({first, last});
  return out;
}

void mask_homozygous_runs(std::vector<uint8_t>& h0, std::vector<uint8_t>& h1, int min_run) {
  if (min_run <= 0) return;
  const size_t n = std::min(h0.size(), h1.size());
  size_t start = 0;  // first SNP of the current run
  long called = 0;   // homozygous calls in it
  // Blanks [start, end) when the run has enough calls. With min_run 3, the sites hom, missing,
  // hom, hom, het give 3 calls, and the first four sites are blanked.
  auto close = [&](size_t end) {
    if (called >= min_run)
      for (size_t i = start; i < end; ++i) h0[i] = h1[i] = kMissingAllele;
  };
  for (size_t i = 0; i < n; ++i) {
    if (h0[i] == kMissingAllele || h1[i] == kMissingAllele) continue;
    if (h0[i] == h1[i]) {
      if (called == 0) start = i;
      ++called;
      continue;
    }
    close(i);
    called = 0;
  }
  close(n);
}

std::vector<PairStretch> find_shared_stretches(const PhasedChromosome& chrom,
                                               const FinderSettings& settings,
                                               const std::vector<char>& excluded,
                                               std::vector<char>* error_sites) {
  if (error_sites) error_sites->clear();
  if (error_sites && settings.tolerate_errors) error_sites->assign(chrom.sites(), 0);
  const int members = static_cast<int>(chrom.hap.size() / 2);
  std::vector<std::vector<uint8_t>> masked;
  const std::vector<std::vector<uint8_t>>* hap = &chrom.hap;
  if (!excluded.empty()) {
    masked = without_excluded(chrom.hap, excluded);
    hap = &masked;
  }
  if (settings.hom_run > 0) {
    // With exclusions, masked already holds the adjusted copy; copying chrom.hap again would bring
    // the excluded alleles back.
    if (excluded.empty()) masked = chrom.hap;
    for (int k = 0; k < members; ++k)
      mask_homozygous_runs(masked[2 * k], masked[2 * k + 1], settings.hom_run);
    hap = &masked;
  }
  // Lengths count the SNPs compared: excluded sites agree with anything, so
  // a stretch made of them (and a few SNPs alike by chance on either side)
  // says nothing.
  std::vector<int> excluded_before(excluded.size() + 1, 0);
  for (size_t i = 0; i < excluded.size(); ++i)
    excluded_before[i + 1] = excluded_before[i] + excluded[i];
  // Needs one excluded flag per SNP unless excluded is empty. With SNPs 3 and 4 excluded, the
  // stretch 2 to 6 counts 5 - 2 = 3.
  auto compared = [&](int first, int last) {
    const int all = last - first + 1;
    if (excluded.empty()) return all;
    return all - (excluded_before[last + 1] - excluded_before[first]);
  };
  std::vector<PairStretch> found;
  for (int a = 0; a < members; ++a)
    for (int b = a + 1; b < members; ++b)
      for (int ha = 0; ha < 2; ++ha)
        for (int hb = 0; hb < 2; ++hb) {
          std::vector<int> passed;
          const auto stretches =
              settings.tolerate_errors
                  ? tolerant_stretches((*hap)[2 * a + ha], (*hap)[2 * b + hb],
                                       settings.tolerated_errors, settings.error_window, &passed)
                  : identical_stretches((*hap)[2 * a + ha], (*hap)[2 * b + hb], settings.flank);
          size_t next = 0;  // the first passed-over mismatch not yet placed
          for (const auto& s : stretches) {
            const bool kept = compared(s.first, s.second) >= settings.seed_markers;
            if (kept) found.push_back({a, b, s.first, s.second});
            // Stretches and passed both run in ascending order, so one index serves all stretches.
            // It also moves past the mismatches of a stretch that is not kept, without flagging
            // them.
            for (; next < passed.size() && passed[next] <= s.second; ++next)
              if (kept && error_sites && !error_sites->empty() && passed[next] >= s.first)
                (*error_sites)[passed[next]] = 1;
          }
        }
  join_pair_stretches(found);
  bridge_excluded_gaps(found, excluded);
  std::vector<PairStretch> out;
  for (const PairStretch& p : found) {
    const double cm = static_cast<double>(chrom.pos[p.last] - chrom.pos[p.first]) / 1e6;
    if (compared(p.first, p.last) >= settings.min_markers && cm >= settings.min_cm)
      out.push_back(p);
  }
  return out;
}
