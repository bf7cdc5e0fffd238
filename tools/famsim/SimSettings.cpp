/*
 * Defines the command line and turns it into a checked SimSettings. sim_options ties each option
 * to a field of the caller's settings, so parsing writes straight into them, with small parsers
 * handling the values that need more than a numeric range. parse_arguments then tests the rules
 * that join several options, which can be judged only once all of them are read. usage_text builds
 * the same table over fresh settings, so the help and the parser cannot drift apart.
 */
#include "SimSettings.h"

#include <charconv>

#include "TextFile.h"

namespace famsim {

namespace {

// A whole number in 1..hi taking all of text.
bool whole_in(const std::string& text, int hi, int& out) {
  // from_chars skips no blanks and accepts no plus sign, and the end-pointer test refuses trailing
  // text such as "12a". The number is stored in out before its range is tested, so out is
  // meaningful only when the result is true.
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size() && out >= 1 &&
         out <= hi;
}

// CHR:FIRST-LAST:CN[:HAP], CHR 1 to 22 or X (23)
bool parse_placed_cnv(const std::string& value, PlacedCnv& c) {
  // "X:100-150:3:2" splits into "X", "100-150", "3" and "2", giving chromosome 23, markers 100 to
  // 150, copy number 3 and haplotype 2. Empty fields are kept as parts, so "1::3" still has three
  // of them and fails at the missing dash. On failure c may be partly filled, and the caller must
  // drop it.
  std::vector<std::string> parts;
  size_t at = 0;
  for (size_t colon; (colon = value.find(':', at)) != std::string::npos; at = colon + 1)
    parts.push_back(value.substr(at, colon - at));
  parts.push_back(value.substr(at));
  if (parts.size() != 3 && parts.size() != 4) return false;
  // The split is at the first dash. A second one stays in the last number, which whole_in then
  // refuses.
  const size_t dash = parts[1].find('-');
  if (dash == std::string::npos) return false;
  const bool x = parts[0] == "X" || parts[0] == "23";
  if (x) c.chr = 23;
  // For X the short circuit skips whole_in on the name, so the 23 set above stays. The bound of
  // 100000 is the largest count --markers and --chrx accept; whether the markers exist in this run
  // is tested in parse_arguments. Copy number 2 passes the range 1 to 3 and is refused separately,
  // as it would be no change.
  if ((!x && !whole_in(parts[0], 22, c.chr)) || !whole_in(parts[1].substr(0, dash), 100000, c.first) ||
      !whole_in(parts[1].substr(dash + 1), 100000, c.last) || c.last < c.first ||
      !whole_in(parts[2], 3, c.cn) || (c.cn != 1 && c.cn != 3))
    return false;
  // With three parts the haplotype keeps the value PlacedCnv starts with.
  return parts.size() == 3 || whole_in(parts[3], 4, c.haplotype);
}

// The ID is the prefix of the sample IDs, which become file names under samples and fields of
// blank-separated files. A slash would therefore point into another directory, a blank would split
// a field, and "0" is how PED files mark an unknown parent. The cast to unsigned char keeps bytes
// above 127, as in UTF-8 names, from counting as negative and being refused as control characters.
bool valid_family_id(const std::string& id) {
  if (id.empty() || id == "0") return false;
  for (char c : id)
    if (is_space(c) || c == '/' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

// Accepts the full unsigned 64-bit range. A minus sign, trailing text or a number such as
// 18446744073709551616, one too large, is refused, and seed is then left untouched because the
// number is parsed into a local first.
bool read_seed(const std::string& value, uint64_t& seed) {
  uint64_t v = 0;
  const auto res = std::from_chars(value.data(), value.data() + value.size(), v);
  if (value.empty() || res.ec != std::errc() || res.ptr != value.data() + value.size())
    return false;
  seed = v;
  return true;
}

// The end of the help: what famsim writes, and how to read it.
const char* const kFilesWritten =
    "\n"
    "files written into DIR:\n"
    "  configfile/Illumina.550k.pfb   marker map: Name Chr Position PFB (cn probes PFB 2)\n"
    "  samples/ID.txt                 intensity file per member: Name, BAF, LRR\n"
    "  filelist.txt                   'samples/ID.txt ID': father, mother, children\n"
    "  family.txt                     FID IID father mother sex phenotype\n"
    "  final_report.txt               (--final-report) every member's signal in one file:\n"
    "                                 [Header] block, then under [Data] Sample ID, SNP\n"
    "                                 Name, Chr, Position, GType, B Allele Freq, Log R\n"
    "                                 Ratio per marker and member\n"
    "  filelist_final_report.txt      (--final-report) 'final_report.txt ID' per member\n"
    "  parameters.txt                 LRR means, LRR spreads, BAF spreads (3 x 5)\n"
    "  configfile/gc_model.txt        (--gc-waves) Name Chr Position GC: the simulated GC\n"
    "                                 percentage around each marker\n"
    "  family.vcf.gz                  (--vcf) the PED genotypes of every SNP probe as a\n"
    "                                 phased VCF, plus one indel and one multi-allelic\n"
    "                                 site per chromosome; with --vcf-signal every\n"
    "                                 marker, with LRR and BAF\n"
    "  truth_segments.ibd.gz          (--vcf) sample hap sample hap chr first last cM:\n"
    "                                 every stretch over which two members' haplotypes\n"
    "                                 (1 first, 2 second) carry one founder haplotype\n"
    "  chrC.map chrC.ped chrC.match   per chromosome: PLINK map, phased PED of the SNP\n"
    "                                 probes, shared stretches of every pair of members\n"
    "  truth_cnv.txt                  one line per CNV of one member:\n"
    "      member id chr first last markers first_pos last_pos first_name last_name\n"
    "      cn origin founder_hap\n"
    "    member is the file-list position (1 father, 2 mother, 3.. children); first and\n"
    "    last are 1-based marker indices of the chromosome in the marker map; origin is\n"
    "    'inherited' (carried on founder haplotype founder_hap, 1-2 father, 3-4 mother)\n"
    "    or 'denovo' (founder_hap 0)\n"
    "  truth_haplotypes.txt           founder haplotypes each child carries, one line\n"
    "                                 per stretch:\n"
    "      member id chr first last first_pos last_pos first_name last_name paternal maternal\n"
    "    paternal is 1 or 2 (the father's haplotypes), maternal 3 or 4 (the mother's)\n"
    "\n"
    "The PED file's first allele of a pair is the first haplotype: haplotype 1 (3) of the\n"
    "father (mother), the paternal haplotype of a child. Genotypes are those an array\n"
    "would show: a deleted copy leaves the other allele twice, copy number 0 gives 0 0.\n"
    "parameters.txt gives the LRR means as trelvo sees them after its per-sample\n"
    "normalisation (divided by the noise factor) and the BAF spreads times the BAF\n"
    "noise factor.\n"
    "\n"
    "With --chrx, X comes after the autosomes: chromosome 23 in chr23.map/ped/match and\n"
    "the truth files, X in the marker map and the VCF. Outside the pseudo-autosomal\n"
    "regions (GRCh37: 60001-2699520, 154931044-155260560) a male has one X (copy\n"
    "number 1, haploid VCF genotypes); the father's founder haplotype 1 is his X, passed\n"
    "to every daughter, haplotype 2 his Y, passed to every son. Copy numbers are\n"
    "absolute. The autosomes are those of the run without X.\n";

}  // namespace

// The table holds pointers and references into s, so s must outlive it. Some default texts, such
// as those of the seed and the family ID, are copied from s while the table is built, so they show
// the defaults only if s has not been parsed into yet.
OptionTable sim_options(SimSettings& s) {
  OptionTable t("famsim");
  t.set_help_column(21);
  t.text("usage: famsim --out DIR [options]\n"
         "Simulates one nuclear family (father, mother, children) genotyped on an SNP array,\n"
         "with inherited and de novo CNVs, and writes every input of velmora and trelvo\n"
         "plus the truth into one working directory.\n"
         "\n"
         "options (a value may also be given as --option=value):\n");
  t.text_option("--out", "DIR", &s.out_dir, "working directory to write into")
      .required().non_empty("a directory name");
  t.custom("--seed", "N", "a whole number from 0 to 18446744073709551615",
           [&s](const std::string& v) { return read_seed(v, s.seed); },
           "random seed; the same seed gives the same files")
      .default_text(std::to_string(s.seed));
  // The assignment inside the return sets has_map_seed together with the value. The flag is needed
  // because 0 is a valid map seed; the marker and GC streams test it to choose between the map
  // seed and the run seed.
  t.custom("--map-seed", "N", "a whole number from 0 to 18446744073709551615",
           [&s](const std::string& v) { return s.has_map_seed = read_seed(v, s.map_seed); },
           "draw the marker map from N instead of --seed: families of other seeds on one "
           "array (same map options)")
      .default_text("--seed");
  t.whole("--children", "N", &s.children, 1, 9, "number of children");
  // The limit of 22 leaves number 23 free for chromosome X, which has its own option.
  t.whole("--chromosomes", "N", &s.chromosomes, 1, 22, "simulate chromosomes 1..N");
  t.whole("--markers", "N", &s.markers, 50, 100000, "markers per chromosome");
  t.number("--spacing", "BASES", &s.spacing, 10, 1e6, "mean distance between markers");
  t.number("--cn-fraction", "F", &s.cn_fraction, 0, 0.5, "share of copy-number probes cn...");
  // Multiplied by the length in Mb and divided by 100, this is the mean number of crossovers per
  // meiosis: 1 cM per Mb over 150 Mb gives 1.5. At 0 no crossover is drawn, and each child
  // receives whole parental haplotypes.
  t.number("--cm-per-mb", "R", &s.cm_per_mb, 0, 100, "recombination rate in cM per Mb");
  t.whole("--inherited", "N", &s.inherited_per_chr, 0, 50,
          "CNVs on founder haplotypes per chromosome");
  t.whole("--denovo", "N", &s.denovo_per_child, 0, 500, "de novo CNVs per child over the genome");
  // The two length limits are only range-checked here; that the shortest does not exceed the
  // longest is tested in parse_arguments, since either may be given first.
  t.whole("--min-cnv", "N", &s.min_cnv_markers, 1, 100000, "shortest CNV in markers");
  t.whole("--max-cnv", "N", &s.max_cnv_markers, 1, 100000, "longest CNV in markers");
  t.custom("--common-cnv", "C:FIRST-LAST:CN[:HAP]",
           "CHR:FIRST-LAST:CN[:HAP] (CHR 1 to 22 or X, CN 1 or 3, HAP 1 to 4)",
           [&s](const std::string& v) {
             // A fresh PlacedCnv for every use of the option means that a refused value adds
             // nothing to the list and that no field carries over from the one before.
             PlacedCnv c;
             if (!parse_placed_cnv(v, c)) return false;
             s.placed.push_back(c);
             return true;
           },
           "also place a CNV at markers FIRST..LAST (1-based) of chromosome C on founder "
           "haplotype HAP (1-2 father, 3-4 mother; default 1), CN 1 (lost) or 3 (doubled); "
           "repeatable. The drawn inherited CNVs keep clear of it, so families simulated with "
           "other seeds can share one CNV (a cohort's common CNVs). C may be X (with --chrx): "
           "CN is then the haplotype's change, its male carriers outside the pseudo-autosomal "
           "regions having copy number 0 or 2");
  t.number("--noise", "F", &s.noise, 0.1, 5, "factor on every LRR and BAF spread");
  t.number("--baf-noise", "F", &s.baf_noise, 0.1, 5, "factor on the BAF spreads alone")
      .default_text("that of --noise");
  t.number("--missing", "F", &s.missing_rate, 0, 0.5,
           "share of each sample's markers written as NaN");
  t.number("--outliers", "F", &s.outlier_rate, 0, 0.1, "share of markers with wild values");
  t.number("--offset", "X", &s.offset, 0, 1, "per-sample LRR offset drawn from [-X, X]");
  t.number("--scale", "X", &s.scale, 0, 0.5, "per-sample LRR scale drawn from [1-X, 1+X]");
  // The limit of 11 is two parents plus the largest number of children, 9. parse_arguments
  // compares the number with the actual family.
  t.whole("--noisy-member", "N", &s.noisy_member, 0, 11,
          "give member N (file-list position, 1 father, 2 mother, 3.. children) extra LRR noise")
      .default_text("0: none");
  t.number("--noisy-sd", "X", &s.noisy_lrr_sd, 0, 5,
           "spread of that extra noise, added to its LRR values");
  // With X = 0.1, a member factor of 1.2 and a GC fraction of 0.5 around the marker, the LRR rises
  // by 0.1 * 1.2 * (0.5 - 0.4) / 0.1 = 0.12.
  t.number("--gc-waves", "X", &s.gc_waves, 0, 5,
           "add LRR waves that follow a simulated GC content: X LRR per 0.1 of GC fraction, "
           "times a factor of each member from 0.5 to 1.5 with a random sign; also write "
           "configfile/gc_model.txt")
      .default_text("0: none");
  t.custom("--family", "ID", "an ID without blanks or '/' (and not 0)",
           [&s](const std::string& v) {
             if (!valid_family_id(v)) return false;
             s.family_id = v;
             return true;
           },
           "family ID and prefix of the sample IDs")
      .default_text(s.family_id);
  t.flag("--pfb-title", &s.pfb_title, "start the marker map with a title line");
  t.flag("--vcf", &s.vcf,
         "also write family.vcf.gz (phased genotypes) and truth_segments.ibd.gz (true IBD "
         "segments, hap-IBD layout)");
  t.flag("--vcf-chr-prefix", &s.vcf_chr_prefix, "name the VCF's contigs chr1.. instead of 1..");
  t.flag("--vcf-male-x-diploid", &s.vcf_male_x_diploid,
         "with --chrx, write a male's X genotypes outside the pseudo-autosomal regions as homozygous "
         "diploid ones (1|1) instead of haploid ones (1), as some phasers do");
  // This works without --vcf: run_famsim calls the VCF writer when either flag is set.
  t.flag("--vcf-signal", &s.vcf_signal,
         "write family.vcf.gz as with --vcf, with every member's LRR and BAF as array-to-VCF "
         "converters do (FORMAT GT:BAF:LRR, the intensity files' values; the copy-number probes "
         "as records with REF N, ALT <CNV> and no genotype)");
  t.number("--switch-error-mb", "X", &s.switch_error_mb, 0, 1000,
           "phase switch errors in the VCF, one per X Mb on average")
      .default_text("0: none");
  t.flag("--vendor-layout", &s.vendor_layout,
         "write the marker map and intensity files as array exports are: a map with a title "
         "line, X/Y/XY/MT rows and its rows shuffled; intensity files with the columns Name, "
         "Chr, Position, GType, Log R Ratio, B Allele Freq and their records shuffled (same "
         "values)");
  t.flag("--final-report", &s.final_report,
         "also write final_report.txt, the family's signal as one final report of the array "
         "vendor's software (a [Header] block, then a row per marker and member under [Data], "
         "same values as the intensity files), and filelist_final_report.txt naming it for "
         "every member");
  // The range has to admit 0 for no X, so it also lets 1 to 49 through; parse_arguments refuses
  // those.
  t.whole("--chrx", "MARKERS", &s.chrx_markers, 0, 100000,
          "also simulate chromosome X (23) with MARKERS markers over its 155 Mb, pseudo-autosomal "
          "regions at the GRCh37 positions; males have one X outside them")
      .default_text("0: no X");
  t.whole("--denovo-x", "N", &s.denovo_x_per_child, 0, 100, "de novo CNVs per child on X (with --chrx)");
  // Only the letters are checked here. Their number is compared with --children in
  // parse_arguments, because that option may come later on the command line. simulate_meioses
  // accepts both cases and overwrites the sexes it has drawn, which come from a stream of their
  // own, so giving this option leaves the crossovers unchanged.
  t.custom("--sexes", "LETTERS", "one letter M or F per child",
           [&s](const std::string& v) {
             if (v.empty()) return false;
             for (char c : v)
               if (c != 'M' && c != 'F' && c != 'm' && c != 'f') return false;
             s.sexes = v;
             return true;
           },
           "the children's sexes in file-list order, e.g. MFF (M male, F female)")
      .default_text("drawn from --seed");
  t.help_and_version();
  t.text(kFilesWritten);
  return t;
}

// The settings are a named local because the table points into them until help() has built its
// text.
std::string usage_text() {
  SimSettings defaults;
  return sim_options(defaults).help();
}

// Fills s from args and then checks the options against each other, stopping at the first conflict
// with a message in error. On an error s already holds the values read so far, so it should not be
// used for a run.
ParseResult parse_arguments(const std::vector<std::string>& args, SimSettings& s,
                            std::string& error) {
  const ParseResult outcome = sim_options(s).parse(args, error);
  // Anything but Run returns before the cross-checks, so they apply only to settings that are
  // about to be simulated.
  if (outcome != ParseResult::Run) return outcome;
  for (const PlacedCnv& c : s.placed) {
    // X is measured against its own marker count. Without --chrx that count is 0, and as last is
    // at least 1, any CNV placed on X is refused.
    if (c.chr == 23) {
      if (c.last > s.chrx_markers) {
        error = "option --common-cnv: markers " + std::to_string(c.first) + "-" + std::to_string(c.last) +
                " of chromosome X are not among its " + std::to_string(s.chrx_markers) + " markers (--chrx)";
        return ParseResult::Error;
      }
      continue;
    }
    // With --chromosomes 2, a CNV on chromosome 3 fails the first test; with --markers 500, one
    // ending at marker 501 fails the second. The message covers both cases.
    if (c.chr > s.chromosomes || c.last > s.markers) {
      error = "option --common-cnv: markers " + std::to_string(c.first) + "-" + std::to_string(c.last) +
              " of chromosome " + std::to_string(c.chr) + " are not among the " +
              std::to_string(s.chromosomes) + " chromosomes of " + std::to_string(s.markers) + " markers";
      return ParseResult::Error;
    }
  }
  // Equal limits are allowed and leave a single possible length.
  if (s.min_cnv_markers > s.max_cnv_markers) {
    error = "--min-cnv (" + std::to_string(s.min_cnv_markers) + ") is larger than --max-cnv (" +
            std::to_string(s.max_cnv_markers) + ")";
    return ParseResult::Error;
  }
  // Apart from 0, X needs at least 50 markers, the same minimum that --markers sets for an
  // autosome.
  if (s.chrx_markers > 0 && s.chrx_markers < 50) {
    error = "option --chrx needs 0 (no X) or 50 to 100000 markers, not " + std::to_string(s.chrx_markers);
    return ParseResult::Error;
  }
  // An empty string means the option was not given, and the drawn sexes stand.
  if (!s.sexes.empty() && static_cast<int>(s.sexes.size()) != s.children) {
    error = "--sexes gives " + std::to_string(s.sexes.size()) + " letters for " +
            std::to_string(s.children) + " children";
    return ParseResult::Error;
  }
  // Positions count from 1 with the parents first, so with 3 children 5 is the last valid number
  // and 6 is refused. 0, for no noisy member, passes.
  if (s.noisy_member > s.children + 2) {
    error = "--noisy-member (" + std::to_string(s.noisy_member) + ") names no member of a family of " +
            std::to_string(s.children + 2);
    return ParseResult::Error;
  }
  return ParseResult::Run;
}

}  // namespace famsim
