#include "ParameterFile.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "TextFile.h"

namespace {

std::string number_text(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

ParameterFileStatus read_parameter_file(const std::string& path, ModelParameters& parameters,
                                        std::string& error) {
  TextFile file;
  if (!file.open(path)) return ParameterFileStatus::Unreadable;
  const std::string name = "Parameter file " + path;

  // The column count is the number of values on the first line.
  std::vector<double> values;
  std::string_view word;
  size_t columns = 0;
  while (file.next_word(word)) {
    double value;
    if (!parse_real(word, value)) {
      error = name + ", line " + std::to_string(file.line()) + ": \"" + std::string(word.substr(0, 40)) +
              "\" is not a number.";
      return ParameterFileStatus::Invalid;
    }
    if (file.line() == 1) ++columns;
    values.push_back(value);
  }
  const size_t rows = columns == 0 ? 0 : values.size() / columns;
  if (columns < 5) {
    error = name + ": rows of " + std::to_string(columns) +
            " values; the LRR means and LRR standard deviations need 5 values each (copy numbers 0 "
            "to 4) and the BAF spreads at least 4.";
    return ParameterFileStatus::Invalid;
  }
  if (rows < 3) {
    error = name + ": " + std::to_string(rows) + " complete row(s) of " + std::to_string(columns) +
            " values; three are needed (LRR means, LRR standard deviations, BAF spreads).";
    return ParameterFileStatus::Invalid;
  }

  // A spread that is zero, negative or not a number (or a mean that is not a
  // number) turns every emission cost into a value that is not a number, and
  // the decoder would then silently call nothing.
  static const char* const kRowNames[3] = {"LRR mean", "LRR standard deviation", "BAF spread"};
  for (int r = 0; r < 3; ++r) {
    const int used = r == 2 ? 4 : 5;  // the fifth BAF spread is not used
    for (int v = 0; v < used; ++v) {
      const double value = values[r * columns + v];
      const bool ok = r == 0 ? std::isfinite(value) : std::isfinite(value) && value > 0;
      if (!ok) {
        error = name + ": row " + std::to_string(r + 1) + ", value " + std::to_string(v + 1) + ": " +
                kRowNames[r] + " " + number_text(value) + " is not " +
                (r == 0 ? "a finite number." : "a positive finite number.");
        return ParameterFileStatus::Invalid;
      }
    }
  }
  // The model tells copy numbers apart by their LRR means, lowest for 0.
  for (int c = 1; c < 5; ++c) {
    if (values[c] <= values[c - 1]) {
      error = name + ": row 1: the LRR mean of copy number " + std::to_string(c) + " (" +
              number_text(values[c]) + ") is not above that of copy number " + std::to_string(c - 1) +
              " (" + number_text(values[c - 1]) + "); the means must rise with copy number.";
      return ParameterFileStatus::Invalid;
    }
  }

  Vector<double>* targets[3] = {&parameters.lrr_means, &parameters.lrr_sds, &parameters.baf_sds};
  for (int r = 0; r < 3; ++r) {
    targets[r]->resize(static_cast<int>(columns), 0.0);
    for (size_t v = 0; v < columns; ++v) (*targets[r])[static_cast<int>(v)] = values[r * columns + v];
  }
  return ParameterFileStatus::Read;
}
