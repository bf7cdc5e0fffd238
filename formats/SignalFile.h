// A sample's signal file: Log R Ratio and B Allele Frequency per marker.
//
// Two layouts, told apart by the first line:
//   - Named columns (the array vendor's final-report export and the layout of
//     the common per-sample CNV callers): the first line names its columns,
//     and the marker name (a title "Name" or "SNP Name"; also "SNP", "SNP ID",
//     "Marker", "Marker Name"), the Log R Ratio (a
//     title that is or ends with "Log R Ratio", or "LRR") and the B Allele
//     Frequency (that is or ends with "B Allele Freq", "B Allele Frequency",
//     or "BAF") are found by title, without regard to case; a sample prefix
//     before a title ("99HI0698C.Log R Ratio") may be anything. Other columns
//     are ignored, except a "Position" column, whose values are handed on. When
//     the title line holds a tab, it and the records are split at tabs (titles
//     hold spaces; a record line without any tab is split at whitespace),
//     otherwise at whitespace. A value that is not a finite number (NaN, NA,
//     -, an empty field) makes the marker missing.
//   - Three fields: a first line that names none of the three columns is a
//     header, skipped whatever it holds, and every later line is name, BAF,
//     LRR separated by whitespace; "NaN" or "nan" in either value makes the
//     marker missing, and values are converted as atof converts them (so NA
//     reads as 0).
// The vendor's full final report is read as its table: a first line
// "[Header]" opens a block of key and value lines that is passed over up to
// its "[Data]" line, and the line after that is the title line (a first
// line "[Data]" is passed over too). Its table comes in two forms: a column
// per sample and kind ("<sample>.Log R Ratio", as above), or a row per
// marker and sample, with a "Sample ID" column beside one Log R Ratio and
// one B Allele Freq column; one file may then hold a whole family or
// cohort, and each member reads the rows of its own sample ID. A file
// compressed with gzip or bgzip is unpacked as it is read (see
// CompressedText.h). A VCF or BCF file is read by VcfSignal (its FORMAT
// fields LRR and BAF, the sample's column; see VcfSignal.h).
// A title line that names some but not all three columns leaves the file
// without records; missing_columns() names what is lacking. Lines with too
// few fields are passed over; a byte order mark before the title line is
// passed over; CRLF line ends read the same in both layouts,
// and the last line counts without a final line break.
#ifndef FORMATS_SIGNALFILE_H
#define FORMATS_SIGNALFILE_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TextFile.h"

class VcfSignal;

enum class SignalLayout { ThreeField, Named };

// Column kinds that the named layout finds by title (exposed for tests).
enum class SignalColumn { Name, LogRRatio, BAlleleFreq, Position, SampleId, Other };
SignalColumn signal_column_of_title(std::string_view title);

struct SignalRecord {
  std::string_view name;  // points into the file's text
  bool missing = false;   // then lrr is -1000 and baf 0
  double lrr = -1000.0;
  double baf = 0.0;
  bool has_position = false;  // a Position column gave a whole number
  int position = 0;
};

class SignalFile {
 public:
  // Reads the whole file and its title line; false when it cannot be opened
  // (error() empty) or its contents cannot be read (error() says why). Of
  // several Log R Ratio or B Allele Freq columns (a table of many samples),
  // the one whose title begins with sample_id and a separator is read; with
  // no sample_id, the first; notes() then says which. A sample_id that no
  // such column names is an error naming the samples the titles give. In a
  // table of rows by Sample ID only sample_id's rows are read (all rows
  // when no sample_id is given); a sample_id that no row gives is an error
  // naming the samples the rows give, unless they give one sample only (a
  // file of one sample, whose rows are then read; notes() says so).
  bool open(const std::string& path, const std::string& sample_id = std::string());
  // The next record, in file order; false at the end of the file.
  bool next(SignalRecord& record);

  SignalLayout layout() const { return layout_; }
  // For a title line that names some but not all three columns: the
  // missing ones, e.g. "Log R Ratio"; empty otherwise.
  const std::string& missing_columns() const { return missing_; }
  // What the reader chose among columns of one kind; empty when it had no
  // choice to make.
  const std::string& notes() const { return notes_; }
  // The one sample a file of one sample names (the prefix of its column
  // titles, or its Sample ID rows) when open() was asked for another: a
  // swapped file or a wrong ID in the file list. Empty otherwise, and when
  // the titles name no sample.
  const std::string& other_sample() const { return other_sample_; }
  // Why open() failed, to follow "<file>: "; empty when it did not, or when
  // the file could not be opened at all.
  const std::string& error() const { return error_; }
  // 1-based line of the record last returned (of a VCF: its record).
  long line() const;
  const std::string& path() const { return path_; }

 private:
  bool next_three_field(SignalRecord& record);
  bool next_named(SignalRecord& record);
  // Finds the first row of sample_ and goes back to the title line; false,
  // with error_ set, when no row is the sample's.
  bool find_sample();
  // The named columns' fields of one record line, trimmed; the numbers are
  // converted into the record, ok false for a field that is not a finite
  // number.
  struct NamedFields {
    std::string_view name, position, sample;
    bool has_position = false;
    bool lrr_ok = false, baf_ok = false;
  };
  // Fills f and the record's numbers from a line split at tabs; false when
  // the line has fewer fields than the title line's last named column needs
  // (or no tab). A row of another sample than the one asked for ends the
  // scan at its Sample ID field.
  bool tab_fields(std::string_view line, NamedFields& f, SignalRecord& record) const;

  TextFile file_;
  std::shared_ptr<VcfSignal> vcf_;  // a VCF or BCF file's records
  std::string path_;
  std::string error_;
  std::string sample_;  // the sample whose rows are read, in a table by Sample ID
  SignalLayout layout_ = SignalLayout::ThreeField;
  std::string missing_;
  std::string notes_;
  std::string other_sample_;
  bool tabs_ = false;
  int name_column_ = -1;
  int lrr_column_ = -1;
  int baf_column_ = -1;
  int position_column_ = -1;
  int sample_column_ = -1;  // only when rows are chosen by sample
  int last_column_ = -1;  // the highest of the columns above
  std::vector<std::string_view> fields_;  // the current record's, sized by open()
  std::vector<SignalColumn> column_kinds_;  // of columns 0 .. last_column_
};

#endif
