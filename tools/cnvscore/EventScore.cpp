/*
 * Compares a family's true events with the called ones and renders the counts as text.
 * score_events is the core: it pairs events through events_match for the exact figures, then
 * rebuilds each child's de novo stretches from the same two lists and tallies those apart.
 * x_figures splits both lists into autosomes and X, runs score_events on each part and adds two
 * checks on the raw calls lines. The formatters work from finished scores, so scoring has to come
 * first. Marker ranges are inclusive, and members 0 and 1 are the parents, so child k sits at
 * member k + 2.
 */
#include "EventScore.h"

#include <algorithm>
#include <cstdio>

#include "ChromosomeX.h"
#include "Score.h"

namespace cnvscore {

// The cast comes before the division, so 3 found of 4 gives 0.75 and not an integer 0. With no
// true events the result is 0.
double EventTally::recall() const { return truth ? static_cast<double>(found) / truth : 0; }
double EventTally::precision() const { return calls ? static_cast<double>(correct) / calls : 0; }
// Harmonic mean of the two rates: recall 0.5 with precision 1 gives 1 / 1.5, about 0.667. The test
// on the sum avoids 0 / 0 when both are 0.
double EventTally::f1() const {
  const double r = recall(), p = precision();
  return r + p > 0 ? 2 * r * p / (r + p) : 0;
}

namespace {

// Both ends belong to the range, hence the + 1: markers 10-20 and 15-30 share 15-20, which is 6.
// Ranges that do not meet give hi below lo and count as 0.
int common_markers(const FamilyEvent& a, const FamilyEvent& b) {
  if (a.chr != b.chr) return 0;
  const int lo = std::max(a.first, b.first), hi = std::min(a.last, b.last);
  return hi >= lo ? hi - lo + 1 : 0;
}

// Doubling the common part keeps the test in whole numbers without rounding. With 3 common
// markers, a size of 5 passes (6 >= 5) but a size of 7 fails (6 < 7).
bool half_each(int common, int a, int b) { return 2 * common >= a && 2 * common >= b; }

// The bound that carries and loss check, so events with member lists of different length can be
// compared: a member past the end counts as unchanged.
int member_count(const FamilyEvent& e) { return static_cast<int>(e.cn.size()); }

// Whether member m carries a change in e, and whether it is a loss.
bool carries(const FamilyEvent& e, int m) { return m < member_count(e) && e.carries(m); }
bool loss(const FamilyEvent& e, int m) { return m < member_count(e) && e.loss(m); }

// Origins are stored for children alone, shifted by 2 against the member index. Parents and
// members past the list get None.
events::Origin origin_of(const FamilyEvent& e, int m) {
  return m >= 2 && m - 2 < static_cast<int>(e.origin.size()) ? e.origin[m - 2] : events::Origin::None;
}

// Looser than events_match: one member changed in the same direction in both is enough, whatever
// the other members, the copy numbers or the origins say.
bool share_a_carrier(const FamilyEvent& a, const FamilyEvent& b) {
  const int members = std::max(member_count(a), member_count(b));
  for (int m = 0; m < members; ++m)
    if (carries(a, m) && carries(b, m) && loss(a, m) == loss(b, m)) return true;
  return false;
}

// A child's de novo stretch: one direction, touching pieces joined.
struct DenovoSpan {
  int chr = 0, first = 0, last = 0;
  bool loss = false;
};

// Compares each event with the last span alone, so events must come in chromosome and marker order
// for touching pieces to join. Losses at 10-19 and 20-25 become one span 10-25; a gain at 20-25
// would start a second one. Copy number is not compared, just the direction.
std::vector<DenovoSpan> denovo_spans(const std::vector<FamilyEvent>& events, int member) {
  std::vector<DenovoSpan> out;
  for (const FamilyEvent& e : events) {
    if (origin_of(e, member) != events::Origin::DeNovo) continue;
    const bool l = loss(e, member);
    if (!out.empty() && out.back().chr == e.chr && out.back().last + 1 == e.first &&
        out.back().loss == l) {
      out.back().last = e.last;
    } else {
      out.push_back({e.chr, e.first, e.last, l});
    }
  }
  return out;
}

int common_markers(const DenovoSpan& a, const DenovoSpan& b) {
  if (a.chr != b.chr) return 0;
  const int lo = std::max(a.first, b.first), hi = std::min(a.last, b.last);
  return hi >= lo ? hi - lo + 1 : 0;
}

bool spans_match(const DenovoSpan& t, const DenovoSpan& c) {
  return t.loss == c.loss &&
         half_each(common_markers(t, c), t.last - t.first + 1, c.last - c.first + 1);
}

}  // namespace

bool events_match(const FamilyEvent& t, const FamilyEvent& c) {
  if (!half_each(common_markers(t, c), t.markers(), c.markers())) return false;
  const int members = std::max(member_count(t), member_count(c));
  for (int m = 0; m < members; ++m) {
    if (carries(t, m) != carries(c, m)) return false;
    // Unchanged on both sides, so there is no direction or origin to compare.
    if (!carries(t, m)) continue;
    // The copy number itself is not compared: CN0 and CN1 at a normal of 2 are both losses and
    // agree.
    if (loss(t, m) != loss(c, m) || origin_of(t, m) != origin_of(c, m)) return false;
  }
  return true;
}

EventScore score_events(const std::vector<FamilyEvent>& truth,
                        const std::vector<FamilyEvent>& calls, int members, int min_markers) {
  EventScore s;
  // Judged against the full truth, before the marker minimum is applied, so a call matching a
  // short true event still counts as correct. Matching is not one to one: calls 1-50 and 51-100
  // can both match a true event 1-100, giving two correct calls but one found event.
  std::vector<char> call_ok(calls.size(), 0);
  for (size_t k = 0; k < calls.size(); ++k)
    for (const FamilyEvent& t : truth)
      if (events_match(t, calls[k])) {
        call_ok[k] = 1;
        break;
      }
  for (const FamilyEvent& t : truth) {
    if (t.markers() < min_markers) {
      ++s.short_skipped;
      continue;
    }
    ++s.exact.truth;
    bool found = false;
    for (const FamilyEvent& c : calls) found = found || events_match(t, c);
    if (!found) {
      s.missed.push_back(t);
      continue;
    }
    ++s.exact.found;
    // Half of the call has to lie inside the true event, not the reverse, so small fragments count
    // too. With truth 1-100 found by a call 1-60, a further fragment 70-80 with a shared carrier
    // makes two pieces.
    for (const FamilyEvent& c : calls)
      if (2 * common_markers(t, c) >= c.markers() && share_a_carrier(t, c)) ++s.pieces;
  }
  for (size_t k = 0; k < calls.size(); ++k) {
    ++s.exact.calls;
    if (call_ok[k]) {
      ++s.exact.correct;
    } else {
      s.false_calls.push_back(calls[k]);
    }
  }

  // Starts at the first child; a family of two members or fewer gets no de novo tallies.
  for (int m = 2; m < members; ++m) {
    EventTally d;
    const std::vector<DenovoSpan> t_spans = denovo_spans(truth, m);
    const std::vector<DenovoSpan> c_spans = denovo_spans(calls, m);
    for (const DenovoSpan& t : t_spans) {
      // The minimum applies to the joined span: two touching pieces of 3 markers count as 6.
      if (t.last - t.first + 1 < min_markers) continue;
      ++d.truth;
      for (const DenovoSpan& c : c_spans)
        if (spans_match(t, c)) {
          ++d.found;
          break;
        }
    }
    for (const DenovoSpan& c : c_spans) {
      ++d.calls;
      bool matched = false, overlapping = false;
      for (const DenovoSpan& t : t_spans) {
        matched = matched || spans_match(t, c);
        // Overlap here ignores direction and size, and looks at short true spans too. A call that
        // touches a true span without matching it is therefore neither correct nor a false de novo
        // call.
        overlapping = overlapping || common_markers(t, c) > 0;
      }
      if (matched) ++d.correct;
      if (!overlapping) ++s.false_denovo;
    }
    // Pushed in member order, one per child, which lets the report name denovo[k] as member k + 2.
    s.denovo.push_back(d);
    // The total adds up counts, not rates, so a child with more spans weighs more.
    s.denovo_all.truth += d.truth;
    s.denovo_all.found += d.found;
    s.denovo_all.calls += d.calls;
    s.denovo_all.correct += d.correct;
  }
  return s;
}

namespace {

std::string member_name(const std::vector<std::string>& ids, size_t m) {
  return m < ids.size() && !ids[m].empty() ? ids[m] : "member " + std::to_string(m + 1);
}

// The column widths have to agree with the title lines built in the two report functions. The
// newline is added outside the buffer, so a row cut at its size still ends properly.
std::string tally_row(const std::string& name, int width, const EventTally& t, bool with_f1) {
  char line[256];
  std::snprintf(line, sizeof line, "%-*s  %6d %6d %8s  %6d %8d %10s", width, name.c_str(),
                t.truth, t.found, percent(t.found, t.truth).c_str(), t.calls, t.correct,
                percent(t.correct, t.calls).c_str());
  std::string out = line;
  if (with_f1) {
    std::snprintf(line, sizeof line, "  %6.3f", t.f1());
    out += line;
  }
  return out + "\n";
}

std::string event_line(const FamilyEvent& e, const std::vector<std::string>& ids) {
  char where[160];
  std::snprintf(where, sizeof where, "  chr%s markers %d-%d (%d)",
                chromosome_label(e.chr).c_str(), e.first, e.last, e.markers());
  std::string out = where;
  // A position of 0 means unknown; the range is left out unless both ends are known.
  if (e.first_pos > 0 && e.last_pos > 0)
    out += " bp " + std::to_string(e.first_pos) + "-" + std::to_string(e.last_pos);
  out += ": " + describe_carriers(e, ids);
  if (e.pieces > 1) out += " [" + std::to_string(e.pieces) + " lines]";
  return out + "\n";
}

}  // namespace

std::string format_event_report(const EventScore& s, const std::vector<std::string>& ids) {
  // The 8 added per child is the length of the " de novo" suffix its row name gets further down.
  size_t width = 8;
  for (size_t k = 0; k < s.denovo.size(); ++k)
    width = std::max(width, member_name(ids, k + 2).size() + 8);
  const int w = static_cast<int>(width);
  std::string out;
  char line[256];
  out += "family events (a call matches a true event when each covers at least half of the\n"
         "other, with the same carriers, directions and children's origins)\n";
  std::snprintf(line, sizeof line, "%-*s  %6s %6s %8s  %6s %8s %10s  %6s\n", w, "events", "truth",
                "found", "recall", "calls", "correct", "precision", "F1");
  out += line;
  out += tally_row("exact", w, s.exact, true);
  for (size_t k = 0; k < s.denovo.size(); ++k)
    out += tally_row(member_name(ids, k + 2) + " de novo", w, s.denovo[k], false);
  out += tally_row("de novo", w, s.denovo_all, true);
  std::snprintf(line, sizeof line, "false de novo calls: %d\n", s.false_denovo);
  out += line;
  // Guards the division; 6 pieces over 4 found events print as 1.50.
  if (s.exact.found > 0) {
    std::snprintf(line, sizeof line, "records per found event: %.2f (%d over %d events)\n",
                  static_cast<double>(s.pieces) / s.exact.found, s.pieces, s.exact.found);
  } else {
    std::snprintf(line, sizeof line, "records per found event: -\n");
  }
  out += line;
  out += "missed events: " + std::to_string(s.missed.size()) + "\n";
  for (const FamilyEvent& e : s.missed) out += event_line(e, ids);
  out += "false events: " + std::to_string(s.false_calls.size()) + "\n";
  for (const FamilyEvent& e : s.false_calls) out += event_line(e, ids);
  return out;
}

std::string format_x_report(const XFigures& x) {
  // The length of "autosomes", the longest row name here.
  const int w = 9;
  char line[256];
  std::string out = "chromosome X beside the autosomes (exact family events)\n";
  std::snprintf(line, sizeof line, "%-*s  %6s %6s %8s  %6s %8s %10s  %6s\n", w, "events", "truth",
                "found", "recall", "calls", "correct", "precision", "F1");
  out += line;
  out += tally_row("autosomes", w, x.autosomes.exact, true);
  out += tally_row("X", w, x.x.exact, true);
  std::snprintf(line, sizeof line, "calls leaving every member at its normal copy number: %d\n",
                x.normal_lines);
  out += line;
  std::snprintf(line, sizeof line,
                "X calls in which a son carries the father's X (founder haplotype 1): %d\n",
                x.son_father_x);
  return out + line;
}

// Title and figures are tied by position alone, so a new column has to go to the same place in
// both.
std::string event_summary_tsv(const EventScore& s) {
  std::string out =
      "events\tfound\tcalls\tcorrect\tdenovo\tdenovo_found\tdenovo_calls\tdenovo_correct\t"
      "false_denovo\tpieces\n";
  char line[256];
  std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", s.exact.truth,
                s.exact.found, s.exact.calls, s.exact.correct, s.denovo_all.truth,
                s.denovo_all.found, s.denovo_all.calls, s.denovo_all.correct, s.false_denovo,
                s.pieces);
  return out + line;
}

std::string event_summary_tsv(const EventScore& s, const XFigures& x) {
  std::string out = event_summary_tsv(s);
  const size_t title_end = out.find('\n');
  char extra[160];
  std::snprintf(extra, sizeof extra, "\t%d\t%d\t%d\t%d\t%d\t%d", x.x.exact.truth, x.x.exact.found,
                x.x.exact.calls, x.x.exact.correct, x.normal_lines, x.son_father_x);
  // Each insert goes just before a newline. The figures are added behind title_end, so that
  // position still marks the end of the title for the next insert.
  out.insert(out.size() - 1, extra);
  out.insert(title_end, "\tx_events\tx_found\tx_calls\tx_correct\tnormal_calls\tson_father_x");
  return out;
}

XFigures x_figures(const std::vector<FamilyEvent>& truth, const std::vector<FamilyEvent>& calls,
                   const std::vector<CallsLine>& lines, const events::FamilyPloidy& ploidy,
                   int members, int min_markers) {
  XFigures f;
  std::vector<FamilyEvent> truth_part[2], call_part[2];
  // The comparison serves as index: 0 for the autosomes, 1 for X. The order within each part is
  // kept, as denovo_spans needs it.
  for (const FamilyEvent& e : truth) truth_part[e.chr == kChromosomeX].push_back(e);
  for (const FamilyEvent& e : calls) call_part[e.chr == kChromosomeX].push_back(e);
  f.autosomes = score_events(truth_part[0], call_part[0], members, min_markers);
  f.x = score_events(truth_part[1], call_part[1], members, min_markers);
  // Works on the raw lines because call_events drops stretches without a carrier, so lines that
  // change nobody would not show in calls.
  for (const CallsLine& l : lines) {
    bool changed = false;
    for (int m = 0; m < l.members(); ++m)
      changed = changed || l.cn[m] != ploidy.normal_cn(m, l.chr, l.first_pos);
    if (!changed) ++f.normal_lines;
    if (!ploidy.single_x(l.chr, l.first_pos)) continue;
    for (int m = 2; m < l.members() && m < ploidy.members(); ++m) {
      // One copy is a son's normal state here, so just sons with another copy number are looked
      // at.
      if (ploidy.sex[m] != events::Sex::Male || l.cn[m] == 1) continue;
      // Each member has two labels, so member 2 uses labels 4 and 5. The break counts a line once,
      // however many sons fit.
      if (l.labels[2 * m] == 1 || l.labels[2 * m + 1] == 1) {
        ++f.son_father_x;
        break;
      }
    }
  }
  return f;
}

}  // namespace cnvscore
