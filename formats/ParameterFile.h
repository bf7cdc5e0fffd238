// The model's parameter file: a matrix text file (the first line fixes the
// column count, then the values are one stream cut into rows of that many)
// whose first three rows are used:
//   1. LRR means for copy numbers 0, 1, 2, 3, 4 - rising with copy number;
//   2. LRR standard deviations for copy numbers 0..4 - positive;
//   3. BAF spreads: homozygous, 1/2, 1/3 and 2/3, 1/4 and 3/4 - positive; a
//      fifth value is read and not used.
// Every row needs at least five values.
#ifndef FORMATS_PARAMETERFILE_H
#define FORMATS_PARAMETERFILE_H

#include <string>

#include "Vector.h"

struct ModelParameters {
  Vector<double> lrr_means;  // the whole first row
  Vector<double> lrr_sds;    // the whole second row
  Vector<double> baf_sds;    // the whole third row
};

enum class ParameterFileStatus { Read, Unreadable, Invalid };

// Reads and checks the file. Invalid: error holds one message naming the
// file (and the line or value) and what is wrong.
ParameterFileStatus read_parameter_file(const std::string& path, ModelParameters& parameters,
                                        std::string& error);

#endif
