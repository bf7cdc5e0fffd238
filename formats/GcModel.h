// A GC model: the GC content of the genome around each marker, in the layout
// array CNV callers ship per platform. A title line, then one record a line:
// marker name, chromosome, position, GC content; tab- or blank-separated,
// plain or gzipped, further fields ignored.
//
// The GC content is a percentage (0 to 100) or a fraction (0 to 1): a file
// with any value above 1 is read as percentages throughout. A GC field of
// "NA", "NaN", "." or "-" leaves its marker without a GC value. The first
// line is the title line when its position is no whole number or its GC
// field no number; otherwise it is a record. Blank lines are passed over; a
// name given twice keeps its last value.
#ifndef FORMATS_GCMODEL_H
#define FORMATS_GCMODEL_H

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct GcModelCounts {
  long records = 0;        // records read (the title line not counted)
  long without_value = 0;  // records whose GC field is NA, NaN, . or -
  bool percentages = false;  // the file gave percentages
};

struct GcModel : GcModelCounts {
  std::unordered_map<std::string, double> gc;  // name -> GC fraction, 0 to 1
};

// False with a message naming the file (and line) when the file cannot be
// read, or a record has fewer than four fields, a position that is no whole
// number, or a GC content that is no number, negative or above 100.
bool read_gc_model(const std::string& path, GcModel& model, std::string& error);

// The same reading, record by record in file order, for callers that look
// the names up in a table of their own: each(name, value) with the value as
// written (a percentage or a fraction, as counts.percentages tells once the
// whole file is read; not a number for a missing value). The name is valid
// during the call only.
bool read_gc_model_records(const std::string& path,
                           const std::function<void(std::string_view name, double value)>& each,
                           GcModelCounts& counts, std::string& error);

// What make_gc_model found.
struct GcFromFastaCounts {
  long markers = 0;           // markers written
  long without_value = 0;     // written as NA: no contig, or no A, C, G or T in the window
  int missing_contigs = 0;    // chromosomes of the map that the FASTA lacks (as N and as chrN)
};

// Writes a GC model for the markers of a marker map (markers of every name;
// autosomes, as the map reader keeps them) from the reference FASTA their
// positions refer to, read through htslib's faidx (plain or bgzipped; the
// index is built beside it when missing): per marker the share of G and C
// among the A, C, G and T of the window of `window` bases centred on it
// (bases from position - window/2 on; N and other letters not counted),
// as a percentage with three decimals. Chromosome c is the contig "c", else
// "chrc". False with a message naming the file when the map, the FASTA or
// a contig cannot be read, or the output cannot be written (no output is
// left then).
bool make_gc_model(const std::string& map_path, const std::string& fasta_path, int window,
                   const std::string& out_path, GcFromFastaCounts& counts, std::string& error);

#endif
