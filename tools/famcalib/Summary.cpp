/*
 * Turns the tallies and scored calls gathered for each penalty into the reported figures, then
 * renders them as aligned text or as tab-separated lines. One path compares rows by event F1 to
 * pick a penalty; the other splits the calls by size class and scans each class for its score
 * levels. An undefined ratio or level travels as NaN from the calculations to the small text
 * helpers, which turn it into "-" or "none" in the aligned tables and "nan" in the tab-separated
 * ones.
 */
#include "Summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CalibSettings.h"

namespace famcalib {

using cnvscore::EventTally;

// The ranges adjoin without overlapping, so a call of 1 or more markers falls in exactly one
// class: 29 markers goes to the second, 30 to the third.
const SizeClass kSizeClasses[4] = {{1, 9}, {10, 29}, {30, 99}, {100, 0}};

// The cast comes before the division, which would otherwise be done in integers and turn 3 of 4
// into 0 instead of 0.75.
double fraction(int part, int whole) { return whole > 0 ? static_cast<double>(part) / whole : NAN; }

double f1_score(const cnvscore::Tally& t) {
  const double r = fraction(t.found, t.truth);
  const double p = fraction(t.correct, t.calls);
  // Written as negated comparisons so that NaN, for which every ordering test is false, also ends
  // here. With 8 of 10 events found and 8 of 16 calls correct, r is 0.8, p is 0.5 and the result
  // 0.8 / 1.3, about 0.615.
  if (!(r > 0) || !(p > 0)) return 0;
  return 2 * p * r / (p + r);
}

size_t recommended_row(const std::vector<LamRow>& rows) {
  size_t best = 0;
  for (size_t k = 1; k < rows.size(); ++k) {
    // F1 values that differ only in the last bits are a tie.
    const double f = rows[k].events.f1(), b = rows[best].events.f1();
    // A row wins by a clearly higher F1, or by a larger penalty when the two lie within 1e-12. Two
    // rows of F1 0.9 at penalties 10 and 20 thus give the one at 20, whichever comes first.
    if (f > b + 1e-12 || (f >= b - 1e-12 && rows[k].lam > rows[best].lam)) best = k;
  }
  return best;
}

// The calls are taken by value because the sort reorders them; the caller's list keeps its order.
double score_level(std::vector<ScoredCall> calls, double share) {
  std::sort(calls.begin(), calls.end(),
            [](const ScoredCall& a, const ScoredCall& b) { return a.score > b.score; });
  double level = NAN;
  int total = 0, correct = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    ++total;
    if (calls[i].correct) ++correct;
    // Calls of one score stand or fall together.
    if (i + 1 < calls.size() && calls[i + 1].score == calls[i].score) continue;
    // The scan goes on after a miss because the true share can recover further down. With share
    // 0.75 and calls 9 true, 8 false, 7 true, 6 true, the shares are 1/1, 1/2, 2/3 and 3/4, so the
    // level ends at 6. The 1e-9 keeps rounding in the product from rejecting an exact match such
    // as 19 of 20 at 0.95.
    if (correct >= share * total - 1e-9) level = calls[i].score;
  }
  return level;
}

std::vector<ScoreLevel> score_levels(const std::vector<ScoredCall>& calls) {
  std::vector<ScoreLevel> levels;
  for (const SizeClass& size : kSizeClasses) {
    std::vector<ScoredCall> in_class;
    for (const ScoredCall& c : calls)
      if (c.markers >= size.min_markers && (size.max_markers == 0 || c.markers <= size.max_markers))
        in_class.push_back(c);
    // A class without calls still gets its entry, with zero counts and NaN levels, so the result
    // has one entry per size class in table order.
    ScoreLevel level;
    level.size = size;
    level.calls = static_cast<int>(in_class.size());
    for (const ScoredCall& c : in_class) level.correct += c.correct ? 1 : 0;
    level.at95 = score_level(in_class, 0.95);
    level.at99 = score_level(in_class, 0.99);
    levels.push_back(level);
  }
  return levels;
}

namespace {

std::string fixed4(double v) {
  if (std::isnan(v)) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

std::string fixed2(double v) {
  if (std::isnan(v)) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string general(double v) {
  if (std::isnan(v)) return "nan";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string score_text(double v, const char* none) {
  if (std::isnan(v)) return none;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

std::string size_text(const SizeClass& s) {
  return std::to_string(s.min_markers) +
         (s.max_markers ? "-" + std::to_string(s.max_markers) : std::string("+"));
}

}  // namespace

std::string format_lam_table(const std::vector<LamRow>& rows) {
  std::string out;
  char line[256];
  // The column widths here must match those of the row format below, or titles and values drift
  // apart.
  std::snprintf(line, sizeof line, "%6s %8s %9s %8s %9s %12s %8s %7s %7s %7s %7s\n", "lam",
                "recall", "precision", "F1", "dn_recall", "dn_precision", "false_dn", "events",
                "found", "calls", "false");
  out += line;
  for (const LamRow& r : rows) {
    const EventTally& e = r.events;
    std::snprintf(line, sizeof line, "%6s %8s %9s %8s %9s %12s %8s %7d %7d %7d %7d\n",
                  lam_text(r.lam).c_str(), fixed4(fraction(e.found, e.truth)).c_str(),
                  fixed4(fraction(e.correct, e.calls)).c_str(), fixed4(e.f1()).c_str(),
                  fixed4(fraction(r.denovo_events.found, r.denovo_events.truth)).c_str(),
                  fixed4(fraction(r.denovo_events.correct, r.denovo_events.calls)).c_str(),
                  fixed2(fraction(r.false_denovo, r.families)).c_str(), e.truth, e.found, e.calls,
                  e.calls - e.correct);
    out += line;
  }
  return out;
}

std::string lam_table_tsv(const std::vector<LamRow>& rows) {
  std::string out =
      "#lam\trecall\tprecision\tf1\tdenovo_recall\tdenovo_precision\tfalse_denovo_per_family\t"
      "events\tfound\tcalls\tfalse\n";
  for (const LamRow& r : rows) {
    const EventTally& e = r.events;
    out += lam_text(r.lam) + "\t" + general(fraction(e.found, e.truth)) + "\t" +
           general(fraction(e.correct, e.calls)) + "\t" + general(e.f1()) + "\t" +
           general(fraction(r.denovo_events.found, r.denovo_events.truth)) + "\t" +
           general(fraction(r.denovo_events.correct, r.denovo_events.calls)) + "\t" +
           general(fraction(r.false_denovo, r.families)) + "\t" + std::to_string(e.truth) + "\t" +
           std::to_string(e.found) + "\t" + std::to_string(e.calls) + "\t" +
           std::to_string(e.calls - e.correct) + "\n";
  }
  return out;
}

std::string format_score_levels(const std::vector<ScoreLevel>& levels, double lam) {
  std::string out = "confidence score levels at -lam " + lam_text(lam) +
                    " (member calls of the simulated families; calls scoring the level or more "
                    "are true at that rate)\n";
  char line[256];
  std::snprintf(line, sizeof line, "%-8s %7s %7s %14s %14s\n", "markers", "calls", "true",
                "score_95%", "score_99%");
  out += line;
  for (const ScoreLevel& l : levels) {
    std::snprintf(line, sizeof line, "%-8s %7d %7d %14s %14s\n", size_text(l.size).c_str(), l.calls,
                  l.correct, score_text(l.at95, "none").c_str(),
                  score_text(l.at99, "none").c_str());
    out += line;
  }
  return out;
}

std::string score_levels_tsv(const std::vector<ScoreLevel>& levels) {
  std::string out = "#min_markers\tmax_markers\tcalls\ttrue\tscore_95\tscore_99\n";
  for (const ScoreLevel& l : levels) {
    // The stored 0 for an open end is written as "inf", so that a reader comparing against the
    // upper bound does not take it for a real limit.
    out += std::to_string(l.size.min_markers) + "\t" +
           (l.size.max_markers ? std::to_string(l.size.max_markers) : std::string("inf")) + "\t" +
           std::to_string(l.calls) + "\t" + std::to_string(l.correct) + "\t" +
           score_text(l.at95, "nan") + "\t" + score_text(l.at99, "nan") + "\n";
  }
  return out;
}

}  // namespace famcalib
