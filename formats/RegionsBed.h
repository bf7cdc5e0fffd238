// Stretches of the genome in the BED layout: chromosome, start (0-based),
// end (exclusive), further fields ignored; tab- or blank-separated, plain or
// gzipped. Lines starting with '#', "track" or "browser" and blank lines are
// passed over. Chromosome names may carry a "chr" prefix ("chr1" and "1" are
// the same chromosome). The sharing tools read such a file for the stretches
// whose genotypes they are to leave out (the family's CNVs of a first pass).
#ifndef FORMATS_REGIONSBED_H
#define FORMATS_REGIONSBED_H

#include <string>
#include <vector>

struct Region {
  std::string chromosome;  // without a "chr" prefix
  long long first = 0;     // 1-based, inclusive
  long long last = 0;
  long line = 0;
};

// The chromosome name without a "chr" / "CHR" / "Chr" prefix.
std::string chromosome_key(const std::string& name);

// False with a message naming the file and line when the file cannot be read
// or a line has fewer than three fields, a position that is no whole number
// or an end not after its start.
bool read_regions_bed(const std::string& path, std::vector<Region>& out, std::string& error);

#endif
