/*
 * Turns the command line into a TrelvoSettings and writes the texts that report it.
 * parse_trelvo_command looks words up in kOptions and stores their values through apply, setting a
 * flag beside each value so that a given option can be told from an absent one.
 * complete_trelvo_settings must run next: it reads those flags to fill in defaults and to replace
 * values out of range. chromosome_line and settings_line print the completed values, so they
 * belong after it, while rejection_text and usage_text serve a command that parsing turned down.
 */
#include "Trelvo_Settings.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "ChromosomeX.h"
#include "TextFile.h"

namespace {

// A new option needs a constant here, a row in kOptions and a case in apply. The switch in apply
// has no default, so a compiler that checks switches over enums can point out a forgotten case.
enum class Option {
  Platform, Share, FileList, ParaFile, OutFile, CallCnv, NoNormal,
  ChrId, BafMax, AllState, Pi, Lam, Start, End, Pfb, AllNames, Threads,
  SpreadGate, MaxLrrSd, MaxBafDrift, MaxWf, Refine, GcModel, AcceptIds, Relabel, Sex, Par,
  AcceptSex, None
};

// Says whether an option consumes the next word and how that word is checked: Integer and Real go
// through number_warning, Path is stored as typed, and None leaves the next word to be read as an
// option.
enum class Value { None, Path, Integer, Real };

// One row of the option table. The word is compared as a prefix and with case, so -PI and -pi are
// different words.
struct OptionWord {
  const char* word;
  Option option;
  Value value;
};

// In matching order: the first option word that begins the argument wins.
const OptionWord kOptions[] = {
    {"-platform", Option::Platform, Value::Integer}, {"-share", Option::Share, Value::Path},
    {"-filelist", Option::FileList, Value::Path},    {"-parafile", Option::ParaFile, Value::Path},
    {"-outfile", Option::OutFile, Value::Path},      {"-callcnv", Option::CallCnv, Value::None},
    {"-NOnormal", Option::NoNormal, Value::None},    {"-chrid", Option::ChrId, Value::Integer},
    {"-bafMax", Option::BafMax, Value::None},        {"-allstate", Option::AllState, Value::None},
    {"-PI", Option::Pi, Value::Real},                {"-lam", Option::Lam, Value::Real},
    {"-sta", Option::Start, Value::Integer},         {"-end", Option::End, Value::Integer},
    {"-pfb", Option::Pfb, Value::Path},              {"-allnames", Option::AllNames, Value::None},
    {"-threads", Option::Threads, Value::Integer},
    {"-spreadgate", Option::SpreadGate, Value::None},
    {"-maxlrrsd", Option::MaxLrrSd, Value::Real},
    {"-maxbafdrift", Option::MaxBafDrift, Value::Real},
    {"-maxwf", Option::MaxWf, Value::Real},
    {"-refine", Option::Refine, Value::Path},
    {"-gcmodel", Option::GcModel, Value::Path},
    {"-acceptids", Option::AcceptIds, Value::None},
    {"-relabel", Option::Relabel, Value::None},
    {"-sex", Option::Sex, Value::Path},
    {"-par", Option::Par, Value::Path},
    {"-acceptsex", Option::AcceptSex, Value::None},
};

// The warning for a value that atoi or atof reads only in part, or not at
// all; empty when the whole word is a number.
std::string number_warning(const char* option, Value kind, const char* value) {
  // Leading blanks are taken off before the strict parse, so a value such as " 8" is judged by its
  // digits alone and the blank by itself brings no warning.
  std::string_view word(value);
  while (!word.empty() && is_space(word.front())) word.remove_prefix(1);
  std::string read_as;
  if (kind == Value::Integer) {
    int v;
    if (parse_int(word, v)) return std::string();
    // The number shown comes from word_to_int, the function apply stores integers with, so the
    // warning and the setting agree. The real branch does the same with word_to_real.
    read_as = std::to_string(word_to_int(value));
  } else {
    double v;
    if (parse_real(word, v)) return std::string();
    char text[64];
    // %g prints at most six significant digits, so a long value may appear rounded in the warning
    // while the setting keeps its full precision.
    std::snprintf(text, sizeof text, "%g", word_to_real(value));
    read_as = text;
  }
  return std::string("Warning: the value \"") + value + "\" of " + option + " is not " +
         (kind == Value::Integer ? "a whole number" : "a number") + "; it is read as " + read_as + ".";
}

// Returns a pointer into the constant table, or null when no option word begins the argument. The
// order of the rows matters: -parafile also begins with -par, so its row must stay ahead of the
// -par row, or the parameter file would be stored as the regions of X. A new word that extends an
// existing one needs the same care.
const OptionWord* match_option(const char* word) {
  for (const OptionWord& o : kOptions)
    if (std::strncmp(word, o.word, std::strlen(o.word)) == 0) return &o;
  return nullptr;
}

// Stores one option. value is null for options of kind Value::None, so their cases must not read
// it; the other cases can count on a word. An option given twice simply overwrites itself, so the
// last value wins. Ranges are not looked at here but in complete_trelvo_settings.
void apply(TrelvoSettings& s, Option option, const char* value) {
  switch (option) {
    case Option::Platform: s.PLATFORM = true; s.Platform = word_to_int(value); break;
    case Option::Share: s.SHARE_LIST = true; s.share_path = value; break;
    case Option::FileList: s.FILE_LIST = true; s.filelist_path = value; break;
    case Option::ParaFile: s.PARA_FILE = true; s.para_path = value; break;
    case Option::OutFile: s.OUT_FILE = true; s.out_path = value; break;
    case Option::CallCnv: s.CALL_CNV = true; break;
    case Option::NoNormal: s.NO_NORMALIZATION = true; s.nonormal = 1; break;
    case Option::ChrId: s.CHRID = true; s.chromosome = word_to_int(value); break;
    case Option::BafMax: s.BAFMAX = true; break;
    case Option::AllState: s.ALLSTATE = true; break;
    case Option::Pi: s.PI_FG = true; s.PI = word_to_real(value); break;
    case Option::Lam: s.LAM_FG = true; s.lam = word_to_real(value); break;
    case Option::Start: s.SUBJECT_STA = true; s.StartSubject = word_to_int(value); break;
    case Option::End: s.SUBJECT_END = true; s.EndSubject = word_to_int(value); break;
    case Option::Pfb: s.PFB = true; s.pfb_path = value; break;
    case Option::AllNames: s.ALL_NAMES = true; break;
    case Option::Threads: s.THREADS = true; s.threads = word_to_int(value); break;
    case Option::SpreadGate: s.SPREAD_GATE = true; break;
    case Option::MaxLrrSd: s.MAX_LRR_SD = true; s.max_lrr_sd = word_to_real(value); break;
    case Option::MaxBafDrift: s.MAX_BAF_DRIFT = true; s.max_baf_drift = word_to_real(value); break;
    case Option::MaxWf: s.MAX_WF = true; s.max_wf = word_to_real(value); break;
    case Option::Refine: s.REFINE = true; s.refine_path = value; break;
    case Option::GcModel: s.GC_MODEL = true; s.gc_model_path = value; break;
    case Option::AcceptIds: s.ACCEPT_IDS = true; break;
    case Option::Relabel: s.RELABEL = true; break;
    case Option::Sex: s.SEX = true; s.sex_path = value; break;
    case Option::Par: s.PAR = true; s.par_spec = value; break;
    case Option::AcceptSex: s.ACCEPT_SEX = true; break;
    case Option::None: break;
  }
}

std::string real_text(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace

// Reads the words from left to right and returns whether the run can start. Unknown words only add
// a warning, so they do not make the command fail; a missing required option or a missing value
// does. The caller prints the warnings and decides what to do about help and version requests,
// which are recorded here and do not stop the reading.
bool parse_trelvo_command(int argc, const char* const* argv, TrelvoSettings& s) {
  // Starts from the defaults of the struct, so nothing set by an earlier parse into the same
  // object is carried over.
  s = TrelvoSettings();
  s.command = argc > 0 ? argv[0] : "";
  // The program name is not counted: argc 5 gives 4 arguments, and argc 0 gives 0 rather than -1.
  s.argument_count = argc > 0 ? argc - 1 : 0;
  for (int i = 1; i < argc; ++i) {
    s.command += ' ';
    s.command += argv[i];
    // Compared whole and before the table lookup, so these words are not reported as unknown
    // options. They count only where an option word is expected: directly after -share, for
    // example, -h is taken as the path.
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      s.HELP = true;
      continue;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      s.VERSION = true;
      continue;
    }
    const OptionWord* o = match_option(argv[i]);
    if (!o) {
      s.warnings.push_back(std::string("Warning: \"") + argv[i] + "\" is not an option of trelvo; it is ignored.");
      continue;
    }
    // Option words are matched by their beginning, so a word with more
    // characters still counts; a misspelt option should not pass unseen.
    if (std::strlen(argv[i]) > std::strlen(o->word))
      s.warnings.push_back(std::string("Warning: \"") + argv[i] + "\" is read as " + o->word +
                           " (option words are matched by their beginning).");
    // A null value goes with options that take none, and the loop moves on without consuming the
    // word after them.
    if (o->value == Value::None) {
      apply(s, o->option, nullptr);
      continue;
    }
    // Only the last word of the command can get here. Its name is kept for the caller's message,
    // and a name that is not empty also makes the return value false.
    if (i + 1 >= argc) {
      s.option_without_value = argv[i];
      break;
    }
    // The next word is taken as the value whatever it looks like, even with a leading dash. This
    // lets negative numbers through, but it also means that an option whose value was forgotten
    // swallows the option after it.
    ++i;
    if (o->value == Value::Integer || o->value == Value::Real) {
      // After the step above, argv[i - 1] is the option as the user typed it, so the warning
      // quotes that spelling and not the table's word.
      const std::string warning = number_warning(argv[i - 1], o->value, argv[i]);
      if (!warning.empty()) s.warnings.push_back(warning);
    }
    apply(s, o->option, argv[i]);
  }
  // The flags are tested, not the paths: -outfile followed by an empty word still counts as given,
  // and complete_trelvo_settings then names the output TEMP.
  return s.CALL_CNV && s.SHARE_LIST && s.FILE_LIST && s.OUT_FILE && s.option_without_value.empty();
}

// Makes the settings usable after a successful parse. A value outside its range falls back to the
// default without a message: -lam 150 becomes 8, while -lam 0 and -lam 100 are kept because both
// ends belong to the range.
void complete_trelvo_settings(TrelvoSettings& s) {
  if (s.out_path.empty()) s.out_path = "TEMP";

  // No -platform and -platform 0 choose the same map. A number outside 0 to 2 leaves the path
  // empty, and then only -pfb can supply one.
  if (!s.PLATFORM || s.Platform == 0) s.map_path = "./configfile/Illumina.550k.pfb";
  else if (s.Platform == 1) s.map_path = "./configfile/Illumina.610k.pfb";
  else if (s.Platform == 2) s.map_path = "./configfile/Illumina.660k.pfb";
  else s.map_path.clear();
  // Comes after the platform choice so that -pfb wins whichever platform was named.
  if (s.PFB) s.map_path = s.pfb_path;

  // Zero stands for all chromosomes, and it is also where a number outside 1 to 23 ends up: -chrid
  // 24 calls all of them.
  if (!s.CHRID || s.chromosome > 23 || s.chromosome < 1) s.chromosome = 0;
  // The first and last record get defaults only when their options are absent; given numbers pass
  // on unchanged.
  if (!s.SUBJECT_STA) s.StartSubject = 1;
  if (!s.SUBJECT_END) s.EndSubject = 1000000;
  s.baf_max = s.BAFMAX ? 1 : 0;
  s.all_states = s.ALLSTATE ? 1 : 0;
  // Written as negations so that a value that is not a number falls back too.
  if (!s.PI_FG || !(s.PI >= 0 && s.PI <= 1)) s.PI = 0.001;
  if (!s.LAM_FG || !(s.lam >= 0 && s.lam <= 100)) s.lam = 8;
  // Zero is kept, since it asks for all cores; a negative count becomes one thread.
  if (!s.THREADS || s.threads < 0) s.threads = 1;
  // The three marking limits have a lower bound only. A limit of 0 is kept as a real choice and is
  // not taken for a missing value.
  if (!s.MAX_LRR_SD || !(s.max_lrr_sd >= 0)) s.max_lrr_sd = 0.3;
  if (!s.MAX_BAF_DRIFT || !(s.max_baf_drift >= 0)) s.max_baf_drift = 0.01;
  if (!s.MAX_WF || !(s.max_wf >= 0)) s.max_wf = 0.05;
  if (!s.PAR) s.par_spec = default_par_build();
}

// Uses the command and count saved by the parse, so it can be built before the settings are
// completed. The singular form covers both 0 and 1 arguments.
std::string rejection_text(const TrelvoSettings& s) {
  std::string text = "\nBad Command: " + s.command + "\t with: " + std::to_string(s.argument_count);
  text += s.argument_count <= 1 ? " argument." : " arguments.";
  text += "\n\n";
  return text;
}

// The short text shown after a rejected command; program is put into its first line as the caller
// passes it. Options listed here are described again in help_text, so a change to one of them may
// need both texts edited.
std::string usage_text(const std::string& program) {
  std::string text = "usage: " + program + "  <argu (optional)>\n";
  text +=
      "argu:\n"
      "\t1. Platform   \n"
      "\t< -platform >\tThere are three platforms:      \n"
      "\t\t 0 \tIllumina.550K (Default Platform)\n"
      "\t\t 1 \tIllumina.610K\n"
      "\t\t 2 \tIllumina.660K\n"
      "\t2. CNV Calling\n"
      "\t-share       \tSharelist with Chr_ID, StartSNP, EndSNP, (hap1, hap2)_1,...,(hap1, hap2)_n\n"
      "\t-filelist    \tFilelist with File_Name, sample_ID.\n"
      "\t-parafile    \tParameter file with LRR Mean, LRR Std, BAF Std\n"
      "\t< -chrid >    \tCall CNV on one chromosome.\n"
      "\t3. Out File   \n"
      "\t-outfile     \tOut file.\n"
      "\t4. Chromosome X\n"
      "\t< -sex >      \tPLINK .fam or PED with the members' sex (1 male, 2 female) by sample ID.\n"
      "\t< -par >      \tPseudo-autosomal regions: GRCh37 (Default), GRCh38, none, or a BED file.\n"
      "\t< -acceptsex >\tCall X with the sex its signal shows where the declared sex is unknown or contradicted.\n"
      "\n";
  return text;
}

// The defaults in brackets are plain text, not taken from the code. Those for -PI, -lam, -threads
// and the three -max options repeat numbers set in complete_trelvo_settings and must be changed
// together with them.
std::string help_text() {
  return
      "usage: trelvo -share FILE -filelist FILE -parafile FILE -outfile FILE [options]\n"
      "Calls CNVs jointly in one nuclear family from the members' LRR and BAF signal files and\n"
      "the haplotypes they share (velmora's share list).\n"
      "\n"
      "required:\n"
      "  -share FILE     share list, velmora's sample-order form; orvane turns it into FILE.SHTemp\n"
      "  -filelist FILE  file list: per member one line of two words, the signal file and the\n"
      "                  sample ID; father, mother, then the children\n"
      "  -outfile FILE   CNV calls (an empty value gives TEMP); the members' status goes to\n"
      "                  FILE.members.tsv\n"
      "  -parafile FILE  parameter file: LRR means, LRR standard deviations, BAF spreads\n"
      "                  (no default; share/famcnv/illumina_parameters.txt is shipped)\n"
      "\n"
      "options (default in brackets):\n"
      "  -pfb FILE       marker map: Name Chr Position PFB [the -platform map]\n"
      "  -platform N     0 Illumina 550k, 1 610k, 2 660k: ./configfile/Illumina.<N>.pfb [0]\n"
      "  -allnames       use markers of every name, not only rs... and cn... [off]\n"
      "  -chrid N        call chromosome N only, 1 to 22, or 23 for X [0: all chromosomes]\n"
      "  -sta N          first file-list record to load [1]\n"
      "  -end N          last file-list record to load [1000000]\n"
      "  -lam X          change penalty, 0 to 100 [8]\n"
      "  -PI X           outlier weight of the emission model, 0 to 1 [0.001]\n"
      "  -bafMax         best-genotype BAF model [off]\n"
      "  -allstate       wider joint state space [off]\n"
      "  -threads N      threads that read members and decode share rows side by side, 0 for\n"
      "                  all cores; every file and message is as with one [1]\n"
      "  -spreadgate     set a member aside when its SNP-probe LRR spread over all probes,\n"
      "                  its CNVs included, is 0.35 or more [off: when its SNP-probe LRR\n"
      "                  noise from neighbouring probes (DLRS), which its CNVs barely\n"
      "                  raise, is 0.35 or more]\n"
      "  -maxlrrsd X     members file: mark an LRR standard deviation above X [0.3]\n"
      "  -maxbafdrift X  members file: mark a BAF drift above X [0.01]\n"
      "  -maxwf X        members file: mark a waviness factor |WF| above X [0.05]\n"
      "  -refine FILE    BED of stretches whose genotypes the sharing left out (the losses of\n"
      "                  a first calling): a share-row boundary inside one (or within 10\n"
      "                  markers of it) is moved to the marker where the family's signal,\n"
      "                  decoded with the labels of the row before and after, costs least\n"
      "                  [off]\n"
      "  -relabel        share-row labels tried again around the calls: a row of fewer than 5\n"
      "                  markers joins its neighbour; a boundary within 100 markers of a call\n"
      "                  moves to the marker inside the call or at its ends where the rows'\n"
      "                  labels decode the family's signal cheapest; a call at a row's first\n"
      "                  marker that continues none of the row before is kept only when its\n"
      "                  evidence pays for entering it too [off]\n"
      "  -gcmodel FILE   GC model: Name Chr Position GC (percentage or fraction); each\n"
      "                  member's LRR is adjusted for the GC content before normalisation,\n"
      "                  and the members file gives its GCWF and WF after [off]\n"
      "  -acceptids      read a signal file whose column titles or Sample ID rows name one\n"
      "                  other sample than the file list's ID as that member's, with a\n"
      "                  warning [off: the run stops, as for a swapped file]\n"
      "  -sex FILE       PLINK .fam or PED giving the members' sex (column 5: 1 male, 2\n"
      "                  female) by individual ID (column 2) matched to the file list's\n"
      "                  sample IDs; used only when the share list has X rows, where every\n"
      "                  member's sex is also inferred from its X signal [none: every\n"
      "                  child's sex unknown]\n"
      "  -par REGIONS    pseudo-autosomal regions of X, called as an autosome: GRCh37 (hg19,\n"
      "                  b37), GRCh38 (hg38), none, or a BED file [GRCh37]\n"
      "  -acceptsex      call X with the sex a member's X signal shows where its declared sex\n"
      "                  is unknown or contradicted, with a warning [off: the run stops]\n"
      "  -callcnv        accepted, no effect: CNVs are always called\n"
      "  -NOnormal       accepted, no effect: every sample is normalised\n"
      "  -h, --help      this text\n"
      "  --version       the version\n";
}

// Follows the same precedence as the map choice: -pfb first, then the platform. An absent
// -platform and an explicit 0 lead to the same map but read differently, so the log shows whether
// the user chose it. A number outside 0 to 2 gives an empty string, and nothing is printed.
std::string platform_line(const TrelvoSettings& s) {
  if (s.PFB) return "Marker map (-pfb): " + s.pfb_path + "\n";
  if (!s.PLATFORM) return "Using Default Platform: Illumina 550k.\n";
  switch (s.Platform) {
    case 0: return "Data is come from Platform: Illumina 550k.\n";
    case 1: return "Data is come from Platform: Illumina 610k.\n";
    case 2: return "Data is come from Platform: Illumina 660k.\n";
    default: return std::string();
  }
}

// Needs the completed settings: before that, an out-of-range number would be reported as a
// chromosome, though the run goes over all of them.
std::string chromosome_line(const TrelvoSettings& s) {
  if (s.chromosome == 0) return "\nCalling CNV on all chromosomes.\n";
  return "\nCalling CNV on chromosomes " + std::to_string(s.chromosome) + ".\n";
}

// One line of bare values without names, so their order is the only key to reading them. Called
// after completion, it shows the values in force and not the words typed: an absent -lam appears
// as 8. It ends without a line break, so whatever is printed next has to begin with its own.
std::string settings_line(const TrelvoSettings& s) {
  return "\n" + std::to_string(s.chromosome) + " " + std::to_string(s.StartSubject) + " " +
         std::to_string(s.EndSubject) + " " + s.map_path + " " + s.share_path + " " +
         s.filelist_path + " " + std::to_string(s.baf_max) + " " + std::to_string(s.all_states) +
         " " + real_text(s.PI) + " " + real_text(s.lam) + " " + s.para_path + " " + s.out_path;
}
