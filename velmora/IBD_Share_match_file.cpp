// velmora's reading of the MATCH file: one shared stretch of two individuals
// per line, in GERMLINE's layout, from its genotype mode or its -haploid
// mode, split into fields by formats/MatchFile and taken against the family
// of the PED file and the map.
#include <iostream>
#include <string>
#include <string_view>

#include "IBD_Share.h"
#include "MatchFile.h"

namespace {

// The PED individual an ID of a MATCH record names: the ID itself, or, for
// an ID that names nobody but ends in ".0" or ".1", the ID without that
// haplotype suffix (GERMLINE's -haploid output). *haploid is set when the
// suffix was removed; nullptr when the ID names no individual either way.
// An ID that other families of the PED use too names the individual only
// when the record's family column is the family run.
const std::string* match_individual(const IBD_Share& s, std::string_view family,
                                    std::string_view id, std::string& stem, bool* haploid) {
  const std::string* found = nullptr;
  bool suffix = false;
  auto it = s.SampleIndex.find(std::string(id));
  if (it != s.SampleIndex.end()) {
    found = &it->first;
  } else {
    const std::string_view bare = haplotype_stem(id);
    if (!bare.empty()) {
      stem.assign(bare);
      auto b = s.SampleIndex.find(stem);
      if (b != s.SampleIndex.end()) {
        found = &b->first;
        suffix = true;
      }
    }
  }
  if (found && family != s.FamilyID && s.RepeatedIDs.count(*found)) return nullptr;
  if (found && suffix) *haploid = true;
  return found;
}

}  // namespace

int IBD_Share::readMATCHFile(const std::string& fileName) {
  MatchReader file;
  if (!file.open(fileName, true)) {
    std::cerr << "MATCH file  " << fileName << "  could not be opened" << std::endl;
    return 1;
  }
  // Of each record: the individuals with their families and the first and
  // last SNP; its chromosome and positions are not used.
  long shortLines = 0, firstShort = 0;
  long outside = 0, firstOutside = 0;
  long unmapped = 0, firstUnmapped = 0;
  std::string outsidePair, unmappedPair, stem;
  MatchRecord r;
  int fields = 0;
  while (file.next(r, fields)) {
    if (fields < 9) {
      if (shortLines++ == 0) firstShort = r.line;
      continue;
    }
    bool haploid = false;
    const std::string* first = match_individual(*this, r.family[0], r.individual[0], stem, &haploid);
    const std::string* second = match_individual(*this, r.family[1], r.individual[1], stem, &haploid);
    const bool mapped =
        SNPIndex.count(std::string(r.first_snp)) && SNPIndex.count(std::string(r.last_snp));
    if (!first || !second) {
      if (outside++ == 0) {
        firstOutside = r.line;
        outsidePair = std::string(r.individual[0]) + " and " + std::string(r.individual[1]);
      }
    } else if (!mapped) {
      if (unmapped++ == 0) {
        firstUnmapped = r.line;
        unmappedPair = std::string(r.first_snp) + " and " + std::string(r.last_snp);
      }
    } else if (*first != *second) {
      ++MatchUsable;
    }
    MatchInfo.push_back({first ? *first : std::string(r.individual[0]),
                         second ? *second : std::string(r.individual[1]), std::string(r.first_snp),
                         std::string(r.last_snp)});
    MatchKind.push_back(!first || !second ? kMatchOutside
                        : haploid          ? kMatchHaplotype
                                           : kMatchPlain);
  }
  if (file.failed()) {
    std::cerr << "\nMATCH file " << fileName << ": " << file.failure() << "\n";
    return 1;
  }
  if (shortLines > 0)
    std::cerr << "\nMATCH file " << fileName << ": " << shortLines
              << " lines with fewer than 9 fields skipped (first at line " << firstShort << ")\n";
  if (outside > 0)
    std::cerr << "\nMATCH file " << fileName << ": " << outside
              << " lines name individuals that are not in the PED file, not used (first at line "
              << firstOutside << ": " << outsidePair << ")\n";
  if (unmapped > 0)
    std::cerr << "\nMATCH file " << fileName << ": " << unmapped
              << " lines name SNPs that are not in the map, not used (first at line "
              << firstUnmapped << ": " << unmappedPair << ")\n";
  MatchNum = static_cast<int>(MatchInfo.size());
  std::cerr << MatchNum << " match" << "\t ";
  return 0;
}
