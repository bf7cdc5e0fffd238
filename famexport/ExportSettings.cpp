#include "ExportSettings.h"

#include <cmath>

#include "OptionWords.h"
#include "TextFile.h"

namespace famexport {

std::string usage_text() {
  return
      "usage: famexport --calls CALLS --filelist FILELIST --pfb MAP [--vcf OUT.vcf|OUT.vcf.gz]\n"
      "                 [--bed OUT.bed] [--rawcnv OUT.rawcnv] [--keep-pieces]\n"
      "                 [--min-score X] [--chr-prefix TEXT] [--allnames]\n"
      "Writes trelvo's CNV calls as VCF 4.2, BED and rawcnv, for every family member.\n"
      "\n"
      "  --calls FILE       CNV calls of trelvo (-outfile)\n"
      "  --filelist FILE    the run's file list: intensity file and sample ID per member,\n"
      "                     father, mother, then the children\n"
      "  --pfb FILE         the run's marker map (name, chromosome, position, frequency)\n"
      "  --vcf FILE         VCF with one record per CNV and GT and CN for every member;\n"
      "                     a name ending in .vcf.gz is bgzipped and indexed (FILE.tbi)\n"
      "  --bed FILE         BED: one line per member and CNV where the copy number is not 2\n"
      "  --rawcnv FILE      the per-sample callers' rawcnv lines, one per member and CNV\n"
      "  --keep-pieces      one record per calls line: do not join the touching pieces of\n"
      "                     a CNV that trelvo reports once per share row\n"
      "  --min-score X      mark VCF records whose confidence score (the calls' last\n"
      "                     column) is below X with the FILTER LowScore\n"
      "  --allnames         read the map as trelvo -allnames does (markers of every name)\n"
      "  --chr-prefix TEXT  written before the chromosome number in VCF and BED\n"
      "                     (e.g. chr for UCSC); rawcnv always writes chrN\n"
      "  -h, --help         this text\n"
      "  --version          the program's version\n"
      "\n"
      "Pieces of one CNV touch when the next starts at the marker after the last one and\n"
      "gives every member the same copy number; they become one record that lists its\n"
      "pieces (INFO/PIECES) and keeps the highest confidence score. When CALLS.members.tsv\n"
      "exists, members that trelvo did not use get missing copy numbers ('.'): no BED or\n"
      "rawcnv line, GT ./. and CN . in the VCF.\n";
}

ParseResult parse_export_arguments(const std::vector<std::string>& args, ExportSettings& s,
                                   std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    OptionWord w = split_option_word(args[i]);
    const std::string& name = w.name;
    const std::string& value = w.value;
    if (name == "-h" || name == "--help") return ParseResult::Help;
    if (name == "--version") return ParseResult::Version;
    if (name == "--keep-pieces" || name == "--allnames") {
      if (w.has_value) {
        error = "option " + name + " takes no value";
        return ParseResult::Error;
      }
      (name == "--keep-pieces" ? s.keep_pieces : s.all_names) = true;
      continue;
    }
    std::string* path = nullptr;
    if (name == "--calls") path = &s.calls_path;
    else if (name == "--filelist") path = &s.filelist_path;
    else if (name == "--pfb") path = &s.map_path;
    else if (name == "--vcf") path = &s.vcf_path;
    else if (name == "--bed") path = &s.bed_path;
    else if (name == "--rawcnv") path = &s.rawcnv_path;
    else if (name == "--chr-prefix") path = &s.chr_prefix;
    else if (name != "--min-score") {
      error = "unknown option '" + args[i] + "' (see famexport --help)";
      return ParseResult::Error;
    }
    if (!take_option_value(args, i, w, error)) return ParseResult::Error;
    if (name == "--min-score") {
      if (!parse_real(value, s.min_score) || !std::isfinite(s.min_score)) {
        error = "option --min-score needs a number, got '" + value + "'";
        return ParseResult::Error;
      }
      s.has_min_score = true;
    } else if (value.empty() && name != "--chr-prefix") {
      error = "option " + name + " needs a file name";
      return ParseResult::Error;
    } else {
      *path = value;
    }
  }
  const char* missing = s.calls_path.empty()      ? "--calls"
                        : s.filelist_path.empty() ? "--filelist"
                        : s.map_path.empty()      ? "--pfb"
                                                  : nullptr;
  if (missing) {
    error = std::string("missing ") + missing + " (see famexport --help)";
    return ParseResult::Error;
  }
  if (s.vcf_path.empty() && s.bed_path.empty() && s.rawcnv_path.empty()) {
    error = "nothing to write: give --vcf, --bed or --rawcnv (see famexport --help)";
    return ParseResult::Error;
  }
  for (char c : s.chr_prefix) {
    if (is_space(c) || c == ':' || c == ',' || c == '=' || c == '<' || c == '>' || c == '*') {
      error = "option --chr-prefix: '" + s.chr_prefix +
              "' holds a character that a chromosome name cannot have";
      return ParseResult::Error;
    }
  }
  return ParseResult::Run;
}

}  // namespace famexport
