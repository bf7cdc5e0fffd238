// Scoring calls event by event.
//
// A call event matches a true event when both lie on the same chromosome,
// the common markers are at least half of each, and they have exactly the
// same carriers, each carrier going the same way (loss or gain) and each
// carrying child with the same origin (paternal, maternal, biparental,
// denovo). Exact recall counts the true events with a matching call event,
// exact precision the call events with a matching true event.
//
// De novo calls are judged per child: a child's de novo calls are its
// maximal runs of touching call events in which it carries a de novo change
// of one direction; one matches a true de novo CNV of that child by the same
// half-and-half overlap and direction. A de novo call that overlaps no true
// de novo CNV of the child at all is a false de novo call.
//
// Records per found event: the call events with at least half of their
// markers inside a found true event and a carrier going the same way, on
// average; 1 when every found event is one record.
#ifndef CNVSCORE_EVENTSCORE_H
#define CNVSCORE_EVENTSCORE_H

#include <string>
#include <vector>

#include "Events.h"

namespace cnvscore {

struct EventTally {
  int truth = 0;
  int found = 0;
  int calls = 0;
  int correct = 0;

  double recall() const;
  double precision() const;
  double f1() const;  // 0 when nothing was found or called
};

struct EventScore {
  EventTally exact;
  std::vector<EventTally> denovo;  // per child
  EventTally denovo_all;
  int false_denovo = 0;
  int pieces = 0;               // call events overlapping the found events
  int short_skipped = 0;        // true events below the marker minimum
  std::vector<FamilyEvent> missed;       // true events without a matching call
  std::vector<FamilyEvent> false_calls;  // call events without a matching true event
};

// Whether call event c matches true event t.
bool events_match(const FamilyEvent& t, const FamilyEvent& c);

// True events of fewer than min_markers markers are left out of recall.
EventScore score_events(const std::vector<FamilyEvent>& truth,
                        const std::vector<FamilyEvent>& calls, int members, int min_markers);

// The event tables and the lists of missed and false events.
std::string format_event_report(const EventScore& s, const std::vector<std::string>& ids);

// One title line and one line of figures, tab-separated, for adding up many
// families: see the column names in the code.
std::string event_summary_tsv(const EventScore& s);

// Chromosome X beside the autosomes: exact event figures of each apart, the
// calls lines that leave every member at its normal copy number (nothing
// called), and the lines on X outside the PARs in which a son (by the
// ploidy's sexes, the declared ones first) carries a change while holding
// the father's haplotype 1, his X, which no son inherits. Both counts
// should be 0.
struct XFigures {
  EventScore autosomes;
  EventScore x;
  int normal_lines = 0;
  int son_father_x = 0;
};
XFigures x_figures(const std::vector<FamilyEvent>& truth, const std::vector<FamilyEvent>& calls,
                   const std::vector<CallsLine>& lines, const events::FamilyPloidy& ploidy,
                   int members, int min_markers);
std::string format_x_report(const XFigures& x);
// The summary with the X columns after the others: x_events x_found x_calls
// x_correct normal_calls son_father_x.
std::string event_summary_tsv(const EventScore& s, const XFigures& x);

}  // namespace cnvscore

#endif
