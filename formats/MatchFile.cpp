#include "MatchFile.h"

#include <cstdio>

#include "LineReader.h"
#include "TextFile.h"

bool read_match_file(const std::string& path, const std::function<void(const MatchRecord&)>& take,
                     std::string& error) {
  LineReader in;
  if (!in.open(path)) {
    error = "MATCH file " + path + " could not be opened";
    return false;
  }
  std::string_view line;
  std::string_view w[9];
  while (in.next(line)) {
    const int n = split_words(line, w, 9);
    if (n == 0 || w[0][0] == '#') continue;
    const std::string where = path + " line " + std::to_string(in.line()) + ": ";
    if (n < 9) {
      error = where + std::to_string(n) +
              " fields; a MATCH line has at least 9 (FID1 IID1 FID2 IID2 chromosome, first "
              "and last position, first and last SNP)";
      return false;
    }
    MatchRecord r;
    r.line = in.line();
    r.family[0] = w[0];
    r.individual[0] = w[1];
    r.family[1] = w[2];
    r.individual[1] = w[3];
    r.chromosome = w[4];
    if (!parse_int(w[5], r.first_bp) || !parse_int(w[6], r.last_bp)) {
      error = where + "positions '" + std::string(w[5]) + "' and '" + std::string(w[6]) +
              "' are not whole numbers";
      return false;
    }
    r.first_snp = w[7];
    r.last_snp = w[8];
    take(r);
  }
  if (in.failed()) {
    error = "MATCH file " + path + ": read error after line " + std::to_string(in.line());
    return false;
  }
  return true;
}

void append_match_line(const MatchLine& m, std::string& out) {
  char num[64];
  out += m.family[0];
  out += ' ';
  out += m.individual[0];
  out += '\t';
  out += m.family[1];
  out += ' ';
  out += m.individual[1];
  out += '\t';
  out += std::to_string(m.chromosome);
  out += '\t';
  out += std::to_string(m.first_bp);
  out += ' ';
  out += std::to_string(m.last_bp);
  out += '\t';
  out += m.first_snp;
  out += ' ';
  out += m.last_snp;
  out += '\t';
  out += std::to_string(m.snps);
  std::snprintf(num, sizeof num, "\t%.2f\t", m.length);
  out += num;
  out += m.unit;
  out += "\t0\t0\t0\n";
}
