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

#include <string>
#include <unordered_map>

struct GcModel {
  std::unordered_map<std::string, double> gc;  // name -> GC fraction, 0 to 1
  long records = 0;                            // records read (the title line not counted)
  long without_value = 0;                      // records whose GC field is NA, NaN, . or -
  bool percentages = false;                    // the file gave percentages
};

// False with a message naming the file (and line) when the file cannot be
// read, or a record has fewer than four fields, a position that is no whole
// number, or a GC content that is no number, negative or above 100.
bool read_gc_model(const std::string& path, GcModel& model, std::string& error);

#endif
