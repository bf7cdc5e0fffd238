/*
 * Holds the command line and the run of the program. score_options builds one option table bound
 * to a ScoreSettings, which serves both the help text and the parsing. run_cnvscore then reads
 * calls and truth, settles the family size and ploidy, and prints the member scores, the event
 * scores and, if X occurs, the X section. Ploidy has to be settled before scoring, because losses
 * and gains are judged against it. Failures print one message to stderr and return 1.
 */
#include "ScoreSettings.h"

#include <cstdio>

#include <algorithm>

#include "ChromosomeX.h"
#include "CnvRecords.h"
#include "FamFile.h"
#include "EventScore.h"
#include "Score.h"
#include "OutputFile.h"
#include "TextFile.h"

namespace cnvscore {

namespace {

// Writes out only after the value has passed, so a rejected one leaves the default in place.
bool read_min_markers(const std::string& value, int& out) {
  int v = 0;
  if (!parse_int(value, v) || v < 1) return false;
  out = v;
  return true;
}

// The members' sexes (--sex by ID, or by place for members the truth does not
// name; else as the calls show them) and the PARs of --par, applied to the
// member records.
bool family_ploidy(const ScoreSettings& s, CallSet& calls, TruthSet& truth, int members,
                   events::FamilyPloidy& ploidy, std::string& error) {
  // Filled in step by step: member count, regions, declared sexes, then sexes from the calls. The
  // first step that fails ends the function with error set, and the member records are adjusted
  // last, once ploidy is complete.
  ploidy = events::family_ploidy(members);
  if (!events::set_par(s.par_choice, ploidy, error)) {
    error = "option --par: " + error;
    return false;
  }
  // One name per member; it stays empty where the truth gives no ID, and that emptiness is what
  // the lookup by place tests below.
  std::vector<std::string> samples(members);
  for (int m = 0; m < members && m < static_cast<int>(truth.ids.size()); ++m)
    samples[m] = truth.ids[m];
  if (!s.sex_path.empty()) {
    std::vector<FamRecord> records;
    if (!read_fam_file(s.sex_path, records, error, FamLines::FamOrPed)) return false;
    // Place counts just for members still without a name. If the truth names three members of a
    // family of four, the fourth takes the ID of the file's fourth record, while the first three
    // keep theirs whatever the file's order. This has to happen before the sexes are read, since
    // samples is passed on for that.
    for (int m = 0; m < members && m < static_cast<int>(records.size()); ++m)
      if (samples[m].empty()) samples[m] = records[m].individual;
    if (!events::read_declared_sexes(s.sex_path, samples, ploidy, error)) return false;
  }
  std::vector<std::string> notes;
  // Comes after the declared sexes, which ploidy already holds at this point.
  if (!events::take_sexes_from_calls(calls.raw, s.calls_path, samples, ploidy, notes, error))
    return false;
  // Notes go to stderr, which keeps the report on stdout free of them.
  for (const std::string& n : notes) std::fprintf(stderr, "cnvscore: note: %s\n", n.c_str());
  apply_ploidy(calls, ploidy);
  return apply_ploidy(truth, s.truth_path, ploidy, error);
}

}  // namespace

// The table keeps pointers into s, and the handler of --min-markers captures it by reference, so s
// has to outlive the returned table. The same table produces the help, so an option added here is
// parsed and documented at once.
OptionTable score_options(ScoreSettings& s) {
  OptionTable t("cnvscore");
  t.set_help_column(20);
  t.text("usage: cnvscore --calls FILE --truth FILE [--min-markers N] [--events-tsv FILE]\n"
         "                [--sex FAM] [--par REGIONS]\n"
         "Compares trelvo's CNV output with famsim's truth_cnv.txt and prints recall,\n"
         "precision and copy-number agreement per member, for inherited and de novo CNVs\n"
         "and overall, then the same family event by family event.\n"
         "\n");
  t.text_option("--calls", "FILE", &s.calls_path, "CNV output file of trelvo (one CNV segment per line)")
      .required().non_empty("a file name");
  t.text_option("--truth", "FILE", &s.truth_path, "truth_cnv.txt written by famsim")
      .required().non_empty("a file name");
  // The default shown in the help is the value s holds while the table is built, so the table
  // should be built before parsing changes it.
  t.custom("--min-markers", "N", "a whole number of at least 1",
           [&s](const std::string& v) { return read_min_markers(v, s.min_markers); },
           "leave true CNVs (and events) of fewer markers out of recall")
      .default_text(std::to_string(s.min_markers));
  // The column list repeats the title line of event_summary_tsv by hand; the two have to be
  // changed together.
  t.text_option("--events-tsv", "FILE", &s.events_tsv,
                "also write the event figures to FILE: a title line and one line of counts "
                "(events found calls correct denovo denovo_found denovo_calls denovo_correct "
                "false_denovo pieces)")
      .non_empty("a file name");
  t.text_option("--sex", "FILE", &s.sex_path,
                "PLINK .fam giving the members' sexes (column 5: 1 male, 2 female): members the "
                "truth names are found by ID, the others by their place in the file")
      .non_empty("a file name");
  t.text_option("--par", "REGIONS", &s.par_choice,
                "X's pseudo-autosomal regions: GRCh37 (hg19), GRCh38 (hg38), none, or a BED "
                "file of them")
      .non_empty("a build, none or a file name");
  t.help_and_version();
  // Describes in words the rules that score, score_events and x_figures carry out. Nothing ties
  // the text to that code, so a changed matching rule or column needs a change here as well.
  t.text("\n"
      "Every member whose copy number on a CNV line is not 2 has a call there; a child's\n"
      "call is de novo when its de novo digit is not 2, every other call is inherited.\n"
      "A call and a true CNV match when member and chromosome are the same, both are\n"
      "losses or both gains, and they share at least one base. Recall: true CNVs with a\n"
      "matching call; precision: calls with a matching true CNV; cn agree: found CNVs\n"
      "whose most overlapping call has the true copy number. True CNVs are grouped by\n"
      "their origin, calls by the origin the caller gave them.\n"
      "\n"
      "Family events: a stretch over which the set of carrying members, their copy\n"
      "numbers and the children's origins (paternal, maternal, biparental, denovo)\n"
      "stay the same is one event, in the truth and in the calls (touching calls lines\n"
      "with the same copy numbers and origins are one event). A call event matches a\n"
      "true one when each covers at least half of the other's markers and the carriers,\n"
      "their directions and the children's origins are exactly the same. Exact recall,\n"
      "precision and F1 count such matches; de novo recall and precision are per child\n"
      "(the child's de novo stretches, same direction, half of each); a false de novo\n"
      "call is a child's de novo stretch overlapping no true de novo CNV of that child;\n"
      "records per found event counts the call events that overlap a found event with\n"
      "a carrier going the same way. The missed and false events are listed.\n"
      "\n"
      "Chromosome X (23): copy numbers are absolute, and a member carries a change where\n"
      "it is not at its normal copy number, 1 for a male outside the pseudo-autosomal\n"
      "regions, else 2 (a male's copy number 2 there is a gain). A child's sex is --sex's,\n"
      "else the one the calls show (a son holds the father's haplotype 2 on X). When the\n"
      "truth or the calls hold X, the exact event figures follow for the autosomes and X\n"
      "apart, with the number of calls that leave every member at its normal copy number\n"
      "and of X calls in which a son carries the father's X (both should be 0); the\n"
      "--events-tsv table then has six more columns (x_events x_found x_calls x_correct\n"
      "normal_calls son_father_x).\n");
  return t;
}

// Uses fresh settings, so the help shows the built-in defaults and not values from a command line.
// They live until help() has returned its text.
std::string usage_text() {
  ScoreSettings defaults;
  return score_options(defaults).help();
}

// The table is temporary; parsed values remain because its options write into s.
ParseResult parse_arguments(const std::vector<std::string>& args, ScoreSettings& s,
                            std::string& error) {
  return score_options(s).parse(args, error);
}

int run_cnvscore(const ScoreSettings& s) {
  CallSet calls;
  TruthSet truth;
  std::string error;
  // The truth is not read once the calls have failed, so error describes the first problem.
  if (!read_calls(s.calls_path, calls, error) || !read_truth(s.truth_path, truth, error)) {
    std::fprintf(stderr, "cnvscore: %s\n", error.c_str());
    return 1;
  }
  // The larger of the calls' member count and the highest member number in the truth, which counts
  // from 1. Calls of 4 members with a truth naming member 5 give 5. The ploidy and the event steps
  // below share this number, so their member lists agree.
  int members = calls.members;
  for (const TruthCnvLine& l : truth.raw) members = std::max(members, l.member);
  events::FamilyPloidy ploidy;
  // Has to come before score, which compares copy numbers with the normal ones set on the member
  // records here.
  if (!family_ploidy(s, calls, truth, members, ploidy, error)) {
    std::fprintf(stderr, "cnvscore: %s\n", error.c_str());
    return 1;
  }
  const ScoreResult result = score(calls, truth, s.min_markers);
  std::printf("calls: %s (%d CNV lines, %zu member calls)\n", s.calls_path.c_str(), calls.lines,
              calls.calls.size());
  std::printf("truth: %s (%zu CNVs", s.truth_path.c_str(), truth.events.size());
  // Continues the line begun above; the closing bracket follows with the table, whether or not
  // anything was skipped.
  if (result.short_skipped)
    std::printf(", %d shorter than %d markers left out of recall", result.short_skipped,
                s.min_markers);
  std::printf(")\n\n%s", format_report(result, truth.ids).c_str());

  // Events are built from the raw lines rather than the member records, and both sides get the
  // same ploidy, so a change means the same in truth and calls.
  const std::vector<FamilyEvent> true_events = truth_events(truth.raw, members, &ploidy);
  const std::vector<FamilyEvent> called_events = call_events(calls.raw, members, &ploidy);
  const EventScore events = score_events(true_events, called_events, members, s.min_markers);
  std::printf("\n%s", format_event_report(events, truth.ids).c_str());
  // X in either input is enough. The flag decides both the extra report section and the extra
  // columns, so the two appear together.
  bool has_x = events::any_on_x(calls.raw);
  for (const TruthCnvLine& l : truth.raw) has_x = has_x || l.chr == kChromosomeX;
  XFigures x;
  if (has_x) {
    x = x_figures(true_events, called_events, calls.raw, ploidy, members, s.min_markers);
    std::printf("\n%s", format_x_report(x).c_str());
  }
  if (!s.events_tsv.empty()) {
    OutputFile out;
    // Ten columns without X and sixteen with it, so tables of different families may differ in
    // width.
    const std::string table = has_x ? event_summary_tsv(events, x) : event_summary_tsv(events);
    // The chain stops at the first step that fails, and the message takes its reason from out. The
    // reports are already printed by then, but the return value still becomes 1.
    if (!out.open(s.events_tsv) || !out.write(table) || !out.commit()) {
      std::fprintf(stderr, "cnvscore: cannot write %s: %s\n", s.events_tsv.c_str(),
                   out.problem().c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace cnvscore
