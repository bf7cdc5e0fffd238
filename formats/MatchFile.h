// GERMLINE's MATCH layout, one shared segment a line:
//   FID1 IID1 FID2 IID2 chromosome first_bp last_bp first_SNP last_SNP
//   SNPs length unit mismatches homozygous1 homozygous2
// (GERMLINE writes "FID IID" pairs and the position and SNP pairs
// blank-joined, the rest tab-separated). In its genotype mode a line says
// that two individuals share at least one haplotype over the stretch; with
// -haploid the individual IDs carry a haplotype suffix ".0" or ".1".
//
// MatchReader is the one place that splits a MATCH line into these fields;
// what a short line or a position that is no number means is the reader's
// caller's to say (famprep's read_match_file stops on them, velmora counts
// short lines and does not use the positions).
#ifndef FORMATS_MATCHFILE_H
#define FORMATS_MATCHFILE_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "LineReader.h"

struct MatchRecord {
  std::string_view family[2];
  std::string_view individual[2];
  std::string_view chromosome;
  std::string_view bp_text[2];  // first and last base position as written
  int first_bp = 0;  // 32-bit, as in VCF; set by read_match_file only
  int last_bp = 0;
  std::string_view first_snp;
  std::string_view last_snp;
  long line = 0;
};

// A MATCH file (plain or gzipped) line by line.
class MatchReader {
 public:
  // False when path cannot be opened. quiet keeps htslib from saying so as
  // well, for callers that give their own message.
  bool open(const std::string& path, bool quiet = false);
  // Next line that holds a word: true, with the number of its fields (at most
  // 9 are counted) in fields and those fields in r, in the order above (views
  // into the line, valid until the next call; fields the line lacks are left
  // empty, first_bp and last_bp 0). False at the end of the file or on a read
  // error or an overlong line (see failed()).
  bool next(MatchRecord& r, int& fields);
  bool failed() const { return in_.failed(); }
  // What stopped the reading when failed() (see LineReader::failure()).
  std::string failure() const { return in_.failure(); }
  // 1-based number of the last line read.
  long line() const { return in_.line(); }
  const std::string& path() const { return in_.path(); }

 private:
  LineReader in_;
};

// Hands every record of path (plain or gzipped) to take, in file order;
// '#' lines are skipped. False with a message naming the file, the line and
// the fault when the file cannot be read or a line has fewer than nine fields
// or positions that are not whole numbers.
bool read_match_file(const std::string& path, const std::function<void(const MatchRecord&)>& take,
                     std::string& error);

// The individual ID without GERMLINE -haploid's haplotype suffix ".0" or
// ".1"; empty when id carries none (or is nothing but the suffix).
std::string_view haplotype_stem(std::string_view id);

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

// Appends the line, with its line break, to out; the length with two
// decimals.
void append_match_line(const MatchLine& m, std::string& out);
// The same with the length given as the text that is to stand, for a writer
// that rounds it its own way (m.length is then not read).
void append_match_line(const MatchLine& m, std::string_view length, std::string& out);

#endif
