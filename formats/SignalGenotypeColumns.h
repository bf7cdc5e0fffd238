// The genotype columns of a signal file's table (see SignalGenotypes.h for
// the files and codings): its title line found and split, the marker name,
// Chr, Position and Sample ID columns, and each sample's GType column or
// pair of allele columns in the first coding the titles give completely.
#ifndef FORMATS_SIGNALGENOTYPECOLUMNS_H
#define FORMATS_SIGNALGENOTYPECOLUMNS_H

#include <string>
#include <string_view>
#include <vector>

#include "SignalGenotypes.h"
#include "TextFile.h"

// The words naming each coding in the titles, by GenotypeCoding.
extern const char* const kCodingWords[4];

// A genotype column (GType) or a pair of allele columns of one sample.
struct GenotypeColumns {
  std::string prefix;  // the sample named before the titles, or empty
  int first = -1;      // GType, or Allele1
  int second = -1;     // Allele2 (-1 for GType)
};

struct GenotypeTable {
  long title_line = 0;  // 1-based line of the titles
  bool tabs = false;    // fields split at tabs (else at whitespace)
  int name = -1, chr = -1, pos = -1, sample_col = -1;
  GenotypeCoding coding = GenotypeCoding::GType;
  std::vector<GenotypeColumns> samples;  // of the coding, in title order
  bool has_place() const { return chr >= 0 && pos >= 0; }
};

// Reads the file up to and with its title line and finds its columns; false
// with error set (naming path and the line) for a file without a table, a
// marker name column or a complete genotype column.
bool read_genotype_titles(TextFile& file, const std::string& path, GenotypeTable& table, std::string& error);

// Splits line at tabs when tabs is true and it holds one (each field
// trimmed), else at whitespace; returns the number of fields.
size_t split_fields(std::string_view line, bool tabs, std::vector<std::string_view>& fields);

#endif
