// trelvo's run settings: the command line read into one record, the checks
// and clamps applied to it, and the texts that report it.
#ifndef TRELVO_TRELVO_SETTINGS_H
#define TRELVO_TRELVO_SETTINGS_H

#include <string>
#include <vector>

struct TrelvoSettings {
  // Which options were given.
  bool PLATFORM = false;
  bool SHARE_LIST = false;
  bool FILE_LIST = false;
  bool PARA_FILE = false;
  bool OUT_FILE = false;
  bool CALL_CNV = true;
  bool NO_NORMALIZATION = false;
  bool CHRID = false;
  bool BAFMAX = false;
  bool ALLSTATE = false;
  bool PI_FG = false;
  bool LAM_FG = false;
  bool SUBJECT_STA = false;
  bool SUBJECT_END = false;
  bool PFB = false;        // -pfb: the marker map named instead of the platform's
  bool ALL_NAMES = false;  // -allnames: markers of every name are used
  bool HELP = false;       // -h, --help
  bool VERSION = false;    // --version
  bool THREADS = false;
  bool SPREAD_GATE = false;  // -spreadgate: members judged by their SNP-probe LRR spread
  bool MAX_LRR_SD = false;
  bool MAX_BAF_DRIFT = false;
  bool MAX_WF = false;
  bool REFINE = false;  // -refine: share-row boundaries inside these stretches are decoded
  bool GC_MODEL = false;  // -gcmodel: LRR adjusted for the GC content around each marker
  bool ACCEPT_IDS = false;  // -acceptids: a signal file titled with another sample ID is read
  bool RELABEL = false;     // -relabel: share-row labels tried again around the calls
  bool SEX = false;         // -sex: the members' sex from a PLINK .fam
  bool PAR = false;         // -par: the pseudo-autosomal regions of X
  bool ACCEPT_SEX = false;  // -acceptsex: X called with the sex its signal shows

  // Their values.
  int Platform = 0;
  int nonormal = 0;  // recorded only: every sample is normalised
  int StartSubject = 0;
  int EndSubject = 0;
  std::string share_path;
  std::string filelist_path;
  std::string para_path;
  std::string out_path;
  int chromosome = 0;  // 0: all chromosomes
  int baf_max = 0;
  int all_states = 0;
  double PI = 0.001;
  double lam = 8;
  int threads = 1;  // 0: all cores
  // Limits beyond which the members file marks a member's quality figures.
  double max_lrr_sd = 0.3;
  double max_baf_drift = 0.01;
  double max_wf = 0.05;
  std::string map_path;
  std::string pfb_path;
  std::string refine_path;
  std::string gc_model_path;
  std::string sex_path;
  std::string par_spec;  // a build, "none" or a BED; default_par_build() when not given

  // The program path followed by every option word (values left out).
  std::string command;
  // Number of words after the program path.
  int argument_count = 0;
  // An option that takes a value but was the last word; empty when none.
  std::string option_without_value;
  // One line each (without a line break) for every unknown word, every word
  // longer than the option word it matched and every value that is not a
  // number; the command line still runs as the design reads it.
  std::vector<std::string> warnings;
};

// Reads argv into settings (options matched by prefix, first match wins).
// Returns true when the command line can run: every required option given
// and no option left without its value. "-h", "--help" and "--version" set
// HELP and VERSION whatever else is given.
bool parse_trelvo_command(int argc, const char* const* argv, TrelvoSettings& settings);

// The defaults and clamps applied once the command line is accepted: output
// path, marker map of the platform, chromosome, subject range, flags, PI,
// lam, threads (1 when not given or negative) and the quality limits.
void complete_trelvo_settings(TrelvoSettings& settings);

// "\nBad Command: ..." followed by two line breaks.
std::string rejection_text(const TrelvoSettings& settings);
std::string usage_text(const std::string& program);
// The -h / --help text: every option with its default.
std::string help_text();
// The platform line with its line break, or empty for an unknown platform;
// with -pfb, the line naming the marker map.
std::string platform_line(const TrelvoSettings& settings);
// "\nCalling CNV on ..." with its line break.
std::string chromosome_line(const TrelvoSettings& settings);
// The settings line: a line break, then the settings separated by blanks.
std::string settings_line(const TrelvoSettings& settings);

#endif
