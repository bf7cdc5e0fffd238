/*
 * Defines the command line once, as a table of options bound to the fields of an ExportSettings,
 * and uses it for both parsing and the help text. parse_export_arguments lets the table fill the
 * settings, then tests what is not stated in the table: that there is something to write, and that
 * the chromosome prefix can be part of a name. A new option therefore needs its entry in the
 * table, and a further test after parsing only if it depends on other options or on single
 * characters.
 */
#include "ExportSettings.h"

#include <cmath>

#include "TextFile.h"

namespace famexport {

// The table keeps the addresses of fields of s and writes through them when it parses, so s must
// outlive the table and must not be moved meanwhile.
OptionTable export_options(ExportSettings& s) {
  OptionTable t("famexport");
  t.set_help_column(21);
  t.text("usage: famexport --calls CALLS --filelist FILELIST --pfb MAP [--vcf OUT.vcf|OUT.vcf.gz]\n"
         "                 [--bed OUT.bed] [--rawcnv OUT.rawcnv] [--keep-pieces]\n"
         "                 [--min-score X] [--chr-prefix TEXT] [--allnames]\n"
         "                 [--sex FAM] [--par REGIONS]\n"
         "Writes trelvo's CNV calls as VCF 4.2, BED and rawcnv, for every family member.\n"
         "\n");
  const char* file_name = "a file name";
  t.text_option("--calls", "FILE", &s.calls_path, "CNV calls of trelvo (-outfile)")
      .required().non_empty(file_name);
  t.text_option("--filelist", "FILE", &s.filelist_path,
                "the run's file list: intensity file and sample ID per member, father, mother, "
                "then the children")
      .required().non_empty(file_name);
  t.text_option("--pfb", "FILE", &s.map_path,
                "the run's marker map (name, chromosome, position, frequency)")
      .required().non_empty(file_name);
  // None of the three outputs is marked as required, because any one of them is enough;
  // parse_export_arguments tests that at least one was given.
  t.text_option("--vcf", "FILE", &s.vcf_path,
                "VCF with one record per CNV and GT and CN for every member; a name ending in "
                ".vcf.gz is bgzipped and indexed (FILE.tbi)")
      .non_empty(file_name);
  t.text_option("--bed", "FILE", &s.bed_path,
                "BED: one line per member and CNV where the copy number is not 2")
      .non_empty(file_name);
  t.text_option("--rawcnv", "FILE", &s.rawcnv_path,
                "the per-sample callers' rawcnv lines, one per member and CNV")
      .non_empty(file_name);
  t.flag("--keep-pieces", &s.keep_pieces,
         "one record per calls line: do not join the touching pieces of a CNV that trelvo "
         "reports once per share row");
  // The bounds are infinite, so a threshold may be zero or negative. No number is then left over
  // to mean "not given", which is why has_min_score records it separately.
  t.number("--min-score", "X", &s.min_score, -HUGE_VAL, HUGE_VAL,
           "mark VCF records whose confidence score (the calls' last column) is below X with "
           "the FILTER LowScore")
      .given(&s.has_min_score).default_text("");
  t.flag("--allnames", &s.all_names,
         "read the map as trelvo -allnames does (markers of every name)");
  // Unlike the file names, the prefix may be empty, which writes the bare chromosome number. Its
  // characters are tested after parsing.
  t.text_option("--chr-prefix", "TEXT", &s.chr_prefix,
                "written before the chromosome number in VCF and BED (e.g. chr for UCSC); "
                "rawcnv always writes chrN");
  t.text_option("--sex", "FILE", &s.sex_path,
                "PLINK .fam giving the members' sexes by sample ID (column 5: 1 male, 2 "
                "female), for the calls on X")
      .non_empty(file_name);
  // Only an empty value is refused here. Whether the text names a build or a readable file is not
  // settled by parsing.
  t.text_option("--par", "REGIONS", &s.par_choice,
                "X's pseudo-autosomal regions, where males have two copies: GRCh37 (hg19), "
                "GRCh38 (hg38), none, or a BED file of them")
      .non_empty("a build, none or a file name");
  t.help_and_version();
  t.text("\n"
         "Pieces of one CNV touch when the next starts at the marker after the last one and\n"
         "gives every member the same copy number; they become one record that lists its\n"
         "pieces (INFO/PIECES) and keeps the highest confidence score. When CALLS.members.tsv\n"
         "exists, members that trelvo did not use get missing copy numbers ('.'): no BED or\n"
         "rawcnv line, GT ./. and CN . in the VCF.\n"
         "\n"
         "Chromosome X (23 in the calls) is written as X (chrX in rawcnv, PREFIX X in VCF\n"
         "and BED). Copy numbers are absolute; outside the pseudo-autosomal regions a male's\n"
         "normal copy number is 1: his records have a haploid GT (0 at copy number 1, else\n"
         "1) and a male at copy number 1 (a female at 2) carries nothing there. A child's\n"
         "sex is --sex's where it gives one, else the one the calls show (a son carries\n"
         "the father's haplotype 2 on X, a daughter his haplotype 1).\n");
  return t;
}

// The table needs settings to point at even when nothing is parsed, so a local set with its
// initial values serves until help() has returned.
std::string usage_text() {
  ExportSettings defaults;
  return export_options(defaults).help();
}

// s is filled while parsing, so after an error it may already hold some of the options. Use it
// only when the result is Run.
ParseResult parse_export_arguments(const std::vector<std::string>& args, ExportSettings& s,
                                   std::string& error) {
  const ParseResult outcome = export_options(s).parse(args, error);
  // Returning first for anything but Run lets a request for help or the version through without an
  // output option, and keeps the table's own error message from being overwritten.
  if (outcome != ParseResult::Run) return outcome;
  if (s.vcf_path.empty() && s.bed_path.empty() && s.rawcnv_path.empty()) {
    error = "nothing to write: give --vcf, --bed or --rawcnv (see famexport --help)";
    return ParseResult::Error;
  }
  // The prefix becomes part of the chromosome name in tab-separated columns and in VCF header
  // lines of the form ##contig=<ID=...>. White space could split a column there, and a comma,
  // equals sign or angle bracket could break the header's structure. So chr passes and chr= is
  // refused; an empty prefix skips the loop.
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
