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
// A title line that names some but not all three columns leaves the file
// without records; missing_columns() names what is lacking. Lines with too
// few fields are passed over; a byte order mark before the title line is
// passed over; CRLF line ends read the same in both layouts,
// and the last line counts without a final line break.
#ifndef FORMATS_SIGNALFILE_H
#define FORMATS_SIGNALFILE_H

#include <string>
#include <string_view>
#include <vector>

#include "TextFile.h"

enum class SignalLayout { ThreeField, Named };

// Column kinds that the named layout finds by title (exposed for tests).
enum class SignalColumn { Name, LogRRatio, BAlleleFreq, Position, Other };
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
  // Reads the whole file and its first line; false when it cannot be opened.
  // Of several Log R Ratio or B Allele Freq columns (a table of many
  // samples), the one whose title begins with sample_id and a separator is
  // read, else the first; notes() then says which.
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
  // 1-based line of the record last returned.
  long line() const { return file_.line(); }
  const std::string& path() const { return file_.path(); }

 private:
  bool next_three_field(SignalRecord& record);
  bool next_named(SignalRecord& record);
  // The named columns' fields of one record line, trimmed; the numbers are
  // converted into the record, ok false for a field that is not a finite
  // number.
  struct NamedFields {
    std::string_view name, position;
    bool has_position = false;
    bool lrr_ok = false, baf_ok = false;
  };
  // Fills f and the record's numbers from a line split at tabs; false when
  // the line has fewer fields than the title line's last named column needs
  // (or no tab).
  bool tab_fields(std::string_view line, NamedFields& f, SignalRecord& record) const;

  TextFile file_;
  SignalLayout layout_ = SignalLayout::ThreeField;
  std::string missing_;
  std::string notes_;
  bool tabs_ = false;
  int name_column_ = -1;
  int lrr_column_ = -1;
  int baf_column_ = -1;
  int position_column_ = -1;
  int last_column_ = -1;  // the highest of the columns above
  std::vector<std::string_view> fields_;  // the current record's, sized by open()
  std::vector<SignalColumn> column_kinds_;  // of columns 0 .. last_column_
};

#endif
