// Readers of velmora's inputs: the marker map, the PED file (whole or
// filtered by the file list), the MATCH file and the family file.
//
// Each file is read into memory at once and parsed in place. The map and the
// family file are streams of fixed-size records whatever the line ends; the
// PED and MATCH files hold one record per line. A last record counts also
// when no line break follows it.
#include <cstdio>
#include <iostream>
#include <string_view>
#include <unordered_set>

#include "IBD_Share.h"
#include "MatrixFile.h"
#include "ShownText.h"
#include "TextFile.h"

namespace {

bool blank(std::string_view line) {
  for (char c : line)
    if (!is_space(c)) return false;
  return true;
}

// Reads n words into words[]; true when all n were there. A shorter tail at
// the end of the file is reported and dropped.
bool next_record(TextFile& file, std::string_view* words, int n, const char* kind) {
  int got = 0;
  long first_line = 0;
  while (got < n && file.next_word(words[got])) {
    if (got == 0) first_line = file.line();
    ++got;
  }
  if (got == n) return true;
  if (got > 0)
    std::cerr << "\n" << kind << " " << file.path() << " line " << first_line
              << ": last record has " << got << " of " << n << " fields; skipped\n";
  return false;
}

bool valid_allele(char c) {
  return c == 'A' || c == 'C' || c == 'G' || c == 'T' || c == '1' || c == '2';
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
  const int markers = s.SNPNum;
  const size_t needed = static_cast<size_t>(markers) * 4;
  long oddAlleles = 0;
  long oddLine = 0;
  std::string oddSample, oddSNP;
  char oddChar = 0;

  std::string_view line;
  std::string_view w[6];
  while (file.next_line(line)) {
    size_t rest = 0;
    const int got = split_words(line, w, 6, &rest);
    if (got < 6) {
      if (!blank(line))
        std::cerr << "\nPED file " << fileName << " line " << file.line() << ": " << got
                  << " fields before the alleles, 6 needed; line skipped\n";
      continue;
    }
    if (keep && !keep->count(w[1])) continue;
    // The allele text starts with the separator after the phenotype; per
    // marker it holds separator, first allele, separator, second allele.
    std::string_view alleles = line.substr(rest);
    if (alleles.size() < needed) {
      std::cerr << "\nPED file " << fileName << " line " << file.line() << ": individual " << shown_word(w[1])
                << " has " << alleles.size() << " allele characters, " << needed << " needed for "
                << markers << " SNPs; line skipped\n";
      continue;
    }
    const int k = static_cast<int>(s.PedInfo[0].size());
    s.FamilyID.assign(w[0]);
    s.PedInfo[0].emplace_back(w[1]);
    s.PedInfo[1].emplace_back(w[2]);
    s.PedInfo[2].emplace_back(w[3]);
    s.PedInfo[3].emplace_back("0");
    s.PedInfo[4].emplace_back("0");
    s.SampleIndex[s.PedInfo[0].back()] = k;
    std::string first(static_cast<size_t>(markers), ' ');
    std::string second(static_cast<size_t>(markers), ' ');
    for (int m = 0; m < markers; ++m) {
      first[m] = alleles[4 * static_cast<size_t>(m) + 1];
      second[m] = alleles[4 * static_cast<size_t>(m) + 3];
    }
    for (int h = 0; h < 2; ++h) {
      const std::string& hap = h == 0 ? first : second;
      for (int m = 0; m < markers; ++m) {
        if (valid_allele(hap[m])) continue;
        if (oddAlleles++ == 0) {
          oddLine = file.line();
          oddSample = shown_word(w[1]);
          oddSNP = shown_word(s.SNPName[m]);
          oddChar = hap[m];
        }
      }
    }
    s.HapAllele[0].push_back(std::move(first));
    s.HapAllele[1].push_back(std::move(second));
  }
  if (oddAlleles > 0)
    std::cerr << "\nPED file " << fileName << ": " << oddAlleles
              << " alleles other than A, C, G, T, 1 and 2 (first at line " << oddLine
              << ", individual " << oddSample << ", SNP " << oddSNP << ": '" << escaped_text(std::string_view(&oddChar, 1)) << "')\n";

  s.IndNum = s.SampleNum = static_cast<int>(s.PedInfo[0].size());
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
  // chromosome, SNP name, a column not used, position
  std::string_view w[4];
  while (next_record(file, w, 4, "MAP file")) {
    const int k = static_cast<int>(SNPName.size());
    Chr.assign(w[0]);
    SNPName.emplace_back(w[1]);
    SNPPos.emplace_back(w[3]);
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
  std::FILE* probe = std::fopen(fileList.c_str(), "rb");
  if (!probe) return read_ped(*this, fileName, nullptr);
  std::fclose(probe);

  Matrix<std::string> list;
  if (read_without_dim(list, fileList) != 0) return 3;
  if (list.num_rows() > 0 && list.num_cols() < 2) {
    std::cerr << "\nFile list " << fileList << " line 1: " << list.num_cols()
              << " column; the sample ID is expected in column 2\n";
    return 2;
  }
  std::unordered_set<std::string_view> keep;
  for (int r = 0; r < list.num_rows(); ++r) keep.insert(list[r][1]);
  return read_ped(*this, fileName, &keep);
}

int IBD_Share::readMATCHFile(const std::string& fileName) {
  TextFile file;
  if (!file.open(fileName)) {
    std::cerr << "MATCH file  " << fileName << "  could not be opened" << std::endl;
    return 1;
  }
  // family 1, individual 1, family 2, individual 2, chromosome, first and last
  // base position, first and last SNP, then fields not used
  long shortLines = 0, firstShort = 0;
  std::string_view line;
  std::string_view w[9];
  while (file.next_line(line)) {
    size_t rest = 0;
    if (split_words(line, w, 9, &rest) < 9) {
      if (!blank(line) && shortLines++ == 0) firstShort = file.line();
      continue;
    }
    MatchInfo[0].emplace_back(w[1]);
    MatchInfo[1].emplace_back(w[3]);
    MatchInfo[2].emplace_back(w[7]);
    MatchInfo[3].emplace_back(w[8]);
  }
  if (shortLines > 0)
    std::cerr << "\nMATCH file " << fileName << ": " << shortLines
              << " lines with fewer than 9 fields skipped (first at line " << firstShort << ")\n";
  MatchNum = static_cast<int>(MatchInfo[0].size());
  std::cerr << MatchNum << " match" << "\t ";
  return 0;
}

int IBD_Share::readFamilyFile(const std::string& fileName) {
  TextFile file;
  if (!file.open(fileName)) {
    std::cerr << "Family file  " << fileName << "  could not be opened" << std::endl;
    return 1;
  }
  // family, individual, father, mother and two columns not used; reading
  // stops once as many parent pairs were set as there are genotyped samples
  std::string_view w[6];
  int assigned = 0;
  while (assigned < SampleNum && next_record(file, w, 6, "Family file")) {
    if (w[0] != FamilyID) continue;
    for (int i = 0; i < SampleNum; ++i) {
      if (PedInfo[0][i] != w[1]) continue;
      PedInfo[1][i].assign(w[2]);
      PedInfo[2][i].assign(w[3]);
      ++assigned;
    }
  }
  return 0;
}
