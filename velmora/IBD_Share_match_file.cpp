// Reader of the MATCH file: one shared stretch of two individuals per line,
// in GERMLINE's layout, from its genotype mode or its -haploid mode.
#include <iostream>
#include <string>
#include <string_view>

#include "IBD_Share.h"
#include "TextFile.h"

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
    const size_t n = id.size();
    if (n > 2 && id[n - 2] == '.' && (id[n - 1] == '0' || id[n - 1] == '1')) {
      stem.assign(id.substr(0, n - 2));
      auto bare = s.SampleIndex.find(stem);
      if (bare != s.SampleIndex.end()) {
        found = &bare->first;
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
  TextFile file;
  if (!file.open(fileName)) {
    std::cerr << "MATCH file  " << fileName << "  could not be opened" << std::endl;
    return 1;
  }
  // family 1, individual 1, family 2, individual 2, chromosome, first and last
  // base position, first and last SNP, then fields not used
  long shortLines = 0, firstShort = 0;
  long outside = 0, firstOutside = 0;
  long unmapped = 0, firstUnmapped = 0;
  std::string outsidePair, unmappedPair, stem;
  std::string_view line;
  std::string_view w[9];
  while (file.next_line(line)) {
    size_t rest = 0;
    if (split_words(line, w, 9, &rest) < 9) {
      if (split_words(line, w, 1) > 0 && shortLines++ == 0) firstShort = file.line();
      continue;
    }
    bool haploid = false;
    const std::string* first = match_individual(*this, w[0], w[1], stem, &haploid);
    const std::string* second = match_individual(*this, w[2], w[3], stem, &haploid);
    const bool mapped = SNPIndex.count(std::string(w[7])) && SNPIndex.count(std::string(w[8]));
    if (!first || !second) {
      if (outside++ == 0) {
        firstOutside = file.line();
        outsidePair = std::string(w[1]) + " and " + std::string(w[3]);
      }
    } else if (!mapped) {
      if (unmapped++ == 0) {
        firstUnmapped = file.line();
        unmappedPair = std::string(w[7]) + " and " + std::string(w[8]);
      }
    } else if (*first != *second) {
      ++MatchUsable;
    }
    if (first) MatchInfo[0].push_back(*first); else MatchInfo[0].emplace_back(w[1]);
    if (second) MatchInfo[1].push_back(*second); else MatchInfo[1].emplace_back(w[3]);
    MatchInfo[2].emplace_back(w[7]);
    MatchInfo[3].emplace_back(w[8]);
    MatchKind.push_back(!first || !second ? kMatchOutside
                        : haploid          ? kMatchHaplotype
                                           : kMatchPlain);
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
  MatchNum = static_cast<int>(MatchInfo[0].size());
  std::cerr << MatchNum << " match" << "\t ";
  return 0;
}
