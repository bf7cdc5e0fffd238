// Family events and their scoring on a hand-made family of four (father,
// mother, child1 with labels 1|3, child2 with labels 2|4). Every expected
// number is worked out by hand from the rules in EventScore.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventScore.h"
#include "Events.h"

namespace {

using cnvscore::FamilyEvent;
using events::Origin;

// member 1-based; founder 1..4 for inherited, 0 for de novo.
TruthCnvLine truth(int member, int chr, int first, int last, int cn, int founder) {
  TruthCnvLine t;
  t.member = member;
  t.chr = chr;
  t.first = first;
  t.last = last;
  // Positions are the marker number times 100, so an expected position can be read off a marker:
  // marker 400 gives 40000.
  t.first_pos = first * 100;
  t.last_pos = last * 100;
  // Both ends count, so markers 100 to 250 make 151, not 150. The length limits in the tests below
  // rest on this.
  t.markers = last - first + 1;
  t.cn = cn;
  // Founder 0 stands for de novo, so the flag and the haplotype cannot contradict each other.
  t.denovo = founder == 0;
  t.founder_hap = founder;
  t.line = 10 + member;
  return t;
}

// states holds the copies on founder haplotypes 1 to 4 and must have at least four entries; denovo
// has one digit per child, cn one number per member (father, mother, child1, child2). cn is not
// derived from states, so each caller has to keep the two in step.
CallsLine call(int chr, int first, int last, std::vector<int> states, std::vector<int> denovo,
               std::vector<int> cn) {
  CallsLine l;
  l.chr = chr;
  l.first = first;
  l.last = last;
  l.first_pos = first * 100;
  l.last_pos = last * 100;
  l.labels = {1, 2, 3, 4, 1, 3, 2, 4};
  for (int k = 0; k < 4; ++k) l.hap_state[k] = states[k];
  l.denovo = denovo;
  l.cn = cn;
  l.score = 1000;
  return l;
}

// The truth: the mother's deletion on haplotype 3 over markers 100-400 of
// chromosome 1, passed to child1 up to a crossover after marker 250, and a
// de novo gain of child2 on chromosome 2.
std::vector<TruthCnvLine> family_truth() {
  return {truth(2, 1, 100, 400, 1, 3), truth(3, 1, 100, 250, 1, 3), truth(4, 2, 50, 80, 3, 0)};
}

const std::vector<int> kNormal = {1, 1, 1, 1};
// The 0 stands at haplotype 3, the mother's first, which child1 carries (1|3) and child2 (2|4)
// does not.
const std::vector<int> kHap3Lost = {1, 1, 0, 1};
CallsLine shared_loss(int first, int last) {
  return call(1, first, last, kHap3Lost, {2, 2}, {2, 1, 1, 2});
}
// Differs from shared_loss only in child1's copy number, 2 instead of 1; the haplotype states and
// labels are the same.
CallsLine mother_loss(int first, int last) {
  return call(1, first, last, kHap3Lost, {2, 2}, {2, 1, 2, 2});
}
CallsLine child2_gain(int first, int last) {
  return call(2, first, last, kNormal, {2, 3}, {2, 2, 2, 3});
}

TEST(FamilyEvents, TruthCutWhereTheCarriersChange) {
  // The mother's record 100-400 is cut after 250, where child1's ends, so three records still give
  // three events.
  const std::vector<FamilyEvent> e = cnvscore::truth_events(family_truth(), 4);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].first, 100);
  EXPECT_EQ(e[0].last, 250);
  EXPECT_EQ(e[0].cn, (std::vector<int>{2, 1, 1, 2}));
  EXPECT_EQ(e[0].origin, (std::vector<Origin>{Origin::Maternal, Origin::None}));
  EXPECT_EQ(e[1].first, 251);
  EXPECT_EQ(e[1].last, 400);
  EXPECT_EQ(e[1].cn, (std::vector<int>{2, 1, 2, 2}));
  EXPECT_EQ(e[1].first_pos, 0);  // no record starts there
  EXPECT_EQ(e[1].last_pos, 40000);
  EXPECT_EQ(e[2].chr, 2);
  EXPECT_EQ(e[2].origin, (std::vector<Origin>{Origin::None, Origin::DeNovo}));
  EXPECT_EQ(cnvscore::describe_carriers(e[0], {"F", "M", "C1", "C2"}), "M CN1, C1 CN1 maternal");
}

TEST(FamilyEvents, TouchingCallLinesJoinOnlyWithTheSameStates) {
  // The first two lines touch at 200/201 and agree, so they join into one event of two pieces. The
  // lines from 251 and from 401 touch their neighbours too, but child1's copy number or de novo
  // digit changes there.
  const std::vector<FamilyEvent> e = cnvscore::call_events(
      {shared_loss(100, 200), shared_loss(201, 250), mother_loss(251, 400),
       call(1, 401, 420, kNormal, {1, 2}, {2, 2, 1, 2})},
      4);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].first, 100);
  EXPECT_EQ(e[0].last, 250);
  EXPECT_EQ(e[0].pieces, 2);
  EXPECT_EQ(e[1].first, 251);
  EXPECT_EQ(e[2].origin, (std::vector<Origin>{Origin::DeNovo, Origin::None}));
}

TEST(EventScore, ExactMatchesFalseDenovoAndRecords) {
  struct Case {
    const char* what;
    std::vector<CallsLine> calls;
    int found, calls_n, correct, false_denovo, records;
    int denovo_found, denovo_calls, denovo_correct;
  };
  // A match needs the overlap to reach half of both lengths. The gain 50-80 has 31 markers: 50-64
  // shares 15 (below 15.5), 50-65 shares 16; 40-101 is 62 long and 31 is just half, while 40-102
  // is 63 long and fails. A call too short or too long to match still counts as a de novo call,
  // yet not as a false de novo one, since it lies over a true de novo gain.
  const Case cases[] = {
      {"one record per event",
       {shared_loss(100, 250), mother_loss(251, 400), child2_gain(50, 80)},
       3, 3, 3, 0, 3, 1, 1, 1},
      {"an inherited loss broken by a false de novo piece",
       {shared_loss(100, 180), call(1, 181, 250, kNormal, {1, 2}, {2, 2, 1, 2}),
        mother_loss(251, 400), child2_gain(50, 80)},
       3, 4, 3, 1, 4, 1, 2, 1},
      {"de novo over an inherited loss: same carriers, wrong origin",
       {call(1, 100, 250, kHap3Lost, {1, 2}, {2, 1, 1, 2}), mother_loss(251, 400)},
       1, 2, 1, 1, 1, 0, 1, 0},
      {"half of the true event, less one marker", {child2_gain(50, 64)}, 0, 1, 0, 0, 0, 0, 1, 0},
      {"half of the true event", {child2_gain(50, 65)}, 1, 1, 1, 0, 1, 1, 1, 1},
      {"a call twice the event's length", {child2_gain(40, 101)}, 1, 1, 1, 0, 1, 1, 1, 1},
      {"a call longer than twice", {child2_gain(40, 102)}, 0, 1, 0, 0, 0, 0, 1, 0},
      {"a gain where the truth has a loss",
       {call(1, 100, 250, {1, 1, 2, 1}, {2, 2}, {2, 3, 3, 2})}, 0, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The minimum of 1 marker leaves no true event out, so the truth count stays 3 in every case.
    const cnvscore::EventScore s = cnvscore::score_events(
        cnvscore::truth_events(family_truth(), 4), cnvscore::call_events(c.calls, 4), 4, 1);
    EXPECT_EQ(s.exact.truth, 3) << c.what;
    EXPECT_EQ(s.exact.found, c.found) << c.what;
    EXPECT_EQ(s.exact.calls, c.calls_n) << c.what;
    EXPECT_EQ(s.exact.correct, c.correct) << c.what;
    EXPECT_EQ(s.false_denovo, c.false_denovo) << c.what;
    EXPECT_EQ(s.pieces, c.records) << c.what;
    EXPECT_EQ(s.denovo_all.truth, 1) << c.what;
    EXPECT_EQ(s.denovo_all.found, c.denovo_found) << c.what;
    EXPECT_EQ(s.denovo_all.calls, c.denovo_calls) << c.what;
    EXPECT_EQ(s.denovo_all.correct, c.denovo_correct) << c.what;
    // found counts true events and correct counts calls, so the missed list follows from the first
    // and the false calls from the second.
    EXPECT_EQ(s.missed.size(), static_cast<size_t>(3 - c.found)) << c.what;
    EXPECT_EQ(s.false_calls.size(), static_cast<size_t>(c.calls_n - c.correct)) << c.what;
  }
}

TEST(EventScore, F1AndShortEventsLeftOutOfRecall) {
  // With a minimum of 100 markers the two losses (151 and 150) stay in recall; only the first is
  // called.
  const cnvscore::EventScore s = cnvscore::score_events(
      cnvscore::truth_events(family_truth(), 4),
      cnvscore::call_events({shared_loss(100, 250), child2_gain(50, 80)}, 4), 4, 100);
  EXPECT_EQ(s.short_skipped, 1);  // the 31-marker gain
  EXPECT_EQ(s.exact.truth, 2);
  EXPECT_EQ(s.exact.found, 1);
  EXPECT_EQ(s.exact.correct, 2);  // a call matching a short event still counts
  // Recall is 1 of 2 and precision 2 of 2, which gives about 0.667.
  EXPECT_DOUBLE_EQ(s.exact.f1(), 2 * 0.5 * 1.0 / 1.5);
  // The only de novo event is the short gain, so none is left to find.
  EXPECT_EQ(s.denovo_all.truth, 0);
}

}  // namespace
