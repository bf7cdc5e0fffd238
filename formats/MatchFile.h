// GERMLINE's MATCH layout, one shared segment a line:
//   FID1 IID1 FID2 IID2 chromosome first_bp last_bp first_SNP last_SNP
//   SNPs length unit mismatches homozygous1 homozygous2
// (GERMLINE writes "FID IID" pairs and the position and SNP pairs
// blank-joined, the rest tab-separated). In its genotype mode a line says
// that two individuals share at least one haplotype over the stretch; with
// -haploid the individual IDs carry a haplotype suffix ".0" or ".1".
#ifndef FORMATS_MATCHFILE_H
#define FORMATS_MATCHFILE_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct MatchRecord {
  std::string_view family[2];
  std::string_view individual[2];
  std::string_view chromosome;
  int first_bp = 0;  // 32-bit, as in VCF
  int last_bp = 0;
  std::string_view first_snp;
  std::string_view last_snp;
  long line = 0;
};

// Hands every record of path (plain or gzipped) to take, in file order.
// False with a message naming the file, the line and the fault when the file
// cannot be read or a line has fewer than nine fields or positions that are
// not whole numbers.
bool read_match_file(const std::string& path, const std::function<void(const MatchRecord&)>& take,
                     std::string& error);

// One line to write.
struct MatchLine {
  std::string family[2];
  std::string individual[2];
  int chromosome = 0;
  long first_bp = 0;
  long last_bp = 0;
  std::string first_snp;
  std::string last_snp;
  long snps = 0;      // markers from the first to the last SNP, both included
  double length = 0;  // in unit
  const char* unit = "MB";
};

// Appends the line, with its line break, to out.
void append_match_line(const MatchLine& m, std::string& out);

#endif
