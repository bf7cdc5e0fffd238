// A family's own deletion must not break the sharing it is called through.
//
// famsim seed 1 with three children and long CNVs gives the mother a
// one-copy deletion of 435 markers on chromosome 2 (markers 246-680) that
// the first and the third child inherit. Inside it the carriers' genotypes
// show the other allele twice, as an array calls them. Run from the phased
// VCF through famprep's finder and velmora once, the deletion comes out as
// six records of which two give the father and paternal copies a loss
// (trelvo without -relabel); with trelvo's -relabel the boundaries near the
// pieces move to where the signal puts them and the father keeps his copies,
// but the finder's crossovers inside the deletion still cut it in four. With
// the second sharing pass around the first pass's losses it is one record
// with the right carriers, and every event of the family is called exactly,
// with -relabel or without.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CallsFile.h"
#include "ChecksFile.h"
#include "CnvRecords.h"
#include "EventScore.h"
#include "Events.h"
#include "test_util.h"

namespace {

struct Scored {
  std::vector<cnvscore::FamilyEvent> truth, calls;
  cnvscore::EventScore score;
};

Scored score_file(const std::string& dir, const std::string& calls_file) {
  Scored s;
  cnvscore::CallSet calls;
  cnvscore::TruthSet truth;
  std::string error;
  EXPECT_TRUE(cnvscore::read_calls(dir + "/" + calls_file, calls, error)) << error;
  EXPECT_TRUE(cnvscore::read_truth(dir + "/truth_cnv.txt", truth, error)) << error;
  s.truth = cnvscore::truth_events(truth.raw, 5);
  s.calls = cnvscore::call_events(calls.raw, 5);
  s.score = cnvscore::score_events(s.truth, s.calls, 5, 1);
  return s;
}

// The call events overlapping markers first..last of chromosome chr.
std::vector<cnvscore::FamilyEvent> overlapping(const std::vector<cnvscore::FamilyEvent>& calls,
                                               int chr, int first, int last) {
  std::vector<cnvscore::FamilyEvent> out;
  for (const cnvscore::FamilyEvent& c : calls)
    if (c.chr == chr && c.last >= first && c.first <= last) out.push_back(c);
  return out;
}

TEST(SharingAroundLosses, AnInheritedDeletionIsOneRecordWithItsCarriers) {
  testutil::TempDir dir;
  testutil::RunResult sim = testutil::run(
      FAMSIM_BIN,
      {"--seed", "1", "--children", "3", "--chromosomes", "3", "--markers", "20000", "--min-cnv",
       "100", "--max-cnv", "600", "--vcf", "--out", "."},
      dir.path());
  ASSERT_EQ(sim.status, 0) << sim.err;
  for (const bool relabel : {false, true}) {
    SCOPED_TRACE(relabel ? "with -relabel" : "without -relabel");
    std::vector<std::string> words = {
        std::string(TEST_SOURCE_DIR) + "/tools/pipeline/famcnv_pipeline.sh", "--bin",
        TEST_BIN_DIR, "--workdir", ".", "--vcf", "family.vcf.gz", "--fam", "family.txt",
        "--no-export"};
    if (!relabel) words.push_back("--no-relabel");
    testutil::RunResult pipe = testutil::run("/bin/bash", words, dir.path());
    ASSERT_EQ(pipe.status, 0) << pipe.err;

    const std::vector<std::string> ids = {"father", "mother", "child1", "child2", "child3"};
    const Scored first = score_file(dir.path(), "cnv_calls.pass1.txt");
    const Scored second = score_file(dir.path(), "cnv_calls.txt");

    // The true event: mother and the first and third child lose the mother's
    // copy over markers 246-680 of chromosome 2.
    const cnvscore::FamilyEvent* deletion = nullptr;
    for (const cnvscore::FamilyEvent& t : second.truth)
      if (t.chr == 2 && t.first == 246 && t.last == 680) deletion = &t;
    ASSERT_NE(deletion, nullptr);
    EXPECT_EQ(cnvscore::describe_carriers(*deletion, ids),
              "mother CN1, child1 CN1 maternal, child3 CN1 maternal");

    // One pass: broken into pieces; without -relabel some of them with the
    // father's copy lost.
    const auto pieces = overlapping(first.calls, 2, 246, 680);
    EXPECT_GE(pieces.size(), 4u);
    int paternal = 0;
    for (const cnvscore::FamilyEvent& p : pieces) paternal += p.cn[0] != 2;
    if (relabel)
      EXPECT_EQ(paternal, 0);
    else
      EXPECT_GE(paternal, 1);

    // Two passes: one record, the right carriers.
    const auto records = overlapping(second.calls, 2, 246, 680);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(cnvscore::events_match(*deletion, records[0]));
    EXPECT_EQ(cnvscore::describe_carriers(records[0], ids),
              "mother CN1, child1 CN1 maternal, child3 CN1 maternal");

    // And the whole family: every event found, no false record, no false de novo.
    EXPECT_EQ(second.score.exact.found, second.score.exact.truth);
    EXPECT_EQ(second.score.exact.correct, second.score.exact.calls);
    EXPECT_EQ(second.score.false_denovo, 0);

    // Each pass's checks file beside its calls, naming only lines of those calls.
    for (const char* calls_name : {"cnv_calls.pass1.txt", "cnv_calls.txt"}) {
      SCOPED_TRACE(calls_name);
      CallsFile calls;
      std::vector<CheckedCall> checks;
      std::string error;
      ASSERT_TRUE(read_calls_file(dir.file(calls_name), calls, error)) << error;
      ASSERT_TRUE(read_checks_file(checks_file_path(dir.file(calls_name)), checks, error)) << error;
      for (const CheckedCall& c : checks) {
        bool named = false;
        for (const CallsLine& l : calls.lines)
          named = named || (l.chr == c.chr && l.first == c.first && l.last == c.last);
        EXPECT_TRUE(named) << "checks line " << c.line << " names no calls line";
      }
    }
  }
}

}  // namespace
