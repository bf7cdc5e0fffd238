/*
 * Reads MATCH lines at two levels and writes them. MatchReader::next only splits a line into the
 * fields of a record, whereas read_match_file also skips comment lines, demands nine fields and
 * parses the positions. The first bad line stops it, after earlier records have already gone to
 * take. append_match_line writes its first nine words in the order in which next reads them, so
 * the two must change together.
 */
#include "MatchFile.h"

#include <cstdio>

#include "LineReader.h"
#include "ShownText.h"
#include "TextFile.h"

bool MatchReader::open(const std::string& path, bool quiet) { return in_.open(path, quiet); }

bool MatchReader::next(MatchRecord& r, int& fields) {
  std::string_view line;
  std::string_view w[9];
  while (in_.next(line)) {
    fields = split_words(line, w, 9);
    if (fields == 0) continue;
    // Clears what the previous line left, since a line of fewer than nine words fills only the
    // first slots. Such a line is still returned, and the caller has to look at fields.
    r = MatchRecord();
    r.line = in_.line();
    std::string_view* const slot[9] = {&r.family[0],     &r.individual[0], &r.family[1],
                                       &r.individual[1], &r.chromosome,    &r.bp_text[0],
                                       &r.bp_text[1],    &r.first_snp,     &r.last_snp};
    for (int k = 0; k < fields; ++k) *slot[k] = w[k];
    return true;
  }
  return false;
}

bool read_match_file(const std::string& path, const std::function<void(const MatchRecord&)>& take,
                     std::string& error) {
  MatchReader in;
  if (!in.open(path)) {
    error = "MATCH file " + path + " could not be opened";
    return false;
  }
  MatchRecord r;
  int n = 0;
  while (in.next(r, n)) {
    // Indexing the first character needs a word that is not empty, which holds because next passes
    // over lines without words. The test comes before the field count, so a short comment line is
    // no error.
    if (r.family[0][0] == '#') continue;
    const std::string where = path + " line " + std::to_string(in.line()) + ": ";
    if (n < 9) {
      error = where + std::to_string(n) +
              " fields; a MATCH line has at least 9 (FID1 IID1 FID2 IID2 chromosome, first "
              "and last position, first and last SNP)";
      return false;
    }
    // Only whole numbers are asked for here; neither the sign nor the order of the two positions
    // is checked.
    if (!parse_int(r.bp_text[0], r.first_bp) || !parse_int(r.bp_text[1], r.last_bp)) {
      error = where + "positions '" + shown_word(r.bp_text[0]) + "' and '" +
              shown_word(r.bp_text[1]) + "' are not whole numbers";
      return false;
    }
    take(r);
  }
  if (in.failed()) {
    error = "MATCH file " + path + ": " + in.failure();
    return false;
  }
  return true;
}

std::string_view haplotype_stem(std::string_view id) {
  const size_t n = id.size();
  // "S1.0" and "S1.1" both give "S1"; "S1.2" gives an empty view, and so does ".1", which would
  // have no stem left. The result points into the caller's id.
  if (n > 2 && id[n - 2] == '.' && (id[n - 1] == '0' || id[n - 1] == '1')) return id.substr(0, n - 2);
  return {};
}

void append_match_line(const MatchLine& m, std::string& out) {
  char num[64];
  // Two decimals, so 3.14159 is written as 3.14. A caller that needs other digits passes its own
  // text to the overload below.
  const int n = std::snprintf(num, sizeof num, "%.2f", m.length);
  append_match_line(m, std::string_view(num, n > 0 ? static_cast<size_t>(n) : 0), out);
}

void append_match_line(const MatchLine& m, std::string_view length, std::string& out) {
  out += m.family[0];
  // A space joins the two halves of a pair (family and individual, first and last) and a tab
  // separates the groups.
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
  out += '\t';
  out += length;
  out += '\t';
  out += m.unit;
  out += "\t0\t0\t0\n";
}
