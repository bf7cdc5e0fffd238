/*
 * Describes famprep's command line and turns its arguments into a checked FamprepSettings.
 * famprep_options builds one table that serves both for parsing and for the help text, with every
 * option tied to a field of the settings it is given. parse_famprep_arguments sets the default
 * chromosomes, runs the table, and then applies the rules that involve several options at once.
 * Defaults that depend on another option are settled last, when all arguments are known.
 * parse_chromosome_list reads the value of --chromosomes for the table.
 */
#include "FamprepSettings.h"


#include "ShownText.h"
#include "TextFile.h"

// The table keeps pointers and references into s, so s must outlive it. Parsing writes straight
// into the fields, and what they hold beforehand are the defaults.
OptionTable famprep_options(FamprepSettings& s) {
  OptionTable t("famprep");
  t.text("usage: famprep --vcf PHASED.vcf|.vcf.gz|.bcf --fam FAMILY.fam --out DIR\n"
         "               [--ibd SEGMENTS.ibd[.gz] | --match FILE.match] [--chromosomes LIST]\n"
         "       famprep --vcf UNPHASED.vcf.gz --fam FAMILY.fam --out DIR ...\n"
         "       famprep --bfile PREFIX [--fam FAMILY.fam] --out DIR ...\n"
         "       famprep --signal-genotypes FILELIST --fam FAMILY.fam [--pfb MAP] --out DIR ...\n"
         "Turns one family's phased genotypes (and, if given, the shared segments of an\n"
         "IBD tool) into velmora's inputs, one set per chromosome. Unphased genotypes of a\n"
         "nuclear family (a VCF, PLINK files or the genotype columns of signal files) are\n"
         "phased by transmission first.\n"
         "\n"
         "options:\n");
  const char* non_empty = "a non-empty value";
  t.text_option("--vcf", "FILE", &s.vcf,
                "phased genotypes, or unphased ones of a nuclear family (VCF, bgzipped VCF or BCF; "
                "- reads standard input); biallelic "
                "SNPs of chromosomes 1-22 (contig 1 or chr1) and X (X, chrX, 23) are kept; on X "
                "outside the pseudo-autosomal regions a male's haploid call (0, 1) or homozygous "
                "one is his allele, a heterozygous one a genotyping error (written 0 0 and "
                "counted). A compressed file or "
                "stream cut short (a bgzip one without its end-of-file block too) stops the run; "
                "--vcf, --bfile or --signal-genotypes is required")
      .non_empty(non_empty);
  t.text_option("--bfile", "PREFIX", &s.bfile,
                "unphased genotypes in PLINK 1 binary files PREFIX.bed, PREFIX.bim and "
                "PREFIX.fam (allele 2 is taken as REF), phased by transmission")
      .non_empty(non_empty);
  t.text_option("--signal-genotypes", "FILELIST", &s.signal_genotypes,
                "unphased genotypes from the signal files a file list names ('FILE SAMPLE' per "
                "line, paths relative to the current folder): the GType column (AA/AB/BB, NC no "
                "call; A is REF, B ALT, written 1 and 2), else Allele1/Allele2 - AB, - Top or - "
                "Forward (bases: the family's two in alphabetical order are REF and ALT); array "
                "exports and final reports, wide or by Sample ID; phased by transmission")
      .non_empty(non_empty);
  t.text_option("--pfb", "MAP", &s.pfb,
                "the array's marker map (Name Chr Position PFB), placing the markers of signal "
                "files without Chr and Position columns (with --signal-genotypes)")
      .non_empty(non_empty);
  t.text_option("--fam", "FILE", &s.fam,
                "PLINK .fam file: family, individual, father, mother, sex, phenotype; every "
                "member must be a sample of the VCF, every parent named a member (or 0), listed "
                "before its children (required with --vcf and --signal-genotypes; with --bfile "
                "PREFIX.fam by default)")
      .non_empty(non_empty);
  t.text_option("--family", "ID", &s.family,
                "the family to take from a .fam file of several families")
      .non_empty(non_empty);
  t.text_option("--out", "DIR", &s.out_dir,
                "working directory to write into, created if needed (required)")
      .non_empty(non_empty);
  t.text_option("--ibd", "FILE", &s.ibd, "hap-IBD or Refined IBD segments (.ibd or .ibd.gz)")
      .non_empty(non_empty);
  t.text_option("--match", "FILE", &s.match,
                "GERMLINE MATCH file (genotype mode or -haploid); without --ibd or --match the "
                "built-in finder finds the shared segments")
      .non_empty(non_empty);
  // The default is given as words because the option has no single field to show; the set itself
  // is filled in parse_famprep_arguments before the table runs.
  t.custom("--chromosomes", "LIST", "chromosomes 1 to 22 and X, e.g. 1,2,3, 1-22 or X",
           [&s](const std::string& v) { return parse_chromosome_list(v, s.chromosomes); },
           "chromosomes to convert, e.g. 1,2,3, 1-22 or X (also 23)")
      .default_text("1-22,X");
  // Taken as plain text here; read_members has it turned into regions, so an unusable value is
  // reported there, with --par in front.
  t.text_option("--par", "REGIONS", &s.par,
                "the pseudo-autosomal regions of X, where males are diploid: GRCh37 (hg19, b37), "
                "GRCh38 (hg38), none, or a BED file of them; males' sex comes from the .fam's "
                "column 5 (1 male, 2 female)")
      .non_empty(non_empty);
  t.number("--max-unphased", "F", &s.max_unphased, 0, 1,
           "stop when a member has a larger share of unphased heterozygous genotypes; below it, "
           "warn (not when phasing by transmission)");
  t.number("--min-called", "F", &s.min_called, 0, 1,
           "stop when a member has a smaller share of usable genotypes at the kept SNPs (0: "
           "never): missing (./.), haploid, no GT field and alleles the SNP lacks (0|2) are not "
           "usable; they are written as missing (0 0) and counted");
  t.flag("--phase-by-transmission", &s.phase_by_transmission,
         "phase a nuclear family from its parents' and children's genotypes, ignoring the VCF's "
         "phase (done anyway when no heterozygous genotype of the family is phased): a "
         "parent's heterozygous genotype that transmission leaves open is written missing, a "
         "child's as read; SNPs that no one's transmission resolves and Mendelian errors are "
         "dropped; all are counted");
  t.text("identity checks (a swapped sample or file, a wrong parent):\n");
  t.text_option("--signal", "FILELIST", &s.signal,
                "trelvo's file list (its paths taken from the folder famprep runs in): each "
                "member's signal file (found by its individual ID) has "
                "its BAF compared with its genotypes (BAF below 0.15 or above 0.85 homozygous, "
                "0.35 to 0.65 heterozygous, others not counted); a larger share of SNPs that "
                "disagree than --max-discordance stops the run")
      .non_empty(non_empty);
  t.number("--max-discordance", "F", &s.max_discordance, 0, 1,
           "largest share of a member's SNPs whose genotype and BAF disagree");
  t.number("--max-mendelian", "F", &s.max_mendelian, 0, 1,
           "largest share of a child's SNPs (called in it and a parent) with a Mendelian error, "
           "the median over stretches of 200 such SNPs (a large deletion raises only its own); "
           "checked always, also for phased genotypes (a child with fewer than 20 errors is "
           "not judged)");
  t.flag("--accept-identity", &s.accept_identity,
         "a figure above --max-discordance or --max-mendelian is a warning, not a stop");
  t.text("built-in finder (lengths in cM at 1 cM per Mb):\n");
  // Bound to the finder's settings inside s, so the options below need no copying afterwards.
  FinderSettings& f = s.finder;
  t.whole("--min-markers", "N", &f.min_markers, 1, 10000000,
          "shortest shared stretch of a pair, in SNPs");
  t.number("--min-cm", "X", &f.min_cm, 0, 1000, "shortest shared stretch of a pair, in cM");
  t.whole("--seed-markers", "N", &f.seed_markers, 1, 10000000,
          "shortest identical stretch of one haplotype pair");
  t.whole("--flank", "N", &f.flank, 1, 1000000,
          "identical SNPs needed on each side of a mismatch that is bridged as an error");
  t.whole("--hom-run", "N", &f.hom_run, 0, 10000000,
          "homozygous SNPs in a row (a deletion's mark) that are left out of a member's "
          "comparisons")
      .default_text("0: none");
  // Kept as text rather than as a flag, so that an empty value can mean "not given". Its default
  // depends on --signal-genotypes, which may come later on the command line.
  t.custom("--tolerate-errors", "yes|no", "yes or no",
           [&s](const std::string& v) {
             // The value is stored first and judged second; the return value tells the table
             // whether to accept it.
             s.tolerate_errors = v;
             return v == "yes" || v == "no";
           },
           "pass over scattered genotype errors: a stretch ends only where more than 2 of 32 "
           "compared SNPs disagree (instead of --flank's one-mismatch bridge), and the SNPs "
           "of the mismatches passed over are dropped, as Mendelian errors are")
      .default_text("yes with --signal-genotypes, else no");
  t.text("the family's own CNVs (a second pass after a first calling):\n");
  t.text_option("--exclude", "BED", &s.exclude,
                "stretches (e.g. every member's losses of a first calling) whose genotypes the "
                "finder leaves "
                "out; a pair's shared stretches on both sides of such a gap become one (also "
                "those of --ibd and --match)")
      .non_empty(non_empty);
  t.whole("--exclude-flank", "N", &s.exclude_flank, 0, 100000,
          "SNPs added on each side of every such stretch");
  t.help_and_version();
  t.text("\n"
         "files written into DIR, per chromosome C (the number, without prefix):\n"
         "  chrC.map    PLINK map: chromosome, marker ID (C:POS where the VCF ID is . or holds\n"
         "              a blank), 0, position (X is chromosome 23: chr23.map)\n"
         "  chrC.ped    one line per member in .fam order, phased alleles as REF/ALT letters,\n"
         "              first allele of a pair from the first haplotype; missing genotype 0 0\n"
         "  chrC.match  GERMLINE MATCH layout, one line per stretch over which two members\n"
         "              share at least one haplotype\n"
         "and family.txt, the .fam lines of the family. The files appear only when the run\n"
         "succeeds. The chromosomes written are printed on standard output.\n");
  return t;
}

// Uses settings of its own, so the help can be shown before anything is parsed. They live until
// help() has made its text.
std::string famprep_usage() {
  FamprepSettings defaults;
  return famprep_options(defaults).help();
}

// Entries are numbers, ranges or X, parted by commas or blanks: "1-3,X" sets 1, 2, 3 and 23, and
// "1 2" works like "1,2". The set is cleared first, so a list replaces the default instead of
// adding to it. When the result is false, out may hold the entries read before the slip.
bool parse_chromosome_list(const std::string& text, ChromosomeSet& out) {
  out.fill(false);
  std::string item;
  bool any = false;
  bool comma = false;  // a comma since the last entry
  // Ends the entry collected so far. An empty one is no error here, since blanks in a row lead to
  // it; the loop below judges empty entries at commas.
  auto take = [&]() -> bool {
    if (item.empty()) return true;
    const size_t dash = item.find('-');
    int lo = 0, hi = 0;
    const int x = chromosome_number_with_x(item);
    // XY, xy and 25 are kept from counting as X whatever chromosome_number_with_x makes of them;
    // 25 then reads as a number and fails the upper bound. The comma expressions set lo and hi and
    // yield true, so a single number 7 becomes the range 7 to 7.
    bool ok = x == kChromosomeX && item != "XY" && item != "xy" && item != "25"
                  ? (lo = hi = kChromosomeX, true)
              : dash == std::string::npos
                  ? parse_int(item, lo) && (hi = lo, true)
                  : parse_int(item.substr(0, dash), lo) && parse_int(item.substr(dash + 1), hi);
    // Keeps the loop below within chromosomes 1 to 23 and refuses a range that runs backwards,
    // such as 5-2. A range may reach X by its number: 20-23 sets 20, 21, 22 and X.
    if (!ok || lo < 1 || hi > kChromosomeX || lo > hi) return false;
    for (int c = lo; c <= hi; ++c) out[c] = true;
    any = true;
    comma = false;
    item.clear();
    return true;
  };
  for (char c : text) {
    if (c == ',' || is_space(c)) {
      // Remembered before take() clears the item, or every comma would seem to follow an empty
      // entry.
      const bool empty = item.empty();
      if (!take()) return false;
      // Blanks may gather around an entry; a comma with no entry before
      // it ("1,,2", ",1") is a slip.
      if (c == ',') {
        // In "1 , 2" the blank has already taken the 1, so the comma finds an empty item but
        // passes: an entry came before it and no other comma since. In "1,,2" the second comma
        // fails, and in ",1" the first.
        if (empty && (comma || !any)) return false;
        comma = true;
      }
    } else {
      item += c;
    }
  }
  // The last entry has no separator after it and is taken here. An empty list fails on any, and
  // "1," fails on the comma left open.
  return take() && any && !comma;
}

FamprepParse parse_famprep_arguments(const std::vector<std::string>& args, FamprepSettings& s,
                                     std::string& error) {
  // Index 0 stands for no chromosome, so that the number of a chromosome is its index.
  s.chromosomes.fill(true);
  s.chromosomes[0] = false;
  const FamprepParse outcome = famprep_options(s).parse(args, error);
  // Help, version and a refused argument leave here, before the tests for required options, so
  // --help works on its own.
  if (outcome != FamprepParse::Run) return outcome;
  // --vcf or --bfile, and --fam with --vcf, are required; named as the table
  // names the required options it misses.
  std::vector<std::string> missing;
  // Any one of three sources will do, which a required option in the table could not express; only
  // --vcf is named in the message.
  if (s.vcf.empty() && s.bfile.empty() && s.signal_genotypes.empty()) missing.push_back("--vcf");
  if (s.fam.empty() && s.bfile.empty()) missing.push_back("--fam");
  if (s.out_dir.empty()) missing.push_back("--out");
  if (!missing.empty()) {
    error = missing.size() == 1 ? "missing required option " : "missing required options ";
    // Joins the names as a sentence would: "--vcf, --fam and --out" for three, "--fam and --out"
    // for two.
    for (size_t k = 0; k < missing.size(); ++k)
      error += (k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
    error += " (see famprep --help)";
    return FamprepParse::Error;
  }
  // Each test counts as 0 or 1 and the sum is compared, so --vcf with --bfile gives 2 and is
  // refused. None at all was caught above.
  if (!s.vcf.empty() + !s.bfile.empty() + !s.signal_genotypes.empty() > 1) {
    error = !s.signal_genotypes.empty()
                ? "--signal-genotypes excludes --vcf and --bfile; give one source of genotypes"
                : "--vcf and --bfile exclude each other; give one source of genotypes";
    return FamprepParse::Error;
  }
  if (!s.pfb.empty() && s.signal_genotypes.empty()) {
    error = "--pfb places the markers of --signal-genotypes; it goes with that option only";
    return FamprepParse::Error;
  }
  // PLINK files bring their own family file, which is why --fam was not counted as missing with
  // --bfile.
  if (!s.bfile.empty() && s.fam.empty()) s.fam = s.bfile + ".fam";
  // A given yes or no wins. Without one, error tolerance is on exactly when the genotypes come
  // from signal files.
  s.finder.tolerate_errors = s.tolerate_errors.empty() ? !s.signal_genotypes.empty()
                                                       : s.tolerate_errors == "yes";
  if (!s.ibd.empty() && !s.match.empty()) {
    error = "--ibd and --match exclude each other; give one source of shared segments";
    return FamprepParse::Error;
  }
  return FamprepParse::Run;
}
