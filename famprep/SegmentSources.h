// Shared stretches from outside tools, turned into the family's pair
// stretches per chromosome:
//   - hap-IBD / Refined IBD segments (haplotype level);
//   - GERMLINE MATCH records, in genotype mode or with -haploid (IDs ending
//     in ".0" / ".1"; the suffix is dropped when the ID without it names a
//     member and the ID with it does not).
// Segments between non-members, between two haplotypes of one member, or on
// chromosomes not converted are left out and counted (X named X, chrX or 23
// is taken when X is converted). A segment covers the
// kept SNPs between its first and last base position; one that covers none
// is left out and counted.
#ifndef FAMPREP_SEGMENTSOURCES_H
#define FAMPREP_SEGMENTSOURCES_H

#include <string>
#include <unordered_map>
#include <vector>

#include "PairSegments.h"
#include "PhasedVcf.h"

struct SourceCounts {
  long records = 0;
  long used = 0;
  long non_members = 0;  // a sample that is not a member of the family
  long same_member = 0;  // both haplotypes of one member
  long other_chromosomes = 0;
  long no_snps = 0;             // no kept SNP inside the segment
  long haploid_ids = 0;         // MATCH: IDs read without a ".0"/".1" suffix
  long placed_by_position = 0;  // MATCH: SNP names not in the map, ends from positions
};

// chromosomes: the converted chromosomes; members: individual ID -> member
// index. out[k] receives the stretches of chromosomes[k], joined per pair.
bool stretches_from_ibd(const std::string& path, const std::vector<PhasedChromosome>& chromosomes,
                        const std::unordered_map<std::string, int>& members,
                        std::vector<std::vector<PairStretch>>& out, SourceCounts& counts,
                        std::string& error);
bool stretches_from_match(const std::string& path, const std::vector<PhasedChromosome>& chromosomes,
                          const std::unordered_map<std::string, int>& members,
                          std::vector<std::vector<PairStretch>>& out, SourceCounts& counts,
                          std::string& error);

// Member index of a MATCH individual ID: the ID itself, or without a
// trailing ".0" or ".1" (GERMLINE -haploid); -1 when neither is a member.
// haploid is set when the suffix was dropped.
int match_member(const std::string& id, const std::unordered_map<std::string, int>& members,
                 bool& haploid);

// The kept SNPs [first, last] between base positions from and to
// (inclusive); false when there is none.
bool snps_between(const PhasedChromosome& chrom, long from, long to, int& first, int& last);

#endif
