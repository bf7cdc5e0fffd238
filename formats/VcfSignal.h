// A sample's Log R Ratio and B Allele Frequency from the FORMAT fields LRR
// and BAF of a VCF or BCF file (plain, gzip, bgzip or BCF; htslib), as the
// array-to-VCF converters write them beside the genotypes.
//
// Markers are named by the record's ID (the first of several separated by
// ';'), which these converters fill with the array's SNP names, the names
// of the marker map; a record with ID '.' names no marker and is passed
// over. Its POS is handed on as the marker's position, so that a file of
// another genome build than the map is told as it is of a signal file.
// Matching records by CHROM and POS instead would take the map's marker at
// that place whatever the build, and could not tell two probes at one
// position apart (arrays have such pairs).
//
// The sample is the column of the sample ID asked for; a file without it is
// a fault that names the samples the file holds. A header that declares no
// FORMAT field LRR or BAF is a fault (a genotype VCF holds no signal); a
// record without one of them, or with '.', NaN or Inf in one, has the
// marker missing, as a value that is not a number in a signal file does.
// In a text VCF the values are converted from their text as the signal
// files' numbers are, so a value reads the same from either; BCF stores
// them as single-precision floats.
//
// The file is read in one pass when it is opened, the sample's values kept
// in flat arrays (no allocation per record). A file cut short (a bgzip file
// without its end-of-file block, a gzip stream that ends early, a text
// record with other than the #CHROM line's count of fields), a record that
// cannot be parsed or a value that is not a number is a fault naming the
// file's record; open() then fails, and nothing of the file is used.
#ifndef FORMATS_VCFSIGNAL_H
#define FORMATS_VCFSIGNAL_H

#include <cstdint>
#include <string>
#include <vector>

#include "SignalFile.h"

// True when path holds VCF or BCF: by its contents for a regular file, by
// its name (.vcf, .vcf.gz, .vcf.bgz, .bcf) for anything else (a pipe could
// not be read again).
bool is_vcf_input(const std::string& path);

class VcfSignal {
 public:
  // False when the file cannot be opened (error() empty) or cannot be taken
  // (error() says why, to follow "<file>: ").
  bool open(const std::string& path, const std::string& sample_id);
  // The next record with an ID, in file order; false at the end.
  bool next(SignalRecord& record);
  const std::string& error() const { return error_; }
  // What was passed over (records without an ID), for the log; else empty.
  const std::string& notes() const { return notes_; }
  // 1-based data record (after the header) of the record last returned.
  long line() const { return current_ > 0 ? record_[current_ - 1] : 0; }

 private:
  bool fail(long record, const std::string& where, const std::string& what);
  void add(const char* id, size_t id_size, long pos, bool missing, double lrr, double baf, long record);

  std::string error_;
  std::string notes_;
  std::string names_;               // the IDs one after the other
  std::vector<size_t> name_end_;    // end of each record's ID in names_
  std::vector<double> lrr_, baf_;
  std::vector<int> pos_;           // 0 where POS is not a whole number that fits
  std::vector<char> missing_;
  std::vector<long> record_;
  size_t current_ = 0;
  long records_ = 0;
  long unnamed_ = 0;
};

#endif
