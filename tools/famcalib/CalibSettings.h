// Run settings of famcalib, the change-penalty calibration, and its command
// line.
#ifndef FAMCALIB_CALIBSETTINGS_H
#define FAMCALIB_CALIBSETTINGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "OptionTable.h"

namespace famcalib {

struct CalibSettings {
  std::string workdir;      // where the simulated families and the results go
  std::string filelist;     // the user's file list (paths as trelvo reads them)
  std::string pfb;          // the user's marker map
  std::string parafile;     // the parameter file trelvo is run with
  int min_cnv_markers = 3;  // CNV sizes simulated, log-uniform in markers
  int max_cnv_markers = 300;
  // Change penalties tried, ascending.
  std::vector<double> lams = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  int families = 5;           // simulated families
  int threads = 4;            // programs run at the same time
  uint64_t seed = 1;          // famsim seed of the first family; the others follow
  int inherited_per_chr = 2;  // famsim --inherited
  int denovo_per_child = 2;   // famsim --denovo
  std::string bin_dir;        // folder of the programs, the pipeline script and the plot
                              // script; empty: the folder of the running program
  std::string python = "/usr/bin/python3";  // interpreter with matplotlib
  // trelvo's model options given to every trelvo run, as separate words:
  // "-PI" with its value, "-bafMax", "-allstate".
  std::vector<std::string> trelvo_options;
  // The user's GC model for the user's markers (trelvo -gcmodel); empty for
  // none. With it the simulated families get waves of the user's strength
  // and their trelvo runs the model famsim writes.
  std::string gcmodel;
};

// The command line as a table bound to the fields of s.
OptionTable calib_options(CalibSettings& s);

std::string usage_text();

using ParseResult = OptionParse;

// Reads the arguments (without the program name); on Error the reason is in
// error (one line, without the program name).
ParseResult parse_arguments(const std::vector<std::string>& args, CalibSettings& settings,
                            std::string& error);

// Reads a change-penalty list: comma-separated values, each a number above 0
// and at most 100 or a range "A-B" of whole numbers stepping by 1. The result
// is sorted, without repeats. False with the reason (naming the item at
// fault) when the list is not one.
bool parse_lam_list(const std::string& text, std::vector<double>& lams, std::string& error);

// Reads trelvo's model options from text (words separated by blanks): -PI
// with a number from 0 to 1, -bafMax and -allstate. False with the reason,
// naming the word, for any other word.
bool parse_trelvo_options(const std::string& text, std::vector<std::string>& options,
                          std::string& error);

// A change penalty as it appears in file names and on trelvo's command line
// ("4", "3.5").
std::string lam_text(double lam);

}  // namespace famcalib

#endif
