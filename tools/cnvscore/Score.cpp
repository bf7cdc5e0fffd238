/*
 * Scores calls against the truth one member at a time, measured in bases rather than markers.
 * overlap decides whether two records match; score uses it to find the best call for each true
 * CNV, and correct_calls uses it from the other side to flag calls. Each outcome goes into the
 * tallies for the member, for the origin group and for the whole. format_report then lays these
 * out as a table.
 */
#include "Score.h"

#include <algorithm>
#include <cstdio>

namespace cnvscore {

namespace {

// Direction is relative to each record's own normal copy number, so CN2 at a normal of 1 is a
// gain. Anything not below normal falls on the gain side.
bool same_direction(const MemberCnv& a, const MemberCnv& b) {
  return (a.cn < a.normal) == (b.cn < b.normal);
}

// Returns shared bases with both ends included: 100-200 and 150-300 share 51. A 0 also stands for
// a different member, chromosome or direction, so callers need just this one test.
long long overlap(const MemberCnv& a, const MemberCnv& b) {
  if (a.member != b.member || a.chr != b.chr || !same_direction(a, b)) return 0;
  const long long lo = std::max(a.first_pos, b.first_pos);
  const long long hi = std::min(a.last_pos, b.last_pos);
  return hi >= lo ? hi - lo + 1 : 0;
}

void add_truth(Tally& t, bool found, bool cn_ok) {
  ++t.truth;
  if (found) ++t.found;
  if (cn_ok) ++t.cn_agree;
}

void add_call(Tally& t, bool correct) {
  ++t.calls;
  if (correct) ++t.correct;
}

}  // namespace

std::vector<char> correct_calls(const CallSet& calls, const TruthSet& truth) {
  std::vector<char> correct(calls.calls.size(), 0);
  for (size_t k = 0; k < calls.calls.size(); ++k)
    for (const MemberCnv& t : truth.events)
      if (overlap(t, calls.calls[k]) > 0) {
        correct[k] = 1;
        break;
      }
  return correct;
}

ScoreResult score(const CallSet& calls, const TruthSet& truth, int min_markers) {
  ScoreResult r;
  int members = calls.members;
  // Member indices start at 0, so + 1 turns the highest one into a count. This keeps indexing of
  // r.members in range even when the truth names members the calls lack.
  for (const MemberCnv& t : truth.events) members = std::max(members, t.member + 1);
  for (const MemberCnv& c : calls.calls) members = std::max(members, c.member + 1);
  r.members.resize(members);

  for (const MemberCnv& t : truth.events) {
    if (t.markers < min_markers) {
      ++r.short_skipped;
      continue;
    }
    const MemberCnv* best = nullptr;
    long long best_overlap = 0;
    for (const MemberCnv& c : calls.calls) {
      const long long o = overlap(t, c);
      // Starting from 0 with a strict comparison leaves best null when nothing matches, and the
      // first call wins a tie.
      if (o > best_overlap) {
        best_overlap = o;
        best = &c;
      }
    }
    const bool found = best != nullptr;
    const bool cn_ok = found && best->cn == t.cn;
    add_truth(r.members[t.member], found, cn_ok);
    // True CNVs are grouped by their own origin, calls further down by the origin they were given.
    // A true de novo CNV called as inherited thus counts as found under de novo, while its call is
    // correct under inherited.
    add_truth(t.origin == Origin::DeNovo ? r.denovo : r.inherited, found, cn_ok);
    add_truth(r.all, found, cn_ok);
    if (found && t.member >= 2) {
      ++r.origin_checked;
      if (best->origin == t.origin) ++r.origin_agree;
    }
  }

  // Runs over the whole truth, including CNVs skipped above as too short.
  const std::vector<char> correct_flags = correct_calls(calls, truth);
  for (size_t k = 0; k < calls.calls.size(); ++k) {
    const MemberCnv& c = calls.calls[k];
    const bool correct = correct_flags[k] != 0;
    add_call(r.members[c.member], correct);
    add_call(c.origin == Origin::DeNovo ? r.denovo : r.inherited, correct);
    add_call(r.all, correct);
  }
  return r;
}

std::string percent(int part, int whole) {
  if (whole == 0) return "-";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * part / whole);
  return buf;
}

namespace {

std::string ratio(int part, int whole) {
  return std::to_string(part) + "/" + std::to_string(whole);
}

}  // namespace

std::string format_report(const ScoreResult& r, const std::vector<std::string>& ids) {
  // The rows point into r, which outlives them.
  std::vector<std::pair<std::string, const Tally*>> rows;
  for (size_t k = 0; k < r.members.size(); ++k) {
    std::string name = k < ids.size() && !ids[k].empty() ? ids[k] : "member " + std::to_string(k + 1);
    rows.push_back({name, &r.members[k]});
  }
  rows.push_back({"inherited", &r.inherited});
  rows.push_back({"de novo", &r.denovo});
  rows.push_back({"all", &r.all});
  size_t width = 5;
  for (const auto& row : rows) width = std::max(width, row.first.size());

  std::string out;
  char line[256];
  const int w = static_cast<int>(width);
  std::snprintf(line, sizeof line, "%-*s  %6s %6s %8s  %6s %8s %10s  %18s\n", w, "group",
                "truth", "found", "recall", "calls", "correct", "precision", "cn agree");
  out += line;
  // Length of the title without its newline, so the rule below the member rows is as wide as the
  // table.
  const size_t rule = out.size() - 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The first row after the members: the rule separates them from the group totals.
    if (i == r.members.size()) {
      out += std::string(rule, '-');
      out += '\n';
    }
    const Tally& t = *rows[i].second;
    std::snprintf(line, sizeof line, "%-*s  %6d %6d %8s  %6d %8d %10s  %9s %8s\n", w,
                  rows[i].first.c_str(), t.truth, t.found, percent(t.found, t.truth).c_str(),
                  t.calls, t.correct, percent(t.correct, t.calls).c_str(),
                  ratio(t.cn_agree, t.found).c_str(), percent(t.cn_agree, t.found).c_str());
    out += line;
  }
  std::snprintf(line, sizeof line, "children's found CNVs called with the right origin: %s (%s)\n",
                ratio(r.origin_agree, r.origin_checked).c_str(),
                percent(r.origin_agree, r.origin_checked).c_str());
  out += line;
  return out;
}

}  // namespace cnvscore
