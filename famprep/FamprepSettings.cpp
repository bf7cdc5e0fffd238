#include "FamprepSettings.h"


#include "OptionWords.h"
#include "TextFile.h"

std::string famprep_usage() {
  return "usage: famprep --vcf PHASED.vcf|.vcf.gz|.bcf --fam FAMILY.fam --out DIR "
         "[--ibd SEGMENTS.ibd[.gz] | --match FILE.match] [--chromosomes LIST]\n"
         "Turns one family's phased genotypes (and, if given, the shared segments of an\n"
         "IBD tool) into velmora's inputs, one set per chromosome.\n"
         "\n"
         "options:\n"
         "  --vcf FILE          phased genotypes (VCF, bgzipped VCF or BCF); biallelic SNPs\n"
         "                      of chromosomes 1-22 (contig 1 or chr1) are kept\n"
         "  --fam FILE          PLINK .fam file: family, individual, father, mother, sex,\n"
         "                      phenotype; every member must be a sample of the VCF\n"
         "  --family ID         the family to take from a .fam file of several families\n"
         "  --out DIR           working directory to write into (created if needed)\n"
         "  --ibd FILE          hap-IBD or Refined IBD segments (.ibd or .ibd.gz)\n"
         "  --match FILE        GERMLINE MATCH file (genotype mode or -haploid)\n"
         "                      without --ibd or --match the built-in finder finds the\n"
         "                      shared segments\n"
         "  --chromosomes LIST  chromosomes to convert, e.g. 1,2,3 or 1-22 (default 1-22)\n"
         "  --max-unphased F    stop when a member has a larger share of unphased\n"
         "                      heterozygous genotypes (default 0.005); below it, warn\n"
         "built-in finder (lengths in cM at 1 cM per Mb):\n"
         "  --min-markers N     shortest shared stretch of a pair, in SNPs (default 100)\n"
         "  --min-cm X          shortest shared stretch of a pair, in cM (default 1)\n"
         "  --seed-markers N    shortest identical stretch of one haplotype pair (default 20)\n"
         "  --flank N           identical SNPs needed on each side of a mismatch that is\n"
         "                      bridged as an error (default 16)\n"
         "  --hom-run N         homozygous SNPs in a row (a deletion's mark) that are left\n"
         "                      out of a member's comparisons (default 0: none)\n"
         "the family's own CNVs (a second pass after a first calling):\n"
         "  --exclude BED       stretches (e.g. the CNVs of every member) whose genotypes the\n"
         "                      finder leaves out; a pair's shared stretches on both sides\n"
         "                      of such a gap become one (also those of --ibd and --match)\n"
         "  --exclude-flank N   SNPs added on each side of every such stretch (default 10)\n"
         "  -h, --help          this text\n"
         "\n"
         "files written into DIR, per chromosome C (the number, without prefix):\n"
         "  chrC.map    PLINK map: chromosome, marker ID (C:POS where the VCF ID is .), 0, "
         "position\n"
         "  chrC.ped    one line per member in .fam order, phased alleles as REF/ALT letters,\n"
         "              first allele of a pair from the first haplotype; missing genotype 0 0\n"
         "  chrC.match  GERMLINE MATCH layout, one line per stretch over which two members\n"
         "              share at least one haplotype\n"
         "and family.txt, the .fam lines of the family. The files appear only when the run\n"
         "succeeds. The chromosomes written are printed on standard output.\n";
}

namespace {

struct IntOption {
  const char* name;
  int FinderSettings::*field;
  int lo, hi;
};
const IntOption kIntOptions[] = {
    {"--min-markers", &FinderSettings::min_markers, 1, 10000000},
    {"--seed-markers", &FinderSettings::seed_markers, 1, 10000000},
    {"--flank", &FinderSettings::flank, 1, 1000000},
    {"--hom-run", &FinderSettings::hom_run, 0, 10000000},
};

}  // namespace

bool parse_chromosome_list(const std::string& text, std::array<bool, 23>& out) {
  out.fill(false);
  std::string item;
  bool any = false;
  auto take = [&]() -> bool {
    if (item.empty()) return true;
    const size_t dash = item.find('-');
    int lo = 0, hi = 0;
    bool ok = dash == std::string::npos
                  ? parse_int(item, lo) && (hi = lo, true)
                  : parse_int(item.substr(0, dash), lo) && parse_int(item.substr(dash + 1), hi);
    if (!ok || lo < 1 || hi > 22 || lo > hi) return false;
    for (int c = lo; c <= hi; ++c) out[c] = true;
    any = true;
    item.clear();
    return true;
  };
  for (char c : text) {
    if (c == ',' || is_space(c)) {
      if (!take()) return false;
    } else {
      item += c;
    }
  }
  return take() && any;
}

FamprepParse parse_famprep_arguments(const std::vector<std::string>& args, FamprepSettings& s,
                                     std::string& error) {
  s.chromosomes.fill(true);
  s.chromosomes[0] = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    OptionWord w = split_option_word(arg);
    const std::string& name = w.name;
    const std::string& value = w.value;
    if (name == "-h" || name == "--help") return FamprepParse::Help;
    if (!take_option_value(args, i, w, error)) {
      if (name.rfind("--", 0) != 0) error = "unexpected argument '" + name + "' (see famprep --help)";
      return FamprepParse::Error;
    }
    std::string* text = nullptr;
    if (name == "--vcf")
      text = &s.vcf;
    else if (name == "--fam")
      text = &s.fam;
    else if (name == "--out")
      text = &s.out_dir;
    else if (name == "--ibd")
      text = &s.ibd;
    else if (name == "--match")
      text = &s.match;
    else if (name == "--family")
      text = &s.family;
    else if (name == "--exclude")
      text = &s.exclude;
    if (text) {
      if (value.empty()) {
        error = "option " + name + " needs a non-empty value";
        return FamprepParse::Error;
      }
      *text = value;
      continue;
    }
    if (name == "--chromosomes") {
      if (!parse_chromosome_list(value, s.chromosomes)) {
        error = "option --chromosomes needs chromosomes 1 to 22, e.g. 1,2,3 or 1-22, got '" +
                value + "'";
        return FamprepParse::Error;
      }
      continue;
    }
    if (name == "--max-unphased" || name == "--min-cm") {
      const double hi = name == "--max-unphased" ? 1 : 1000;
      if (!option_number(w, 0, hi, name == "--max-unphased" ? s.max_unphased : s.finder.min_cm, error))
        return FamprepParse::Error;
      continue;
    }
    if (name == "--exclude-flank") {
      if (!option_whole_number(w, 0, 100000, s.exclude_flank, error)) return FamprepParse::Error;
      continue;
    }
    bool known = false;
    for (const IntOption& o : kIntOptions) {
      if (name != o.name) continue;
      known = true;
      if (!option_whole_number(w, o.lo, o.hi, s.finder.*o.field, error)) return FamprepParse::Error;
    }
    if (!known) {
      error = "unknown option '" + arg + "' (see famprep --help)";
      return FamprepParse::Error;
    }
  }
  if (s.vcf.empty() || s.fam.empty() || s.out_dir.empty()) {
    error = std::string("--vcf, --fam and --out are required (missing:") +
            (s.vcf.empty() ? " --vcf" : "") + (s.fam.empty() ? " --fam" : "") +
            (s.out_dir.empty() ? " --out" : "") + ")";
    return FamprepParse::Error;
  }
  if (!s.ibd.empty() && !s.match.empty()) {
    error = "--ibd and --match exclude each other; give one source of shared segments";
    return FamprepParse::Error;
  }
  return FamprepParse::Run;
}
