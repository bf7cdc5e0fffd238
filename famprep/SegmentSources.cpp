/*
 * Turns segment records of outside tools into PairStretch entries, one list per converted
 * chromosome. Both readers run inside collect, which resets the results, hands over the chromosome
 * slots and joins the stretches once the whole file is read. Each record either becomes one
 * stretch or raises one of the left-out counters. IBD records are placed by base position through
 * add_stretch; MATCH records try their SNP names first and fall back to the same function.
 */
#include "SegmentSources.h"

#include <algorithm>

#include "ChromosomeX.h"
#include "IbdFile.h"
#include "MatchFile.h"

namespace {

// Index into chromosomes of each chromosome number, -1 where not converted.
std::vector<int> chromosome_slots(const std::vector<PhasedChromosome>& chromosomes) {
  // Sized so that a chromosome number up to kChromosomeX is a direct index; the numbers in
  // chromosomes must stay within that range.
  std::vector<int> slot(kChromosomeX + 1, -1);
  for (size_t k = 0; k < chromosomes.size(); ++k) slot[chromosomes[k].number] = static_cast<int>(k);
  return slot;
}

int member_of(std::string_view id, const std::unordered_map<std::string, int>& members) {
  auto it = members.find(std::string(id));
  return it == members.end() ? -1 : it->second;
}

// Adds the stretch of members a and b over positions [from, to] of
// chromosome contig, or counts why it is left out.
void add_stretch(const std::vector<PhasedChromosome>& chromosomes, const std::vector<int>& slot,
                 const std::string& contig, int a, int b, long from, long to,
                 std::vector<std::vector<PairStretch>>& out, SourceCounts& counts) {
  // The first check that fails decides the counter, so a record is counted under one reason only.
  // The order also matters for indexing: slot[chr] is read only for a recognised chromosome, and
  // chromosomes only for a slot that is not -1.
  if (a < 0 || b < 0) {
    ++counts.non_members;
    return;
  }
  if (a == b) {
    ++counts.same_member;
    return;
  }
  const int chr = chromosome_number_with_x(contig);
  if (chr == 0 || slot[chr] < 0) {
    ++counts.other_chromosomes;
    return;
  }
  int first = 0, last = 0;
  if (!snps_between(chromosomes[slot[chr]], from, to, first, last)) {
    ++counts.no_snps;
    return;
  }
  out[slot[chr]].push_back({a, b, first, last});
  ++counts.used;
}

// Empties out and counts, runs read(slots) and joins what it added per pair.
template <typename Read>
bool collect(const std::vector<PhasedChromosome>& chromosomes,
             std::vector<std::vector<PairStretch>>& out, SourceCounts& counts, Read read) {
  out.assign(chromosomes.size(), {});
  counts = SourceCounts();
  // When read fails, out and counts keep what was added up to then, not joined; callers should use
  // them only after true.
  if (!read(chromosome_slots(chromosomes))) return false;
  for (std::vector<PairStretch>& v : out) join_pair_stretches(v);
  return true;
}

}  // namespace

// Relies on chrom.pos being in ascending order. With positions 100, 200 and 300, the range 150 to
// 300 gives lo 1 and hi 3, so SNPs 1 to 2. The range 210 to 290 gives lo = hi = 2 and so false,
// and a reversed range such as 300 to 100 fails the same test.
bool snps_between(const PhasedChromosome& chrom, long from, long to, int& first, int& last) {
  auto lo = std::lower_bound(chrom.pos.begin(), chrom.pos.end(), from);
  auto hi = std::upper_bound(chrom.pos.begin(), chrom.pos.end(), to);
  if (lo >= hi) return false;
  first = static_cast<int>(lo - chrom.pos.begin());
  last = static_cast<int>(hi - chrom.pos.begin()) - 1;
  return true;
}

int match_member(const std::string& id, const std::unordered_map<std::string, int>& members,
                 bool& haploid) {
  haploid = false;
  auto it = members.find(id);
  // The full ID goes first, so a member whose own ID ends in ".0" or ".1" is not taken for a
  // haplotype of another member.
  if (it != members.end()) return it->second;
  const std::string_view stem = haplotype_stem(id);
  if (stem.empty()) return -1;
  it = members.find(std::string(stem));
  if (it == members.end()) return -1;
  haploid = true;
  return it->second;
}

bool stretches_from_ibd(const std::string& path, const std::vector<PhasedChromosome>& chromosomes,
                        const std::unordered_map<std::string, int>& members,
                        std::vector<std::vector<PairStretch>>& out, SourceCounts& counts,
                        std::string& error) {
  return collect(chromosomes, out, counts, [&](const std::vector<int>& slot) {
    std::string contig;
    return read_ibd_file(
        path,
        [&](const IbdSegment& s) {
          ++counts.records;
          contig.assign(s.chromosome);
          add_stretch(chromosomes, slot, contig, member_of(s.sample[0], members),
                      member_of(s.sample[1], members), s.first, s.last, out, counts);
        },
        error);
  });
}

bool stretches_from_match(const std::string& path, const std::vector<PhasedChromosome>& chromosomes,
                          const std::unordered_map<std::string, int>& members,
                          std::vector<std::vector<PairStretch>>& out, SourceCounts& counts,
                          std::string& error) {
  return collect(chromosomes, out, counts, [&](const std::vector<int>& slot) {
    // SNP name -> marker index per converted chromosome, built when needed.
    std::vector<std::unordered_map<std::string, int>> index(chromosomes.size());
    std::string contig, id[2], name[2];
    return read_match_file(
        path,
        [&](const MatchRecord& r) {
          ++counts.records;
          int m[2];
          bool haploid[2];
          for (int k = 0; k < 2; ++k) {
            id[k].assign(r.individual[k]);
            m[k] = match_member(id[k], members, haploid[k]);
          }
          // Counts records, not IDs: a record with two suffixed IDs adds one, and a record with a
          // non-member adds none.
          if (m[0] >= 0 && m[1] >= 0 && (haploid[0] || haploid[1])) ++counts.haploid_ids;
          contig.assign(r.chromosome);
          const int chr = chromosome_number_with_x(contig);
          if (m[0] >= 0 && m[1] >= 0 && m[0] != m[1] && chr > 0 && slot[chr] >= 0) {
            // The record's SNP names, when both are in the map, place it
            // exactly; otherwise its base positions do.
            const int k = slot[chr];
            const PhasedChromosome& chrom = chromosomes[k];
            // Built at the first record that needs this chromosome and reused for the later ones.
            // If a SNP name occurs twice, the later marker index wins.
            if (index[k].empty())
              for (size_t i = 0; i < chrom.sites(); ++i)
                index[k][chrom.id[i]] = static_cast<int>(i);
            name[0].assign(r.first_snp);
            name[1].assign(r.last_snp);
            auto f = index[k].find(name[0]);
            auto l = index[k].find(name[1]);
            // Names found in reverse order are not used as ends; such a record goes on to its base
            // positions.
            if (f != index[k].end() && l != index[k].end() && f->second <= l->second) {
              out[k].push_back({m[0], m[1], f->second, l->second});
              ++counts.used;
              return;
            }
            // Counted before the positions are tried, so a record can be in both
            // placed_by_position and no_snps.
            ++counts.placed_by_position;
          }
          // Also takes the records that failed the test above, so that add_stretch counts why they
          // are left out.
          add_stretch(chromosomes, slot, contig, m[0], m[1], r.first_bp, r.last_bp, out, counts);
        },
        error);
  });
}
