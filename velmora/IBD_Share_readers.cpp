// Readers of velmora's inputs: the marker map, the PED file (whole or
// filtered by the file list) and the family file; map and PED lines are
// split into their fields by formats/PlinkFiles. The MATCH file is read in
// IBD_Share_match_file.cpp, the file list in IBD_Share_output.cpp, both
// through the readers of formats/.
//
// Each file is read into memory at once and parsed in place, one record per
// line; blank lines are no records, and a last record counts also when no
// line break follows it.
#include <iostream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "IBD_Share.h"
#include "PlinkFiles.h"
#include "ShownText.h"
#include "TextFile.h"

namespace {

bool valid_allele(char c) {
  return c == 'A' || c == 'C' || c == 'G' || c == 'T' || c == '1' || c == '2';
}

// A PED line kept for the choice of family: its fields and its number.
struct PedLine {
  std::string_view family, id, father, mother, sex, alleles;
  long number;
};

// The family whose lines a PED read uses. Without a filter it is the family
// of the last line (a PED of one family names it on every line). With the
// file list's filter it is the family holding most of the listed samples, so
// that a cohort PED whose individual IDs repeat across families gives the
// listed family's lines only. Empty, after a message, on a tie.
std::string_view family_to_run(const std::vector<PedLine>& lines, bool filtered,
                               const std::string& fileName, const std::string& named) {
  if (lines.empty()) return {};
  if (!filtered) return lines.back().family;
  for (const PedLine& l : lines)
    if (l.family == named) return l.family;
  std::unordered_map<std::string_view, int> count;
  std::vector<std::string_view> order;
  for (const PedLine& l : lines)
    if (count[l.family]++ == 0) order.push_back(l.family);
  std::string_view best;
  int most = 0;
  std::string tied;
  for (std::string_view f : order) {
    if (count[f] > most) {
      best = f;
      most = count[f];
      tied.clear();
    } else if (count[f] == most) {
      tied += " " + std::string(f);
    }
  }
  if (tied.empty()) return best;
  std::cerr << "\nPED file " << fileName << ": the listed samples are found equally often in families "
            << best << tied << "; give a PED file or file list of one family\n";
  return {};
}

// The one family in whose records a family file puts the listed samples;
// empty when the file cannot be read or names none or several.
std::string family_named_for(const std::string& familyFile,
                             const std::unordered_set<std::string_view>& keep) {
  TextFile file;
  if (familyFile.empty() || !file.open(familyFile)) return std::string();
  std::string named;
  std::string_view line;
  std::string_view w[2];
  while (file.next_line(line)) {
    if (split_words(line, w, 2) < 2 || !keep.count(w[1])) continue;
    if (named.empty())
      named.assign(w[0]);
    else if (w[0] != named)
      return std::string();
  }
  return named;
}

// The PED lines of six or more fields, of the kept samples (every sample
// when keep is null); shorter lines are named and counted in InputErrors.
std::vector<PedLine> collect_ped_lines(TextFile& file, const std::string& fileName,
                                       const std::unordered_set<std::string_view>* keep,
                                       IBD_Share& s) {
  std::vector<PedLine> lines;
  std::string_view line;
  PedRecord r;
  while (file.next_line(line)) {
    const int got = split_ped_line(line, r);
    if (got < 6) {
      if (got > 0) {
        std::cerr << "\nPED file " << fileName << " line " << file.line() << ": " << got
                  << " fields before the alleles, 6 needed; line skipped\n";
        ++s.InputErrors;
      }
      continue;
    }
    if (keep && !keep->count(r.individual)) continue;
    lines.push_back({r.family, r.individual, r.father, r.mother, r.sex, r.alleles, file.line()});
  }
  return lines;
}

// Alleles other than A, C, G, T, 1 and 2 are counted, and the first one
// named, in one message after the whole file.
struct OddAlleles {
  long count = 0;
  long line = 0;
  std::string sample, snp;
  char allele = 0;

  void note(const PedLine& l, const IBD_Share& s, const std::string& hap) {
    for (int m = 0; m < s.SNPNum; ++m) {
      if (valid_allele(hap[m])) continue;
      if (count++ == 0) {
        line = l.number;
        sample = shown_word(l.id);
        snp = shown_word(s.SNPName[m]);
        allele = hap[m];
      }
    }
  }
  void report(const std::string& fileName) const {
    if (count == 0) return;
    std::cerr << "\nPED file " << fileName << ": " << count
              << " alleles other than A, C, G, T, 1 and 2 (first at line " << line << ", individual "
              << sample << ", SNP " << snp << ": '" << escaped_text(std::string_view(&allele, 1))
              << "')\n";
  }
};

// Splits the allele text of l into its two haplotypes: two one-character
// alleles per map marker, the first of each pair on the first haplotype,
// separated by any whitespace. False, after naming the line, otherwise.
bool split_haplotypes(const PedLine& l, const IBD_Share& s, const std::string& fileName,
                      std::string& first, std::string& second) {
  const int markers = s.SNPNum;
  const size_t needed = 2 * static_cast<size_t>(markers);
  size_t wide = 0;  // first allele of more than one character; needed when none
  std::string_view wideAllele;
  const size_t count = split_ped_alleles(l.alleles, markers, first, second, wide, wideAllele);
  if (count != needed) {
    std::cerr << "\nPED file " << fileName << " line " << l.number << ": individual " << shown_word(l.id)
              << " has " << count << " alleles, " << needed << " needed for " << markers
              << " SNPs (two per SNP); line skipped\n";
    return false;
  }
  if (wide < needed) {
    std::cerr << "\nPED file " << fileName << " line " << l.number << ": individual " << shown_word(l.id)
              << ", SNP " << shown_word(s.SNPName[wide / 2]) << ": allele '" << shown_word(wideAllele)
              << "' is not one character; line skipped\n";
    return false;
  }
  return true;
}

// Stores the genotyped individual of line l with its two haplotypes.
void store_individual(IBD_Share& s, const PedLine& l, std::string first, std::string second) {
  const int k = static_cast<int>(s.PedInfo.size());
  s.FamilyID.assign(l.family);
  s.PedInfo.push_back(
      {std::string(l.id), std::string(l.father), std::string(l.mother), "0", "0", std::string(l.sex)});
  s.SampleIndex[s.PedInfo.back().ID] = k;
  s.HapAllele[0].push_back(std::move(first));
  s.HapAllele[1].push_back(std::move(second));
}

// Takes the lines of the family run in PED order. Individuals are keyed by
// family and ID: within the family run an ID may stand on one line only.
// Skipped lines are named and counted in InputErrors. lineOf ends up with
// the line of every individual taken.
void take_family_lines(IBD_Share& s, const std::vector<PedLine>& lines, std::string_view family,
                       const std::string& fileName,
                       std::unordered_map<std::string_view, long>& lineOf) {
  long otherFamilies = 0;
  OddAlleles odd;
  for (const PedLine& l : lines) {
    if (l.family != family) {
      ++otherFamilies;
      continue;
    }
    auto seen = lineOf.emplace(l.id, l.number);
    if (!seen.second) {
      std::cerr << "\nPED file " << fileName << " line " << l.number << ": individual " << shown_word(l.id)
                << " of family " << shown_word(l.family) << " is on line " << seen.first->second
                << " already; line skipped\n";
      ++s.InputErrors;
      continue;
    }
    std::string first, second;
    if (!split_haplotypes(l, s, fileName, first, second)) {
      ++s.InputErrors;
      lineOf.erase(l.id);
      continue;
    }
    odd.note(l, s, first);
    odd.note(l, s, second);
    store_individual(s, l, std::move(first), std::move(second));
  }
  if (otherFamilies > 0 && !family.empty())
    std::cerr << "\nPED file " << fileName << ": " << otherFamilies << " lines of families other than "
              << family << " not used\n";
  odd.report(fileName);
}

// The PED reading shared by both forms. keep, when not null, holds the sample
// IDs whose lines are taken.
int read_ped(IBD_Share& s, const std::string& fileName,
             const std::unordered_set<std::string_view>* keep) {
  TextFile file;
  if (!file.open(fileName)) {
    std::cerr << "PED file  " << fileName << "  could not be opened" << std::endl;
    return 1;
  }
  const std::vector<PedLine> lines = collect_ped_lines(file, fileName, keep, s);
  const std::string_view family = family_to_run(
      lines, keep != nullptr, fileName, keep ? family_named_for(s.FamilyFileName, *keep) : "");
  if (family.empty() && !lines.empty()) ++s.InputErrors;

  std::unordered_map<std::string_view, long> lineOf;
  take_family_lines(s, lines, family, fileName, lineOf);
  for (const PedLine& l : lines)
    if (l.family != family && lineOf.count(l.id)) s.RepeatedIDs.emplace(l.id);

  s.IndNum = s.SampleNum = static_cast<int>(s.PedInfo.size());
  std::cerr << s.SampleNum << " samples" << "\t ";
  s.AlleleCode = {{'A', 1}, {'C', 2}, {'G', 3}, {'T', 4}, {'1', 1}, {'2', 2}};
  return 0;
}

}  // namespace

int IBD_Share::readMAPFile(const std::string& fileName) {
  TextFile file;
  if (!file.open(fileName)) {
    std::cerr << "MAP file  " << fileName << "  could not be opened" << std::endl;
    return 1;
  }
  // chromosome, SNP name, genetic position (not used; absent from a map of
  // three columns), base position
  std::string_view line;
  PlinkMapRecord m;
  SNPIndex.reserve(SNPIndex.size() + file.text().size() / 24);
  while (file.next_line(line)) {
    const int got = split_plink_map_line(line, m);
    if (got == 0) continue;
    if (got != 3 && got != 4) {
      std::cerr << "\nMAP file " << fileName << " line " << file.line() << ": " << got
                << " fields; a map line holds the chromosome, the SNP name, optionally the "
                   "genetic position, and the base position; line skipped\n";
      ++InputErrors;
      continue;
    }
    const int k = static_cast<int>(SNPName.size());
    Chr.assign(m.chromosome);
    SNPName.emplace_back(m.name);
    SNPPos.emplace_back(m.position);
    SNPIndex[SNPName.back()] = k;  // a repeated name keeps the later index
  }
  SNPNum = static_cast<int>(SNPName.size());
  std::cerr << "\n" << SNPNum << " SNPs" << "\t ";
  return 0;
}

int IBD_Share::readPEDFile(const std::string& fileName) { return read_ped(*this, fileName, nullptr); }

int IBD_Share::readPEDFile(const std::string& fileList, const std::string& fileName) {
  // A list that cannot be opened switches the filter off; the job stops
  // later when it needs the list for the sample order.
  const int list = readFileList(fileList);
  if (list == 1) return read_ped(*this, fileName, nullptr);
  if (list == 2) return 2;
  const std::unordered_set<std::string_view> keep(FileListIDs.begin(), FileListIDs.end());
  return read_ped(*this, fileName, &keep);
}

int IBD_Share::readFamilyFile(const std::string& fileName) {
  TextFile file;
  if (!file.open(fileName)) {
    std::cerr << "Family file  " << fileName << "  could not be opened" << std::endl;
    return 1;
  }
  // family, individual, father, mother and two columns not used, one record
  // per line; reading stops once as many parent pairs were set as there are
  // genotyped samples
  long shortLines = 0, firstShort = 0;
  std::string_view line;
  std::string_view w[6];
  int assigned = 0;
  while (assigned < SampleNum && file.next_line(line)) {
    const int got = split_words(line, w, 6);
    if (got < 6) {
      if (got > 0 && shortLines++ == 0) firstShort = file.line();
      continue;
    }
    if (w[0] != FamilyID) continue;
    for (int i = 0; i < SampleNum; ++i) {
      if (PedInfo[i].ID != w[1]) continue;
      PedInfo[i].Father.assign(w[2]);
      PedInfo[i].Mother.assign(w[3]);
      ++assigned;
    }
  }
  if (shortLines > 0)
    std::cerr << "\nFamily file " << fileName << ": " << shortLines
              << " lines with fewer than 6 fields skipped (first at line " << firstShort << ")\n";
  return 0;
}
