#include "CalibSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "OptionWords.h"
#include "ShownText.h"
#include "TextFile.h"

namespace famcalib {

std::string usage_text() {
  return "usage: famcalib --workdir DIR --filelist FILELIST --pfb MAP --parafile PARAMS\n"
         "                [--cnv-markers MIN-MAX] [--lam LIST] [--families N] [--threads N]\n"
         "Chooses trelvo's change penalty (-lam) for your data. famcalib measures the\n"
         "family named in FILELIST with trelvo's reader and normalisation (LRR noise of the\n"
         "SNP probes, BAF spread of heterozygous markers, share of missing values) and the\n"
         "marker density of MAP, simulates families like it with famsim (a phased VCF with\n"
         "genotypes as an array calls them inside CNVs), infers their sharing as the\n"
         "pipeline does (famprep's segment finder, velmora, the second pass around the\n"
         "losses called at trelvo's default penalty), runs trelvo on them for every change\n"
         "penalty of the list, scores the calls against the simulated truth event by event\n"
         "(cnvscore's family events) and prints a table per change penalty, with the false\n"
         "de novo calls per family. The last line is 'recommended -lam X': the penalty with\n"
         "the best exact-event F1 (ties go to the larger one).\n"
         "\n"
         "required:\n"
         "  --workdir DIR        folder for the simulated families and the results\n"
         "                       (made when missing)\n"
         "  --filelist FILELIST  your family's file list: intensity file and sample ID per\n"
         "                       line, father, mother, children (paths as trelvo reads them,\n"
         "                       from the current folder)\n"
         "  --pfb MAP            your platform's marker map: Name Chr Position PFB\n"
         "  --parafile PARAMS    the parameter file you run trelvo with\n"
         "options (a value may also be given as --option=value):\n"
         "  --cnv-markers MIN-MAX  sizes of the simulated CNVs in markers, log-uniform\n"
         "                       (default 3-300)\n"
         "  --lam LIST           change penalties to try, 0.01 to 100, each once: numbers and\n"
         "                       ranges of whole numbers, comma-separated, e.g. 2-12 or\n"
         "                       3,4.5,6 (default 2-12)\n"
         "  --families N         simulated families, 1 to 100 (default 5)\n"
         "  --threads N          programs run at the same time, 1 to 64 (default 4)\n"
         "  --seed N             famsim seed of the first family (default 1)\n"
         "  --inherited N        inherited CNVs per chromosome and family (default 2)\n"
         "  --denovo N           de novo CNVs per child (default 2)\n"
         "  --bin DIR            folder of famsim, famprep, velmora, trelvo, orvane,\n"
         "                       famcnv_pipeline.sh and famcalib_plot.py (default: the\n"
         "                       folder of famcalib)\n"
         "  --trelvo-args ARGS   trelvo model options for every trelvo run, as you call with\n"
         "                       them: -PI X, -bafMax, -allstate (e.g. \"-PI 0.01 -bafMax\")\n"
         "  --python PATH        Python interpreter with matplotlib (default /usr/bin/python3)\n"
         "  -h, --help           this text\n"
         "\n"
         "written into DIR: famN/ (simulated family N with its share list, logs/ and\n"
         "cnv_calls_lamX.txt per change penalty X), calibration.tsv (the table),\n"
         "calibration.png (its plot), score_levels.tsv (per CNV size class, the confidence\n"
         "score at or above which 95 % and 99 % of the calls were true, at the recommended\n"
         "change penalty). Progress goes to stderr, the tables to stdout.\n";
}

std::string lam_text(double lam) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", lam);
  return buf;
}

namespace {

// From 0.01 to 100, and written as trelvo and the file names get it (six
// significant digits), so that two penalties never share a name.
bool valid_lam(double v) {
  double written = 0;
  return std::isfinite(v) && v >= 0.01 && v <= 100 && parse_real(lam_text(v), written) &&
         written == v;
}

// "A-B" with whole numbers A <= B; false when text is no such range.
bool parse_range(std::string_view text, int& a, int& b) {
  const size_t dash = text.find('-', 1);
  if (dash == std::string_view::npos) return false;
  return parse_int(text.substr(0, dash), a) && parse_int(text.substr(dash + 1), b);
}

}  // namespace

bool parse_lam_list(const std::string& text, std::vector<double>& lams, std::string& error) {
  lams.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string_view item(text.data() + start, comma - start);
    int a = 0, b = 0;
    double v = 0;
    if (parse_real(item, v) && valid_lam(v)) {
      lams.push_back(v);
    } else if (parse_range(item, a, b) && a <= b && valid_lam(a) && valid_lam(b)) {
      for (int x = a; x <= b; ++x) lams.push_back(x);
    } else {
      error = "option --lam: '" + shown_word(item) +
              "' is neither a change penalty from 0.01 to 100 (at most six significant digits) "
              "nor a range A-B of them";
      return false;
    }
    start = comma + 1;
  }
  std::sort(lams.begin(), lams.end());
  const auto twice = std::adjacent_find(lams.begin(), lams.end());
  if (twice != lams.end()) {
    error = "option --lam: the change penalty " + lam_text(*twice) +
            " is named twice; name each once";
    return false;
  }
  return true;
}

bool parse_trelvo_options(const std::string& text, std::vector<std::string>& options,
                          std::string& error) {
  options.clear();
  std::vector<std::string_view> words;
  split_words(text, words);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (w == "-bafMax" || w == "-allstate") {
      options.emplace_back(w);
      continue;
    }
    double pi = 0;
    if (w == "-PI" && i + 1 < words.size() && parse_real(words[i + 1], pi) && pi >= 0 && pi <= 1) {
      options.emplace_back(w);
      options.emplace_back(words[++i]);
      continue;
    }
    error = "option --trelvo-args: '" + std::string(w) +
            (w == "-PI" ? "' needs a number from 0 to 1 after it"
                        : "' is not one of the model options -PI X, -bafMax, -allstate");
    return false;
  }
  return true;
}

namespace {

struct IntOption {
  const char* name;
  int CalibSettings::*field;
  int lo, hi;
};
const IntOption kIntOptions[] = {
    {"--families", &CalibSettings::families, 1, 100},
    {"--threads", &CalibSettings::threads, 1, 64},
    {"--inherited", &CalibSettings::inherited_per_chr, 0, 50},
    {"--denovo", &CalibSettings::denovo_per_child, 0, 500},
};

struct PathOption {
  const char* name;
  std::string CalibSettings::*field;
};
const PathOption kPathOptions[] = {
    {"--workdir", &CalibSettings::workdir}, {"--filelist", &CalibSettings::filelist},
    {"--pfb", &CalibSettings::pfb},         {"--parafile", &CalibSettings::parafile},
    {"--bin", &CalibSettings::bin_dir},     {"--python", &CalibSettings::python},
};

}  // namespace

ParseResult parse_arguments(const std::vector<std::string>& args, CalibSettings& s,
                            std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    OptionWord w = split_option_word(args[i]);
    const std::string& name = w.name;
    const std::string& value = w.value;
    if (name == "-h" || name == "--help") return ParseResult::Help;
    auto take_value = [&]() { return take_option_value(args, i, w, error); };
    bool known = false;
    for (const IntOption& opt : kIntOptions) {
      if (name != opt.name) continue;
      known = true;
      if (!take_value() || !option_whole_number(w, opt.lo, opt.hi, s.*opt.field, error))
        return ParseResult::Error;
    }
    for (const PathOption& opt : kPathOptions) {
      if (name != opt.name) continue;
      known = true;
      if (!take_value()) return ParseResult::Error;
      if (value.empty()) {
        error = "option " + name + " needs a path";
        return ParseResult::Error;
      }
      s.*opt.field = value;
    }
    if (known) continue;
    if (name == "--lam") {
      if (!take_value() || !parse_lam_list(value, s.lams, error)) return ParseResult::Error;
    } else if (name == "--trelvo-args") {
      if (!take_value() || !parse_trelvo_options(value, s.trelvo_options, error))
        return ParseResult::Error;
    } else if (name == "--cnv-markers") {
      if (!take_value()) return ParseResult::Error;
      int a = 0, b = 0;
      if (!parse_range(value, a, b) || a < 1 || a > b || b > 100000) {
        error =
            "option --cnv-markers needs MIN-MAX, whole numbers with 1 <= MIN <= MAX <= "
            "100000, got '" +
            value + "'";
        return ParseResult::Error;
      }
      s.min_cnv_markers = a;
      s.max_cnv_markers = b;
    } else if (name == "--seed") {
      if (!take_value()) return ParseResult::Error;
      uint64_t v = 0;
      const auto res = std::from_chars(value.data(), value.data() + value.size(), v);
      // The families take the seeds seed .. seed + families - 1.
      if (value.empty() || res.ec != std::errc() || res.ptr != value.data() + value.size() ||
          v > UINT64_MAX - 100) {
        error = "option --seed needs a whole number from 0 to 18446744073709551515, got '" + value +
                "'";
        return ParseResult::Error;
      }
      s.seed = v;
    } else {
      error = "unknown option '" + args[i] + "' (see famcalib --help)";
      return ParseResult::Error;
    }
  }
  for (const PathOption& opt : kPathOptions) {
    if (opt.field == &CalibSettings::bin_dir || opt.field == &CalibSettings::python) continue;
    if ((s.*opt.field).empty()) {
      error = std::string("missing ") + opt.name + " (see famcalib --help)";
      return ParseResult::Error;
    }
  }
  return ParseResult::Run;
}

}  // namespace famcalib
