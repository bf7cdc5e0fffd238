// Command line of famexport.
#ifndef FAMEXPORT_EXPORTSETTINGS_H
#define FAMEXPORT_EXPORTSETTINGS_H

#include <string>
#include <vector>

#include "OptionTable.h"

namespace famexport {

struct ExportSettings {
  std::string calls_path;
  std::string filelist_path;
  std::string map_path;
  std::string vcf_path;     // .vcf.gz: bgzipped and indexed
  std::string bed_path;
  std::string rawcnv_path;
  bool keep_pieces = false;  // one record per calls line
  bool all_names = false;    // the map was read by trelvo with -allnames
  bool has_min_score = false;
  double min_score = 0;      // FILTER LowScore below this confidence score
  std::string chr_prefix;    // put before chromosome numbers in VCF and BED
  std::string sex_path;      // .fam giving the members' sexes (for X)
  std::string par_choice = "GRCh37";  // X's pseudo-autosomal regions: build, none or BED
};

using ParseResult = OptionParse;

// The command line's table, bound to s; the help shows s's values as the
// defaults.
OptionTable export_options(ExportSettings& s);
std::string usage_text();

ParseResult parse_export_arguments(const std::vector<std::string>& args, ExportSettings& s,
                                   std::string& error);

}  // namespace famexport

#endif
