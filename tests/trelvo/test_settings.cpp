// trelvo's command line: option matching, defaults and clamps, the texts
// that report the settings, and the rejected command lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Trelvo_Settings.h"
#include "test_util.h"

namespace {

// trelvo's usage text after the program path, fixed line by line since its
// first release and written out here by hand: users and scripts meet it word
// for word, so it is compared whole (every other message by its facts).
const std::string kUsageTail =
    "  <argu (optional)>\n"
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

// Puts the program name in front, as in a real argv, and returns whether the command line can run.
// The pointers in argv refer to the strings in args, which live until the call has returned.
bool parse(const std::vector<std::string>& args, TrelvoSettings& s) {
  std::vector<const char*> argv = {"trelvo"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parse_trelvo_command(static_cast<int>(argv.size()), argv.data(), s);
}

// One accepted command line with the three texts it must produce, each compared whole. The words
// in extra come last, so an option repeated there replaces the value from the fixed part.
struct AcceptedCase {
  std::vector<std::string> extra;  // after -share s -filelist f -outfile o
  std::string platform;
  std::string chromosome;
  // The line holds the chromosome, the values of -sta and -end, the map path, share list, file
  // list, two flags, PI, lam, parameter file and out file. An empty path leaves its blanks in
  // place, so without -parafile two blanks separate 8 and o.
  std::string settings;
};

const std::string kMap550 = "./configfile/Illumina.550k.pfb";

TEST(TrelvoSettings, AcceptedCommandLines) {
  const std::string all = "\nCalling CNV on all chromosomes.\n";
  const std::string def = "Using Default Platform: Illumina 550k.\n";
  // Values out of range fall back to the default: -PI takes 0 to 1 and -lam 0 to 100, ends
  // included, so 1.5 becomes 0.001 and 101 becomes 8, as does nan. For -chrid, 0, 24 and x all
  // mean every chromosome. -platform x reads as 0 but counts as given, which changes the wording
  // of the platform line, while 3 is not clamped and gives an empty line and an empty map path.
  const std::vector<AcceptedCase> cases = {
      {{}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-parafile", "p.txt"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8 p.txt o"},
      {{"-outfile", ""}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  TEMP"},
      {{"-platform", "0"}, "Data is come from Platform: Illumina 550k.\n", all,
       "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-platform", "1"}, "Data is come from Platform: Illumina 610k.\n", all,
       "\n0 1 1000000 ./configfile/Illumina.610k.pfb s f 0 0 0.001 8  o"},
      {{"-platform", "2"}, "Data is come from Platform: Illumina 660k.\n", all,
       "\n0 1 1000000 ./configfile/Illumina.660k.pfb s f 0 0 0.001 8  o"},
      {{"-platform", "3"}, "", all, "\n0 1 1000000  s f 0 0 0.001 8  o"},
      {{"-platform", "x"}, "Data is come from Platform: Illumina 550k.\n", all,
       "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-chrid", "0"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-chrid", "24"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-chrid", "x"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-chrid", "23"}, def, "\nCalling CNV on chromosomes 23.\n",
       "\n23 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-chrid", "7abc"}, def, "\nCalling CNV on chromosomes 7.\n",
       "\n7 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-PI", "1", "-lam", "100"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 1 100  o"},
      {{"-PI", "0", "-lam", "0"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0 0  o"},
      {{"-PI", "1.5", "-lam", "101"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-PI", "-0.1", "-lam", "-1"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-PI", "nan", "-lam", "nan"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-PI", "1e-5", "-lam", "2.5"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 1e-05 2.5  o"},
      {{"-PI", "0.1234567"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.123457 8  o"},
      {{"-sta", "0"}, def, all, "\n0 0 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-sta", "2", "-end", "3"}, def, all, "\n0 2 3 " + kMap550 + " s f 0 0 0.001 8  o"},
      // The value word is taken even when it looks like an option.
      {{"-sta", "-end", "5"}, def, all, "\n0 0 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-sta5", "4"}, def, all, "\n0 4 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-bafMax", "-allstate", "-NOnormal", "-callcnv"}, def, all,
       "\n0 1 1000000 " + kMap550 + " s f 1 1 0.001 8  o"},
      // Unknown words, and the case of option words, matter nothing.
      {{"stray", "-Chrid", "5", "-bafmax"}, def, all, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      // A later option word replaces an earlier value.
      {{"-shareXYZ", "s2"}, def, all, "\n0 1 1000000 " + kMap550 + " s2 f 0 0 0.001 8  o"},
  };
  // In the case -sta -end 5, -sta consumes -end and reads it as 0, and 5 is left as a stray word,
  // so the end value stays at 1000000.
  for (const AcceptedCase& c : cases) {
    std::vector<std::string> args = {"-share", "s", "-filelist", "f", "-outfile", "o"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    TrelvoSettings s;
    std::string label;
    for (const std::string& a : c.extra) label += " [" + a + "]";
    ASSERT_TRUE(parse(args, s)) << label;
    // Completion comes between parsing and the texts, so each line shows given values and defaults
    // together, such as TEMP for an empty -outfile.
    complete_trelvo_settings(s);
    EXPECT_EQ(platform_line(s), c.platform) << label;
    EXPECT_EQ(chromosome_line(s), c.chromosome) << label;
    EXPECT_EQ(settings_line(s), c.settings) << label;
  }
}

TEST(TrelvoSettings, CommandStringHoldsOptionWordsButNotValues) {
  TrelvoSettings s;
  // The count covers every word, values too, while the string leaves out words consumed as values:
  // four arguments, two of them shown. The command is refused because -outfile is absent, yet the
  // flags of the options that were read stay set.
  EXPECT_FALSE(parse({"-share", "s", "-filelist", "f"}, s));
  EXPECT_EQ(rejection_text(s), "\nBad Command: trelvo -share -filelist\t with: 4 arguments.\n\n");
  EXPECT_TRUE(s.SHARE_LIST);
  EXPECT_TRUE(s.FILE_LIST);
  EXPECT_FALSE(s.OUT_FILE);

  // The same settings object is parsed into again, and each text must show only the latest words;
  // anything left from the call before would appear here. Zero and one take the singular
  // "argument", two the plural.
  EXPECT_FALSE(parse({}, s));
  EXPECT_EQ(rejection_text(s), "\nBad Command: trelvo\t with: 0 argument.\n\n");
  // An option as the last word has no value to take. The parse fails and records the word, which
  // still shows in the command string.
  EXPECT_FALSE(parse({"-share"}, s));
  EXPECT_EQ(s.option_without_value, "-share");
  EXPECT_EQ(rejection_text(s), "\nBad Command: trelvo -share\t with: 1 argument.\n\n");
  EXPECT_FALSE(parse({"x", "y"}, s));
  EXPECT_EQ(rejection_text(s), "\nBad Command: trelvo x y\t with: 2 arguments.\n\n");
}

TEST(TrelvoSettings, FlagsRecordWhatWasGiven) {
  TrelvoSettings s;
  // The fields are checked without complete_trelvo_settings, so they show what parsing alone
  // stores. -platform 2 sets both the flag PLATFORM and the number Platform, and -NOnormal
  // likewise sets a flag and an integer.
  ASSERT_TRUE(parse({"-share", "s", "-filelist", "f", "-outfile", "o", "-NOnormal", "-platform",
                     "2", "-sta", "3", "-end", "4", "-PI", "0.5", "-lam", "3"},
                    s));
  EXPECT_TRUE(s.NO_NORMALIZATION);
  EXPECT_EQ(s.nonormal, 1);
  EXPECT_TRUE(s.PLATFORM);
  EXPECT_EQ(s.Platform, 2);
  EXPECT_TRUE(s.SUBJECT_STA && s.SUBJECT_END && s.PI_FG && s.LAM_FG);
  EXPECT_FALSE(s.PARA_FILE || s.CHRID || s.BAFMAX || s.ALLSTATE);
  EXPECT_EQ(s.StartSubject, 3);
  EXPECT_EQ(s.EndSubject, 4);
  EXPECT_DOUBLE_EQ(s.PI, 0.5);
  EXPECT_DOUBLE_EQ(s.lam, 3);
}

TEST(TrelvoSettings, GcModelOption) {
  struct Case {
    std::vector<std::string> extra;
    bool given;
    std::string path;
    bool runs;
  };
  // A path with a blank stays one value because it arrives as one word. Without a value the flag
  // stays false and the path empty, and option_without_value names the option.
  const std::vector<Case> cases = {
      {{}, false, "", true},
      {{"-gcmodel", "configfile/gc_model.txt"}, true, "configfile/gc_model.txt", true},
      {{"-gcmodel", "a b.txt", "-lam", "3"}, true, "a b.txt", true},
      {{"-gcmodel"}, false, "", false},  // no value: the command line cannot run
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-share", "s", "-filelist", "f", "-outfile", "o"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    TrelvoSettings s;
    EXPECT_EQ(parse(args, s), c.runs) << args.size();
    EXPECT_EQ(s.GC_MODEL, c.given) << args.size();
    EXPECT_EQ(s.gc_model_path, c.path) << args.size();
    EXPECT_EQ(s.option_without_value, c.runs ? "" : "-gcmodel");
    EXPECT_EQ(s.warnings.size(), 0u);
  }
  EXPECT_NE(help_text().find("  -gcmodel FILE   GC model: Name Chr Position GC"), std::string::npos);
}

// An option is recognised when the given word begins with the option word: -relabelled begins with
// -relabel and is accepted with a warning, while -rel is too short and is ignored with one. In the
// third case loss.bed must be taken as the value of -refine, or it would add a warning as a stray
// word.
TEST(TrelvoSettings, RelabelOption) {
  struct Case {
    std::vector<std::string> extra;
    bool given;
    size_t warnings;
  };
  const std::vector<Case> cases = {
      {{}, false, 0},
      {{"-relabel"}, true, 0},
      {{"-relabel", "-refine", "loss.bed"}, true, 0},
      {{"-relabelled"}, true, 1},  // longer than the option word: named, still read
      {{"-rel"}, false, 1},        // no option word begins it
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-share", "s", "-filelist", "f", "-outfile", "o"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    TrelvoSettings s;
    EXPECT_TRUE(parse(args, s)) << args.back();
    EXPECT_EQ(s.RELABEL, c.given) << args.back();
    EXPECT_EQ(s.warnings.size(), c.warnings) << args.back();
  }
  // -refine still means -refine.
  TrelvoSettings s;
  EXPECT_TRUE(parse({"-share", "s", "-filelist", "f", "-outfile", "o", "-refine", "b.bed"}, s));
  EXPECT_TRUE(s.REFINE);
  EXPECT_FALSE(s.RELABEL);
}

// A rejected command line: the warnings and the problem found, checked by
// their facts, then the rejection and the usage text, word for word as the
// program has always written them.
struct RejectedCase {
  std::vector<std::string> args;
  std::vector<std::string> facts;  // what is told before the rejection
  std::string rejection;           // "%P" stands for the program path
};

// Replaces one %P at a time and searches from the start again after each, so the rejection and the
// usage line, joined into one text, both get the program path.
std::string expand(std::string text, const std::string& program) {
  for (size_t p; (p = text.find("%P")) != std::string::npos;) text.replace(p, 2, program);
  return text;
}

TEST(TrelvoCommandLine, RejectedRunsWriteTheUsageAndEndWithStatus1) {
  const std::string usage = "usage: %P" + kUsageTail;
  // The first three cases lack a required option and tell nothing more. In the fourth, -Share
  // fails on its capital letter, so s is no longer a value; both words are warned about and both
  // appear in the command string. The last case has all three required options and is still
  // refused, because -chrid lacks its value.
  const std::vector<RejectedCase> cases = {
      {{}, {}, "\nBad Command: %P\t with: 0 argument.\n\n"},
      {{"-share", "s", "-filelist", "f"}, {}, "\nBad Command: %P -share -filelist\t with: 4 arguments.\n\n"},
      {{"-share", "s", "-outfile", "o"}, {}, "\nBad Command: %P -share -outfile\t with: 4 arguments.\n\n"},
      {{"-Share", "s", "-filelist", "f", "-outfile", "o"},
       {"\"-Share\"", "not an option", "ignored", "\"s\"", "not an option", "ignored"},
       "\nBad Command: %P -Share s -filelist -outfile\t with: 6 arguments.\n\n"},
      {{"-callcnv", "-shareX", "a", "-filelist", "b"}, {"\"-shareX\"", "-share", "beginning"},
       "\nBad Command: %P -callcnv -shareX -filelist\t with: 5 arguments.\n\n"},
      {{"-outfile"}, {"-outfile", "value"}, "\nBad Command: %P -outfile\t with: 1 argument.\n\n"},
      {{"-share", "s", "-filelist", "f", "-outfile", "o", "-chrid"}, {"-chrid", "value"},
       "\nBad Command: %P -share -filelist -outfile -chrid\t with: 7 arguments.\n\n"},
  };
  testutil::TempDir dir;
  for (const RejectedCase& c : cases) {
    testutil::RunResult r = testutil::run(TRELVO_BIN, c.args, dir.path());
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string fixed = expand(c.rejection + usage, TRELVO_BIN);
    // The length is checked first because the subtraction below is unsigned and would wrap round
    // if the output were shorter than the fixed text.
    ASSERT_GE(r.err.size(), fixed.size()) << r.err;
    // Standard error is split from its end: the fixed rejection and usage must close it, and
    // whatever stands before them is the part the facts are checked against.
    const std::string told = r.err.substr(0, r.err.size() - fixed.size());
    EXPECT_EQ(r.err.substr(told.size()), fixed);
    if (c.facts.empty()) {
      EXPECT_EQ(told, "");
    }
    EXPECT_TRUE(testutil::tells(told, c.facts));
    EXPECT_EQ(r.out, "");
  }
}

TEST(TrelvoSettings, UnknownWordsAndValuesThatAreNoNumbersAreWarned) {
  struct Case {
    std::vector<std::string> extra;
    std::vector<std::string> warnings;
    std::string settings;
  };
  // A value that is no number is read as far as it goes, abc as 0 and 1e-3x as 0.001. So -lam abc
  // gives 0, which is within the range, and not the default 8. -end -3 is a whole number, so it
  // passes without a warning and stays -3. A warning about a value names the option as it was
  // typed, -lambda for -lam. For the map path -pfb takes precedence over -platform 2.
  const std::vector<Case> cases = {
      {{}, {}, "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-lam", "abc"}, {"Warning: the value \"abc\" of -lam is not a number; it is read as 0."},
       "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 0  o"},
      {{"-chrid", "7abc", "-PI", "1e-3x"},
       {"Warning: the value \"7abc\" of -chrid is not a whole number; it is read as 7.",
        "Warning: the value \"1e-3x\" of -PI is not a number; it is read as 0.001."},
       "\n7 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      {{"-sta", "2.5", "-end", "-3", "-platform", "1"},
       {"Warning: the value \"2.5\" of -sta is not a whole number; it is read as 2."},
       "\n0 2 -3 ./configfile/Illumina.610k.pfb s f 0 0 0.001 8  o"},
      {{"stray", "-Chrid", "5"},
       {"Warning: \"stray\" is not an option of trelvo; it is ignored.",
        "Warning: \"-Chrid\" is not an option of trelvo; it is ignored.",
        "Warning: \"5\" is not an option of trelvo; it is ignored."},
       "\n0 1 1000000 " + kMap550 + " s f 0 0 0.001 8  o"},
      // A word longer than the option word it begins with is still that
      // option, with a warning; its value is checked as that option's.
      {{"-sta5", "4", "-shareXYZ", "s2", "-lambda", "x"},
       {"Warning: \"-sta5\" is read as -sta (option words are matched by their beginning).",
        "Warning: \"-shareXYZ\" is read as -share (option words are matched by their beginning).",
        "Warning: \"-lambda\" is read as -lam (option words are matched by their beginning).",
        "Warning: the value \"x\" of -lambda is not a number; it is read as 0."},
       "\n0 4 1000000 " + kMap550 + " s2 f 0 0 0.001 0  o"},
      {{"-pfb", "my map.pfb", "-allnames"}, {}, "\n0 1 1000000 my map.pfb s f 0 0 0.001 8  o"},
      {{"-platform", "2", "-pfb", "vendor.pfb"}, {}, "\n0 1 1000000 vendor.pfb s f 0 0 0.001 8  o"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-share", "s", "-filelist", "f", "-outfile", "o"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    TrelvoSettings s;
    ASSERT_TRUE(parse(args, s));
    // The lists are compared whole, so the wording, the number and the order of the warnings,
    // which follows the command line, are all fixed.
    EXPECT_EQ(s.warnings, c.warnings);
    complete_trelvo_settings(s);
    EXPECT_EQ(settings_line(s), c.settings);
  }
  TrelvoSettings s;
  ASSERT_TRUE(parse({"-share", "s", "-filelist", "f", "-outfile", "o", "-pfb", "v.pfb", "-allnames"}, s));
  complete_trelvo_settings(s);
  EXPECT_TRUE(s.PFB && s.ALL_NAMES);
  EXPECT_EQ(platform_line(s), "Marker map (-pfb): v.pfb\n");
}

// The quality gate and the limits of the members file's marks: their values,
// defaults and clamps; none of them enters the settings line.
TEST(TrelvoCommandLine, QualityGateAndLimits) {
  struct Case {
    std::vector<std::string> extra;
    bool spread_gate;
    double lrr_sd, baf_drift, wf;
  };
  // A negative value and nan fall back to the defaults 0.3 and 0.05, while 0 is a valid limit and
  // is kept for -maxbafdrift.
  const std::vector<Case> cases = {
      {{}, false, 0.3, 0.01, 0.05},
      {{"-spreadgate"}, true, 0.3, 0.01, 0.05},
      {{"-maxlrrsd", "0.35", "-maxbafdrift", "0.02", "-maxwf", "0.1"}, false, 0.35, 0.02, 0.1},
      {{"-maxlrrsd", "-1", "-maxwf", "nan"}, false, 0.3, 0.01, 0.05},
      {{"-maxbafdrift", "0"}, false, 0.3, 0, 0.05},
  };
  TrelvoSettings plain;
  ASSERT_TRUE(parse({"-share", "s", "-filelist", "f", "-outfile", "o"}, plain));
  complete_trelvo_settings(plain);
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-share", "s", "-filelist", "f", "-outfile", "o"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    TrelvoSettings s;
    ASSERT_TRUE(parse(args, s));
    complete_trelvo_settings(s);
    const std::string what = c.extra.empty() ? "none" : c.extra[0];
    EXPECT_EQ(s.SPREAD_GATE, c.spread_gate) << what;
    EXPECT_DOUBLE_EQ(s.max_lrr_sd, c.lrr_sd) << what;
    EXPECT_DOUBLE_EQ(s.max_baf_drift, c.baf_drift) << what;
    EXPECT_DOUBLE_EQ(s.max_wf, c.wf) << what;
    EXPECT_EQ(settings_line(s), settings_line(plain)) << what;
  }
}

// The third command line lacks -filelist and -outfile, so help must win over the rejection. In the
// search for option words the blanks on both sides matter: without the trailing one, -par would be
// found inside -parafile.
TEST(TrelvoCommandLine, HelpAndVersionEndWithStatus0) {
  testutil::TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"--help"}, {"-share", "s", "--help"}}) {
    testutil::RunResult r = testutil::run(TRELVO_BIN, args, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, help_text());
  }
  // Every option word of the command line is in the help, with its default.
  for (const char* option : {"-share", "-filelist", "-parafile", "-outfile", "-pfb", "-platform",
                             "-allnames", "-chrid", "-sta", "-end", "-lam", "-PI", "-bafMax",
                             "-allstate", "-threads", "-callcnv", "-NOnormal", "-spreadgate",
                             "-maxlrrsd", "-maxbafdrift", "-maxwf", "-refine", "-relabel", "-sex", "-par",
                             "-acceptsex", "--version"})
    EXPECT_NE(help_text().find(std::string("  ") + option + " "), std::string::npos) << option;
  // The bracketed defaults are the ones the settings tests expect, such as 8 for -lam, 0.001 for
  // -PI and 0.3 for -maxlrrsd, so a changed default has to be changed in the help as well.
  for (const char* value : {"[8]", "[0.001]", "[1]", "[1000000]", "[0: all chromosomes]", "[0.3]",
                            "[0.01]", "[0.05]", "[GRCh37]"})
    EXPECT_NE(help_text().find(value), std::string::npos) << value;
  // rfind with position 0 tests for a prefix, so the version number that follows may change
  // without touching this test.
  testutil::RunResult r = testutil::run(TRELVO_BIN, {"--version"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("trelvo ", 0), 0u) << r.out;
  r = testutil::run(ORVANE_BIN, {"--version"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("orvane ", 0), 0u) << r.out;
}

TEST(TrelvoCommandLine, AcceptedRunReportsItsSettingsBeforeTheDriverStarts) {
  // No share list exists, so orvane fails and the run stops there; what
  // matters here is everything written before the driver's first message.
  testutil::TempDir dir;
  // Platform 3 prints no platform line and leaves the map path empty, hence the two blanks after
  // 1000000 in the expected head. The empty -outfile becomes TEMP, and 23 shows in both lines.
  testutil::RunResult r = testutil::run(
      TRELVO_BIN, {"-platform", "3", "-share", "s", "-filelist", "f", "-outfile", "", "-chrid", "23"},
      dir.path());
  const std::string head = "\nCalling CNV on chromosomes 23.\n\n23 1 1000000  s f 0 0 0.001 8  TEMP\n ";
  EXPECT_EQ(r.err.substr(0, head.size()), head);
  EXPECT_EQ(r.status, 1);
}

}  // namespace

namespace {

// The options of chromosome X: -par after -parafile in the matching order,
// so "-parafile" stays the parameter file; the regions default to GRCh37.
TEST(TrelvoSettings, ReadsTheOptionsOfChromosomeX) {
  TrelvoSettings s;
  ASSERT_TRUE(parse({"-share", "s", "-filelist", "l", "-outfile", "o", "-parafile", "p"}, s));
  complete_trelvo_settings(s);
  EXPECT_FALSE(s.SEX || s.PAR || s.ACCEPT_SEX);
  // GRCh37 is filled in although PAR stays false, so the flag tells a given -par from the default.
  EXPECT_EQ(s.par_spec, "GRCh37");
  EXPECT_EQ(s.para_path, "p");
  ASSERT_TRUE(parse({"-share", "s", "-filelist", "l", "-outfile", "o", "-parafile", "p", "-sex", "fam.fam",
                     "-par", "hg38", "-acceptsex"},
                    s));
  complete_trelvo_settings(s);
  EXPECT_TRUE(s.SEX && s.PAR && s.ACCEPT_SEX);
  EXPECT_EQ(s.sex_path, "fam.fam");
  EXPECT_EQ(s.par_spec, "hg38");
  EXPECT_EQ(s.para_path, "p");
  // Had -parafile been matched as -par, it would have been warned about as a word longer than its
  // option, and its value would have been taken as the regions.
  EXPECT_TRUE(s.warnings.empty());
}

}  // namespace
