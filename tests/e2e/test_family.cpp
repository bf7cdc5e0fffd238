// Simulated families through the whole pipeline (famsim, velmora per
// chromosome, trelvo with orvane), judged against the simulation's truth.
//
// The families: chromosomes of 3000 markers 40 kb apart (120 Mb, so about
// 1.2 crossovers per meiosis at famsim's 1 cM per Mb), famsim's default
// CNVs (2 inherited per chromosome on founder haplotypes, 2 de novo per
// child, 5 to 400 markers long, copy numbers 0..4) and its default noise.
//
// What the programs can achieve on such data, and so what is asserted:
//
// CNVs. A one-copy loss moves the LRR mean from 0 (sd 0.16) to -0.66 (sd
// 0.28), about 9 nats of evidence per marker and member, before the BAF of
// heterozygous SNPs adds more; a one-copy gain (0.40, sd 0.21) gives about 3
// nats from the LRR plus the BAF split into 1/3 and 2/3. Entering and leaving
// an inherited state costs 2 x lam = 16, a de novo copy number 1 or 3 costs
// 2 x (lam + 1) = 18, a de novo 0 or 4 costs 36, and the flat outlier
// component caps a single marker's evidence near 7-9 nats. So from about 5
// markers on a CNV can win; at kMinMarkers = 10 even a de novo gain carries
// twice its penalty, and every such CNV must be found in the right member,
// unless the run gives the caller no way to report it (see why_uncallable:
// wrong labels over it, or split over share rows so that no row holds three
// of its markers).
// Copy numbers must be right, except that a true 4 may come out as 3: 4 and
// 3 differ by only 0.28 in LRR mean (about 1 nat per marker), going to 4
// costs 18 more than going to 3, and the per-sample scaling of the LRR to a
// spread of 0.16 shrinks gains further.
//
// Samples. trelvo sets aside a sample whose SNP LRR spread reaches 0.35. The
// spread is taken over the whole sample, CNVs included, and a homozygous
// deletion (LRR -3.53, sd 1.33) adds about 14 to the sum of squares per
// marker: on these 6000 to 9000 marker genomes one of more than about 40
// markers makes its carrier look bad. The seeds below have none that long,
// and no sample may be set aside.
//
// Transmissions. velmora folds every haplotype segment shorter than 200 SNPs
// into its neighbour and places the changes from runs of genotype tests, so
// near a true change of either of a child's relations to the first child its
// labels may be off, and a deletion in a member whose genotypes the tests
// read (the parent, either child) shows up as homozygous or missing calls and
// can flip a stretch. Away from all of those (kSettleMargin SNPs) the labels
// must be right; over the whole chromosome, with two to three changes per
// side and chromosome, they must be right at most SNPs (kMostOfChromosome).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CallMatching.h"
#include "EventScore.h"
#include "Events.h"
#include "FamilyData.h"
#include "Transmission.h"
#include "test_util.h"

namespace {

using e2e::FamilyData;
using e2e::MemberCall;
using e2e::TrueCnv;
using e2e::Uncallable;

constexpr int kMinMarkers = 10;
constexpr int kLongestHomozygousDeletion = 40;
constexpr int kSettleMargin = 200;
constexpr double kSettledAgreement = 0.99;
constexpr double kMostOfChromosome = 0.75;
// Share of the CNVs of at least kMinMarkers that the caller must be able to
// report on these runs, so that the checks below are not empty.
constexpr double kCallableShare = 0.75;
// Share of the family events (kMinMarkers or more) that must be called
// exactly, and of the call events that must be true ones (all of them are, on
// the seeds below, with the second sharing pass).
constexpr double kExactEventShare = 0.9;

std::vector<std::string> family_args(int seed, int children, int chromosomes) {
  return {"--seed", std::to_string(seed), "--children", std::to_string(children),
          "--chromosomes", std::to_string(chromosomes), "--markers", "3000", "--spacing", "40000"};
}

std::string describe(const TrueCnv& c) {
  return "true CNV of member " + std::to_string(c.member) + " on chromosome " +
         std::to_string(c.chr) + " markers " + std::to_string(c.first) + ".." +
         std::to_string(c.last) + " (" + std::to_string(c.markers) + "), copy number " +
         std::to_string(c.cn) + (c.denovo ? ", de novo" : ", inherited");
}

std::string describe(const MemberCall& c) {
  return "call of member " + std::to_string(c.member) + " on chromosome " +
         std::to_string(c.chr) + " markers " + std::to_string(c.first) + ".." +
         std::to_string(c.last) + ", copy number " + std::to_string(c.cn) +
         (c.denovo ? ", de novo" : "");
}

class FamilyEndToEnd : public ::testing::Test {
 protected:
  // Simulates, runs the pipeline and reads everything back.
  void run_family(const std::vector<std::string>& args, int members) {
    std::string error;
    ASSERT_TRUE(e2e::simulate_and_call(dir_.path(), args, error)) << error;
    ASSERT_TRUE(e2e::read_family(dir_.path(), members, data_, error)) << error;
    ASSERT_TRUE(tx_.build(data_, error)) << error;
    calls_ = e2e::member_calls(data_.calls);
  }

  void expect_samples_kept() {
    for (const TrueCnv& c : data_.truth_cnv)
      if (c.cn == 0) {
        ASSERT_LE(c.markers, kLongestHomozygousDeletion) << describe(c);
      }
    EXPECT_EQ(data_.trelvo_log.find("Data quality is bad"), std::string::npos)
        << data_.trelvo_log;
  }

  void expect_transmissions() {
    size_t settled_total = 0, compared_total = 0;
    for (int chr : data_.chromosomes) {
      for (int member = 4; member <= data_.members; ++member) {
        const e2e::Relation& rel = tx_.at(chr, member);
        for (e2e::Side side : {e2e::Paternal, e2e::Maternal}) {
          SCOPED_TRACE("chromosome " + std::to_string(chr) + ", child " +
                       std::to_string(member - 2) + ", " +
                       (side == e2e::Paternal ? "paternal" : "maternal") + " haplotype");
          const double overall = e2e::fraction(rel.agree[side]);
          EXPECT_GE(overall, kMostOfChromosome);
          std::vector<char> mask = e2e::settled_snps(data_, chr, member, side, rel, kSettleMargin);
          size_t counted = 0;
          const double settled = e2e::fraction(rel.agree[side], mask, counted);
          if (counted > 0) {
            EXPECT_GE(settled, kSettledAgreement) << counted << " settled SNPs";
          }
          settled_total += counted;
          compared_total += rel.agree[side].size();
        }
      }
    }
    // The strict check must cover a fair part of the genome to mean anything.
    EXPECT_GE(4 * settled_total, compared_total);
  }

  void expect_cnvs_found() {
    int long_ones = 0, callable = 0;
    for (const TrueCnv& c : data_.truth_cnv) {
      const Uncallable why = e2e::why_uncallable(data_, tx_, c, kMinMarkers);
      if (why == Uncallable::Short) continue;
      ++long_ones;
      if (why != Uncallable::No) continue;
      ++callable;
      SCOPED_TRACE(describe(c));
      const MemberCall* best = e2e::best_call(calls_, c);
      EXPECT_NE(best, nullptr) << "not found";
      if (best == nullptr) continue;
      if (c.cn == 4) {
        EXPECT_TRUE(best->cn == 4 || best->cn == 3) << describe(*best);
      } else {
        EXPECT_EQ(best->cn, c.cn) << describe(*best);
      }
      if (c.member >= 3) {
        EXPECT_EQ(best->denovo, c.denovo) << describe(*best);
      }
    }
    ASSERT_GT(long_ones, 0);
    EXPECT_GE(callable, kCallableShare * long_ones) << callable << " of " << long_ones;
  }

  // Every call of kMinMarkers or more where velmora's labels are right for
  // every child must be a true CNV of that member (any length, same way).
  void expect_calls_true() {
    int checked = 0;
    for (const MemberCall& call : calls_) {
      if (call.last - call.first + 1 < kMinMarkers) continue;
      if (!tx_.right_over(call.chr, call.first, call.last, -1)) continue;
      ++checked;
      bool matched = false;
      for (const TrueCnv& c : data_.truth_cnv) matched = matched || e2e::matching_overlap(call, c) > 0;
      EXPECT_TRUE(matched) << "false " << describe(call);
    }
    EXPECT_GT(checked, 0);
  }

  // Family events (cnvscore's scoring): no de novo call where the child has
  // none, and the events of kMinMarkers or more called with their carriers,
  // directions and origins exactly at least at kExactEventShare.
  void expect_events() {
    const cnvscore::EventScore e = cnvscore::score_events(
        cnvscore::truth_events(data_.truth_cnv, data_.members),
        cnvscore::call_events(data_.calls, data_.members), data_.members, kMinMarkers);
    EXPECT_EQ(e.false_denovo, 0);
    ASSERT_GT(e.exact.truth, 0);
    EXPECT_GE(e.exact.found, kExactEventShare * e.exact.truth)
        << e.exact.found << " of " << e.exact.truth << " events";
    EXPECT_GE(e.exact.correct, kExactEventShare * e.exact.calls)
        << e.exact.correct << " of " << e.exact.calls << " call events";
  }

  void expect_all() {
    expect_samples_kept();
    expect_transmissions();
    expect_cnvs_found();
    expect_calls_true();
    expect_events();
  }

  testutil::TempDir dir_;
  FamilyData data_;
  e2e::Transmissions tx_;
  std::vector<MemberCall> calls_;
};

TEST_F(FamilyEndToEnd, TwoGenotypedParentsAndTwoChildren) {
  ASSERT_NO_FATAL_FAILURE(run_family(family_args(17, 2, 3), 4));
  expect_all();
}

TEST_F(FamilyEndToEnd, ThreeChildren) {
  ASSERT_NO_FATAL_FAILURE(run_family(family_args(5, 3, 3), 5));
  // Every share line carries a label pair for each of the five members.
  for (int chr : data_.chromosomes)
    for (const e2e::ShareRow& row : data_.share.at(chr)) ASSERT_EQ(row.labels.size(), 10u);
  expect_all();
}

// Seed 52 gives the first child a homozygous de novo deletion (22 markers on
// chromosome 2) and the second a one-copy one (19 markers on chromosome 1).
TEST_F(FamilyEndToEnd, ChildWithDeNovoDeletion) {
  ASSERT_NO_FATAL_FAILURE(run_family(family_args(52, 2, 2), 4));
  expect_all();

  std::vector<TrueCnv> deletions;
  for (const TrueCnv& c : data_.truth_cnv)
    if (c.denovo && c.cn < 2 && c.markers >= kMinMarkers) deletions.push_back(c);
  ASSERT_FALSE(deletions.empty()) << "the simulation has no de novo deletion to find";
  bool homozygous = false;
  for (const TrueCnv& del : deletions) homozygous = homozygous || del.cn == 0;
  EXPECT_TRUE(homozygous);

  for (const TrueCnv& del : deletions) {
    SCOPED_TRACE(describe(del));
    ASSERT_EQ(e2e::why_uncallable(data_, tx_, del, kMinMarkers), Uncallable::No);
    // The line that calls it: only that child changes copy number, through
    // its de novo digit, with every founder haplotype normal.
    const e2e::CallLine* line = nullptr;
    int best_common = 0;
    for (const e2e::CallLine& l : data_.calls) {
      const int common = std::min(l.last, del.last) - std::max(l.first, del.first) + 1;
      if (l.chr == del.chr && common > best_common) {
        best_common = common;
        line = &l;
      }
    }
    ASSERT_NE(line, nullptr) << "no CNV line overlaps it";
    EXPECT_GE(2 * best_common, del.markers) << "the call covers less than half of it";
    for (int h = 0; h < 4; ++h) EXPECT_EQ(line->hap_state[h], 1) << "founder haplotype " << h;
    for (int m = 1; m <= data_.members; ++m) {
      const int want = m == del.member ? del.cn : 2;
      EXPECT_EQ(line->cn[m - 1], want) << "member " << m;
      if (m >= 3) {
        EXPECT_EQ(line->denovo[m - 3], want) << "de novo digit of member " << m;
      }
    }
    // Nobody else has a loss there.
    for (const MemberCall& call : calls_) {
      if (call.member == del.member || call.chr != del.chr || call.cn >= 2) continue;
      EXPECT_TRUE(call.last < del.first || call.first > del.last) << describe(call);
    }
  }
}

}  // namespace
