#include "ScoreSettings.h"

#include <cstdio>

#include <algorithm>

#include "CnvRecords.h"
#include "EventScore.h"
#include "Score.h"
#include "OutputFile.h"
#include "TextFile.h"

namespace cnvscore {

namespace {

bool read_min_markers(const std::string& value, int& out) {
  int v = 0;
  if (!parse_int(value, v) || v < 1) return false;
  out = v;
  return true;
}

}  // namespace

OptionTable score_options(ScoreSettings& s) {
  OptionTable t("cnvscore");
  t.set_help_column(20);
  t.text("usage: cnvscore --calls FILE --truth FILE [--min-markers N] [--events-tsv FILE]\n"
         "Compares trelvo's CNV output with famsim's truth_cnv.txt and prints recall,\n"
         "precision and copy-number agreement per member, for inherited and de novo CNVs\n"
         "and overall, then the same family event by family event.\n"
         "\n");
  t.text_option("--calls", "FILE", &s.calls_path, "CNV output file of trelvo (one CNV segment per line)")
      .required().non_empty("a file name");
  t.text_option("--truth", "FILE", &s.truth_path, "truth_cnv.txt written by famsim")
      .required().non_empty("a file name");
  t.custom("--min-markers", "N", "a whole number of at least 1",
           [&s](const std::string& v) { return read_min_markers(v, s.min_markers); },
           "leave true CNVs (and events) of fewer markers out of recall")
      .default_text(std::to_string(s.min_markers));
  t.text_option("--events-tsv", "FILE", &s.events_tsv,
                "also write the event figures to FILE: a title line and one line of counts "
                "(events found calls correct denovo denovo_found denovo_calls denovo_correct "
                "false_denovo pieces)")
      .non_empty("a file name");
  t.help_and_version();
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
      "a carrier going the same way. The missed and false events are listed.\n");
  return t;
}

std::string usage_text() {
  ScoreSettings defaults;
  return score_options(defaults).help();
}

ParseResult parse_arguments(const std::vector<std::string>& args, ScoreSettings& s,
                            std::string& error) {
  return score_options(s).parse(args, error);
}

int run_cnvscore(const ScoreSettings& s) {
  CallSet calls;
  TruthSet truth;
  std::string error;
  if (!read_calls(s.calls_path, calls, error) || !read_truth(s.truth_path, truth, error)) {
    std::fprintf(stderr, "cnvscore: %s\n", error.c_str());
    return 1;
  }
  const ScoreResult result = score(calls, truth, s.min_markers);
  std::printf("calls: %s (%d CNV lines, %zu member calls)\n", s.calls_path.c_str(), calls.lines,
              calls.calls.size());
  std::printf("truth: %s (%zu CNVs", s.truth_path.c_str(), truth.events.size());
  if (result.short_skipped)
    std::printf(", %d shorter than %d markers left out of recall", result.short_skipped,
                s.min_markers);
  std::printf(")\n\n%s", format_report(result, truth.ids).c_str());

  int members = calls.members;
  for (const TruthCnvLine& l : truth.raw) members = std::max(members, l.member);
  const EventScore events = score_events(truth_events(truth.raw, members),
                                         call_events(calls.raw, members), members,
                                         s.min_markers);
  std::printf("\n%s", format_event_report(events, truth.ids).c_str());
  if (!s.events_tsv.empty()) {
    OutputFile out;
    if (!out.open(s.events_tsv) || !out.write(event_summary_tsv(events)) || !out.commit()) {
      std::fprintf(stderr, "cnvscore: cannot write %s: %s\n", s.events_tsv.c_str(),
                   out.problem().c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace cnvscore
