#include "SimSettings.h"

#include <charconv>

#include "OptionWords.h"
#include "TextFile.h"

namespace famsim {

std::string usage_text() {
  return
      "usage: famsim [options]\n"
      "Simulates one nuclear family (father, mother, children) genotyped on an SNP array,\n"
      "with inherited and de novo CNVs, and writes every input of velmora and trelvo\n"
      "plus the truth into one working directory.\n"
      "\n"
      "options (a value may also be given as --option=value):\n"
      "  --seed N           random seed (default 1); the same seed gives the same files\n"
      "  --map-seed N       draw the marker map from N instead of --seed: families of\n"
      "                     other seeds on one array (same map options)\n"
      "  --children N       number of children, 1 to 9 (default 2)\n"
      "  --chromosomes N    simulate chromosomes 1..N, N from 1 to 22 (default 22)\n"
      "  --markers N        markers per chromosome, 50 to 100000 (default 20000)\n"
      "  --spacing BASES    mean distance between markers (default 6500)\n"
      "  --cn-fraction F    share of copy-number probes cn..., 0 to 0.5 (default 0.03)\n"
      "  --cm-per-mb R      recombination rate in cM per Mb (default 1)\n"
      "  --inherited N      CNVs on founder haplotypes per chromosome (default 2)\n"
      "  --denovo N         de novo CNVs per child over the genome (default 2)\n"
      "  --min-cnv N        shortest CNV in markers (default 5)\n"
      "  --max-cnv N        longest CNV in markers (default 400)\n"
      "  --common-cnv C:FIRST-LAST:CN[:HAP]\n"
      "                     also place a CNV at markers FIRST..LAST (1-based) of chromosome C\n"
      "                     on founder haplotype HAP (1-2 father, 3-4 mother; default 1),\n"
      "                     CN 1 (lost) or 3 (doubled); repeatable. The drawn inherited CNVs\n"
      "                     keep clear of it, so families simulated with other seeds can\n"
      "                     share one CNV (a cohort's common CNVs)\n"
      "  --noise F          factor on every LRR and BAF spread, 0.1 to 5 (default 1)\n"
      "  --baf-noise F      factor on the BAF spreads alone, 0.1 to 5 (default: --noise)\n"
      "  --missing F        share of each sample's markers written as NaN, 0 to 0.5\n"
      "                     (default 0)\n"
      "  --outliers F       share of markers with wild values, 0 to 0.1 (default 0.001)\n"
      "  --offset X         per-sample LRR offset drawn from [-X, X] (default 0.05)\n"
      "  --scale X          per-sample LRR scale drawn from [1-X, 1+X] (default 0.1)\n"
      "  --noisy-member N   give member N (file-list position, 1 father, 2 mother, 3..\n"
      "                     children) extra LRR noise (default 0: none)\n"
      "  --noisy-sd X       spread of that extra noise, added to its LRR values, 0 to 5\n"
      "                     (default 0.4)\n"
      "  --family ID        family ID and prefix of the sample IDs (default FAM1)\n"
      "  --pfb-title        start the marker map with a title line\n"
      "  --vcf              also write family.vcf.gz (phased genotypes) and\n"
      "                     truth_segments.ibd.gz (true IBD segments, hap-IBD layout)\n"
      "  --vcf-chr-prefix   name the VCF's contigs chr1.. instead of 1..\n"
      "  --switch-error-mb X\n"
      "                     phase switch errors in the VCF, one per X Mb on average\n"
      "                     (default 0: none)\n"
      "  --vendor-layout    write the marker map and intensity files as array exports are:\n"
      "                     a map with a title line, X/Y/XY/MT rows and its rows shuffled;\n"
      "                     intensity files with the columns Name, Chr, Position, GType,\n"
      "                     Log R Ratio, B Allele Freq and their records shuffled (same values)\n"
      "  --out DIR          working directory to write into (default .)\n"
      "  -h, --help         this text\n"
      "\n"
      "files written into DIR:\n"
      "  configfile/Illumina.550k.pfb   marker map: Name Chr Position PFB (cn probes PFB 2)\n"
      "  samples/ID.txt                 intensity file per member: Name, BAF, LRR\n"
      "  filelist.txt                   'samples/ID.txt ID': father, mother, children\n"
      "  family.txt                     FID IID father mother sex phenotype\n"
      "  parameters.txt                 LRR means, LRR spreads, BAF spreads (3 x 5)\n"
      "  family.vcf.gz                  (--vcf) the PED genotypes of every SNP probe as a\n"
      "                                 phased VCF, plus one indel and one multi-allelic\n"
      "                                 site per chromosome\n"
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
      "noise factor.\n";
}

namespace {

struct IntOption {
  const char* name;
  int SimSettings::*field;
  int lo, hi;
};
struct RealOption {
  const char* name;
  double SimSettings::*field;
  double lo, hi;
};

const IntOption kIntOptions[] = {
    {"--children", &SimSettings::children, 1, 9},
    {"--chromosomes", &SimSettings::chromosomes, 1, 22},
    {"--markers", &SimSettings::markers, 50, 100000},
    {"--inherited", &SimSettings::inherited_per_chr, 0, 50},
    {"--denovo", &SimSettings::denovo_per_child, 0, 500},
    {"--min-cnv", &SimSettings::min_cnv_markers, 1, 100000},
    {"--max-cnv", &SimSettings::max_cnv_markers, 1, 100000},
    {"--noisy-member", &SimSettings::noisy_member, 0, 11},
};
const RealOption kRealOptions[] = {
    {"--spacing", &SimSettings::spacing, 10, 1e6},
    {"--cn-fraction", &SimSettings::cn_fraction, 0, 0.5},
    {"--cm-per-mb", &SimSettings::cm_per_mb, 0, 100},
    {"--noise", &SimSettings::noise, 0.1, 5},
    {"--baf-noise", &SimSettings::baf_noise, 0.1, 5},
    {"--missing", &SimSettings::missing_rate, 0, 0.5},
    {"--outliers", &SimSettings::outlier_rate, 0, 0.1},
    {"--offset", &SimSettings::offset, 0, 1},
    {"--scale", &SimSettings::scale, 0, 0.5},
    {"--switch-error-mb", &SimSettings::switch_error_mb, 0, 1000},
    {"--noisy-sd", &SimSettings::noisy_lrr_sd, 0, 5},
};

// A whole number in 1..hi taking all of text.
bool whole_in(const std::string& text, int hi, int& out) {
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size() && out >= 1 &&
         out <= hi;
}

// CHR:FIRST-LAST:CN[:HAP]
bool parse_placed_cnv(const std::string& value, PlacedCnv& c) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (size_t colon; (colon = value.find(':', at)) != std::string::npos; at = colon + 1)
    parts.push_back(value.substr(at, colon - at));
  parts.push_back(value.substr(at));
  if (parts.size() != 3 && parts.size() != 4) return false;
  const size_t dash = parts[1].find('-');
  if (dash == std::string::npos) return false;
  if (!whole_in(parts[0], 22, c.chr) || !whole_in(parts[1].substr(0, dash), 100000, c.first) ||
      !whole_in(parts[1].substr(dash + 1), 100000, c.last) || c.last < c.first ||
      !whole_in(parts[2], 3, c.cn) || (c.cn != 1 && c.cn != 3))
    return false;
  return parts.size() == 3 || whole_in(parts[3], 4, c.haplotype);
}

bool valid_family_id(const std::string& id) {
  if (id.empty() || id == "0") return false;
  for (char c : id)
    if (is_space(c) || c == '/' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

}  // namespace

ParseResult parse_arguments(const std::vector<std::string>& args, SimSettings& s,
                            std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    OptionWord w = split_option_word(args[i]);
    const std::string& name = w.name;
    const std::string& value = w.value;
    if (name == "-h" || name == "--help") return ParseResult::Help;
    if (name == "--pfb-title" || name == "--vendor-layout") {
      if (w.has_value) {
        error = "option " + name + " takes no value";
        return ParseResult::Error;
      }
      (name == "--pfb-title" ? s.pfb_title : s.vendor_layout) = true;
      continue;
    }
    if (name == "--vcf" || name == "--vcf-chr-prefix") {
      if (w.has_value) {
        error = "option " + name + " takes no value";
        return ParseResult::Error;
      }
      (name == "--vcf" ? s.vcf : s.vcf_chr_prefix) = true;
      continue;
    }
    auto take_value = [&]() { return take_option_value(args, i, w, error); };
    bool known = false;
    for (const auto& opt : kIntOptions) {
      if (name != opt.name) continue;
      known = true;
      if (!take_value() || !option_whole_number(w, opt.lo, opt.hi, s.*opt.field, error))
        return ParseResult::Error;
    }
    for (const auto& opt : kRealOptions) {
      if (name != opt.name) continue;
      known = true;
      if (!take_value() || !option_number(w, opt.lo, opt.hi, s.*opt.field, error))
        return ParseResult::Error;
    }
    if (known) continue;
    if (name == "--seed" || name == "--map-seed") {
      if (!take_value()) return ParseResult::Error;
      uint64_t v = 0;
      auto res = std::from_chars(value.data(), value.data() + value.size(), v);
      if (value.empty() || res.ec != std::errc() || res.ptr != value.data() + value.size()) {
        error = "option " + name + " needs a whole number from 0 to 18446744073709551615, got '" +
                value + "'";
        return ParseResult::Error;
      }
      if (name == "--seed") {
        s.seed = v;
      } else {
        s.map_seed = v;
        s.has_map_seed = true;
      }
    } else if (name == "--common-cnv") {
      if (!take_value()) return ParseResult::Error;
      PlacedCnv c;
      if (!parse_placed_cnv(value, c)) {
        error = "option --common-cnv needs CHR:FIRST-LAST:CN[:HAP] (CN 1 or 3, HAP 1 to 4), got '" +
                value + "'";
        return ParseResult::Error;
      }
      s.placed.push_back(c);
    } else if (name == "--out") {
      if (!take_value()) return ParseResult::Error;
      if (value.empty()) {
        error = "option --out needs a directory name";
        return ParseResult::Error;
      }
      s.out_dir = value;
    } else if (name == "--family") {
      if (!take_value()) return ParseResult::Error;
      if (!valid_family_id(value)) {
        error = "option --family needs an ID without blanks or '/' (and not 0), got '" +
                value + "'";
        return ParseResult::Error;
      }
      s.family_id = value;
    } else {
      error = "unknown option '" + args[i] + "' (see famsim --help)";
      return ParseResult::Error;
    }
  }
  for (const PlacedCnv& c : s.placed) {
    if (c.chr > s.chromosomes || c.last > s.markers) {
      error = "option --common-cnv: markers " + std::to_string(c.first) + "-" + std::to_string(c.last) +
              " of chromosome " + std::to_string(c.chr) + " are not among the " +
              std::to_string(s.chromosomes) + " chromosomes of " + std::to_string(s.markers) + " markers";
      return ParseResult::Error;
    }
  }
  if (s.min_cnv_markers > s.max_cnv_markers) {
    error = "--min-cnv (" + std::to_string(s.min_cnv_markers) + ") is larger than --max-cnv (" +
            std::to_string(s.max_cnv_markers) + ")";
    return ParseResult::Error;
  }
  if (s.noisy_member > s.children + 2) {
    error = "--noisy-member (" + std::to_string(s.noisy_member) + ") names no member of a family of " +
            std::to_string(s.children + 2);
    return ParseResult::Error;
  }
  return ParseResult::Run;
}

}  // namespace famsim
