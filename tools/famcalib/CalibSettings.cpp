/*
 * Describes famcalib's command line as a table of options tied to the fields of one CalibSettings,
 * and reads the values that need more than a plain range check. parse_arguments builds the table
 * and runs the arguments through it; custom options call back into the readers here, which store
 * what they accept. usage_text builds the same table over fresh settings, so help and parsing
 * share one description.
 */
#include "CalibSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "ShownText.h"
#include "TextFile.h"

namespace famcalib {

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
  // The round trip through lam_text must give back the same double: 4.5 does, while 1.2345678 is
  // written as 1.23457, reads back as another number and is refused.
  return std::isfinite(v) && v >= 0.01 && v <= 100 && parse_real(lam_text(v), written) &&
         written == v;
}

// "A-B" with whole numbers A <= B; false when text is no such range.
bool parse_range(std::string_view text, int& a, int& b) {
  // The search starts at the second character so that a leading minus stays with the first number:
  // "-3-5" splits into "-3" and "5". Whether A is at most B is checked by the callers.
  const size_t dash = text.find('-', 1);
  if (dash == std::string_view::npos) return false;
  return parse_int(text.substr(0, dash), a) && parse_int(text.substr(dash + 1), b);
}

}  // namespace

bool parse_lam_list(const std::string& text, std::vector<double>& lams, std::string& error) {
  lams.clear();
  size_t start = 0;
  // With <= an empty text, or the end after a last comma, still goes through the loop as an empty
  // item: "3," has size 2 and start becomes 2. After a normal last item start is size + 1 and the
  // loop ends.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string_view item(text.data() + start, comma - start);
    int a = 0, b = 0;
    double v = 0;
    if (parse_real(item, v) && valid_lam(v)) {
      lams.push_back(v);
    } else if (parse_range(item, a, b) && a <= b && valid_lam(a) && valid_lam(b)) {
      // Checking the two ends is enough, as whole numbers between them are also within 0.01 to 100
      // and have at most three digits. "2-4" adds 2, 3 and 4.
      for (int x = a; x <= b; ++x) lams.push_back(x);
    } else {
      error = "'" + shown_word(item) +
              "' is neither a change penalty from 0.01 to 100 (at most six significant digits) "
              "nor a range A-B of them";
      // A refused list leaves lams with the items read before the bad one, so callers must go by
      // the return value.
      return false;
    }
    start = comma + 1;
  }
  // Sorting brings equal penalties together, which adjacent_find depends on: "2-5,4" becomes 2, 3,
  // 4, 4, 5 and is refused for the 4. Equal penalties would lead to the same calls file name.
  std::sort(lams.begin(), lams.end());
  const auto twice = std::adjacent_find(lams.begin(), lams.end());
  if (twice != lams.end()) {
    error = "the change penalty " + lam_text(*twice) +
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
    // When -PI is the last word or its value is outside 0 to 1, control falls through to the error
    // below.
    if (w == "-PI" && i + 1 < words.size() && parse_real(words[i + 1], pi) && pi >= 0 && pi <= 1) {
      options.emplace_back(w);
      // The value is passed on as typed, and the increment keeps the loop from reading it as an
      // option: "-PI 0.01 -bafMax" gives three entries.
      options.emplace_back(words[++i]);
      continue;
    }
    error = "'" + shown_word(w) +
            (w == "-PI" ? "' needs a number from 0 to 1 after it"
                        : "' is not one of the model options -PI X, -bafMax, -allstate");
    return false;
  }
  return true;
}

namespace {

bool read_cnv_markers(const std::string& value, CalibSettings& s) {
  int a = 0, b = 0;
  // Both bounds are checked before s is touched, so a refused value leaves the earlier sizes in
  // place.
  if (!parse_range(value, a, b) || a < 1 || a > b || b > 100000) return false;
  s.min_cnv_markers = a;
  s.max_cnv_markers = b;
  return true;
}

// The families take the seeds seed .. seed + families - 1.
bool read_seed(const std::string& value, uint64_t& seed) {
  uint64_t v = 0;
  const auto res = std::from_chars(value.data(), value.data() + value.size(), v);
  // from_chars stops at the first character that is no digit, so the end pointer must reach the
  // end of the value, or "12x" would pass as 12. The margin of 100 keeps the seeds from wrapping:
  // with 100 families the highest one used is 18446744073709551515 + 99.
  if (value.empty() || res.ec != std::errc() || res.ptr != value.data() + value.size() ||
      v > UINT64_MAX - 100)
    return false;
  seed = v;
  return true;
}

}  // namespace

// The table holds pointers and references into s, so s must outlive it. The defaults shown for the
// CNV sizes and the seed are taken from s as it stands here, before parsing changes it.
OptionTable calib_options(CalibSettings& s) {
  OptionTable t("famcalib");
  t.set_help_column(23);
  t.text("usage: famcalib --workdir DIR --filelist FILELIST --pfb MAP --parafile PARAMS\n"
         "                [--gcmodel FILE] [--cnv-markers MIN-MAX] [--lam LIST] [--families N]\n"
         "                [--threads N]\n"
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
         "the best exact-event F1 (ties go to the larger one). With --gcmodel your LRR is\n"
         "adjusted for GC as trelvo adjusts it before the noise is measured, the waves are\n"
         "measured (trelvo's WF, before and after the adjustment) and simulated (famsim\n"
         "--gc-waves: the WF the adjustment removes, sqrt(WF^2 - WF_adjusted^2), over 0.15,\n"
         "the WF of famsim's waves per unit; the members' mean), and every trelvo run on the\n"
         "simulated families, the pipeline's too, gets the GC model famsim wrote for them.\n"
         "\n"
         "options (a value may also be given as --option=value):\n");
  t.text_option("--workdir", "DIR", &s.workdir,
                "folder for the simulated families and the results (made when missing)")
      .required().non_empty("a path");
  t.text_option("--filelist", "FILELIST", &s.filelist,
                "your family's file list: intensity file and sample ID per line, father, "
                "mother, children (paths as trelvo reads them, from the current folder)")
      .required().non_empty("a path");
  t.text_option("--pfb", "MAP", &s.pfb, "your platform's marker map: Name Chr Position PFB")
      .required().non_empty("a path");
  t.text_option("--parafile", "PARAMS", &s.parafile, "the parameter file you run trelvo with")
      .required().non_empty("a path");
  t.text_option("--gcmodel", "FILE", &s.gcmodel,
                "your GC model for your markers, as trelvo -gcmodel takes it: your family is "
                "measured with its LRR adjusted as trelvo adjusts it, the simulated families "
                "get GC waves as strong as yours (WF before adjustment) and their trelvo runs "
                "the model famsim writes for them")
      .non_empty("a path");
  t.custom("--cnv-markers", "MIN-MAX", "MIN-MAX, whole numbers with 1 <= MIN <= MAX <= 100000",
           [&s](const std::string& v) { return read_cnv_markers(v, s); },
           "sizes of the simulated CNVs in markers, log-uniform")
      .default_text(std::to_string(s.min_cnv_markers) + "-" + std::to_string(s.max_cnv_markers));
  // parse_lam_list words its own reason, so no description of the expected form is passed, unlike
  // --cnv-markers. The default shown is fixed text and must be kept in step with the initial lams
  // in CalibSettings.
  t.custom("--lam", "LIST",
           [&s](const std::string& v, std::string& reason) {
             return parse_lam_list(v, s.lams, reason);
           },
           "change penalties to try, 0.01 to 100, each once: numbers and ranges of whole "
           "numbers, comma-separated, e.g. 2-12 or 3,4.5,6")
      .default_text("2-12");
  // The upper limit of 100 is tied to read_seed, whose margin covers that many consecutive seeds.
  t.whole("--families", "N", &s.families, 1, 100, "simulated families");
  t.whole("--threads", "N", &s.threads, 1, 64, "programs run at the same time");
  t.custom("--seed", "N", "a whole number from 0 to 18446744073709551515",
           [&s](const std::string& v) { return read_seed(v, s.seed); },
           "famsim seed of the first family")
      .default_text(std::to_string(s.seed));
  t.whole("--inherited", "N", &s.inherited_per_chr, 0, 50,
          "inherited CNVs per chromosome and family");
  t.whole("--denovo", "N", &s.denovo_per_child, 0, 500, "de novo CNVs per child");
  // bin_dir stays empty when neither the option nor the caller sets it; find_programs then uses
  // the running program's folder.
  t.text_option("--bin", "DIR", &s.bin_dir,
                "folder of famsim, famprep, velmora, trelvo, orvane, famcnv_pipeline.sh and "
                "famcalib_plot.py")
      .non_empty("a path")
      .default_text("the folder of famcalib");
  t.custom("--trelvo-args", "ARGS",
           [&s](const std::string& v, std::string& reason) {
             return parse_trelvo_options(v, s.trelvo_options, reason);
           },
           "trelvo model options for every trelvo run, as you call with them: -PI X, "
           "-bafMax, -allstate (e.g. \"-PI 0.01 -bafMax\")");
  t.text_option("--python", "PATH", &s.python, "Python interpreter with matplotlib")
      .non_empty("a path");
  t.help_and_version();
  t.text("\n"
         "written into DIR: famN/ (simulated family N with its share list, logs/ and\n"
         "cnv_calls_lamX.txt per change penalty X), calibration.tsv (the table),\n"
         "calibration.png (its plot), score_levels.tsv (per CNV size class, the confidence\n"
         "score at or above which 95 % and 99 % of the calls were true, at the recommended\n"
         "change penalty). Progress goes to stderr, the tables to stdout.\n");
  return t;
}

std::string usage_text() {
  CalibSettings defaults;
  return calib_options(defaults).help();
}

ParseResult parse_arguments(const std::vector<std::string>& args, CalibSettings& s,
                            std::string& error) {
  return calib_options(s).parse(args, error);
}

}  // namespace famcalib
