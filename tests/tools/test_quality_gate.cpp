// trelvo's quality gate on a simulated family of three children with large
// de novo CNVs, one of them with extra LRR noise: the noisy child is set
// aside, the child whose own CNVs raise its spread over all SNP probes past
// the gate is kept and its de novo CNVs are found; the old gate
// (-spreadgate) sets that child aside too.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CnvRecords.h"
#include "Famsim.h"
#include "Score.h"
#include "ToolTestUtil.h"

namespace {

#if defined(VELMORA_BIN) && defined(ORVANE_BIN) && defined(TRELVO_BIN)
// The members file's rows by sample, each a map from column title to field.
std::map<std::string, std::map<std::string, std::string>> members_table(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> table;
  std::vector<std::string> titles;
  for (const std::string& line : tooltest::data_lines(path)) {
    const std::vector<std::string> fields = tooltest::words(line);
    if (titles.empty()) {
      titles = fields;
      continue;
    }
    EXPECT_EQ(fields.size(), titles.size()) << line;
    for (size_t k = 0; k < fields.size() && k < titles.size(); ++k) table[fields[0]][titles[k]] = fields[k];
  }
  return table;
}

// De novo CNVs of members `first`..`last` (0-based file-list positions, as
// cnvscore counts them) found by the calls: (true CNVs, found).
std::pair<int, int> denovo_found(const std::string& calls_path, const std::string& truth_path, int first,
                                 int last) {
  cnvscore::CallSet calls;
  cnvscore::TruthSet truth;
  std::string error;
  EXPECT_TRUE(cnvscore::read_calls(calls_path, calls, error)) << error;
  EXPECT_TRUE(cnvscore::read_truth(truth_path, truth, error)) << error;
  cnvscore::TruthSet kept = truth;
  kept.events.clear();
  for (const cnvscore::MemberCnv& e : truth.events)
    if (e.origin == cnvscore::Origin::DeNovo && e.member >= first && e.member <= last) kept.events.push_back(e);
  const cnvscore::ScoreResult r = cnvscore::score(calls, kept, 1);
  return {r.all.truth, r.all.found};
}

TEST(QualityGate, ALargeCnvCarrierIsKeptAndANoisyMemberSetAside) {
  tooltest::TempDir work;
  famsim::SimSettings s = tooltest::family_settings(3, 3, 3, 4000, work.str());
  tooltest::set_cnv_counts(s, 2, 3);
  s.min_cnv_markers = 100;
  s.max_cnv_markers = 600;
  s.noisy_member = 3;  // the first child, extra LRR noise of spread 0.4
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const std::string command = "bash " + tooltest::pipeline_script() + " --velmora " + VELMORA_BIN +
                              " --orvane " + ORVANE_BIN + " --trelvo " + TRELVO_BIN + " --workdir " +
                              work.str() + " --no-export >/dev/null 2>" + work.file("pipeline.err");
  ASSERT_EQ(tooltest::shell_status(command), 0) << tooltest::read_file(work.file("pipeline.err"));

  auto table = members_table(work.file("cnv_calls.txt.members.tsv"));
  ASSERT_EQ(table.size(), 5u);
  auto& noisy = table["FAM1_child1"];
  EXPECT_EQ(noisy["status"], "bad_quality");
  EXPECT_EQ(noisy["set_aside_by"], "snp_lrr_dlrs");
  EXPECT_GE(std::stod(noisy["snp_lrr_dlrs"]), 0.4);
  // The second child's CNVs put its spread over all SNP probes past the
  // gate; its noise is that of its relatives.
  auto& carrier = table["FAM1_child2"];
  EXPECT_GE(std::stod(carrier["snp_lrr_spread"]), 0.35);
  EXPECT_LT(std::stod(carrier["snp_lrr_dlrs"]), 0.25);
  for (const char* id : {"FAM1_father", "FAM1_mother", "FAM1_child2", "FAM1_child3"}) {
    EXPECT_EQ(table[id]["status"], "used") << id;
    EXPECT_EQ(table[id]["set_aside_by"], ".") << id;
  }
  // Every de novo CNV of the two children kept is found.
  const std::pair<int, int> kept = denovo_found(work.file("cnv_calls.txt"), work.file("truth_cnv.txt"), 3, 4);
  EXPECT_EQ(kept.first, 6);
  EXPECT_EQ(kept.second, 6);

  // The old gate sets the carrier aside, and its three de novo CNVs are lost.
  ASSERT_EQ(tooltest::shell_status("cd " + work.str() + " && " + TRELVO_BIN +
                                   " -share share.txt -filelist filelist.txt -parafile parameters.txt"
                                   " -outfile old.txt -spreadgate >/dev/null 2>&1"),
            0);
  table = members_table(work.file("old.txt.members.tsv"));
  EXPECT_EQ(table["FAM1_child1"]["status"], "bad_quality");
  EXPECT_EQ(table["FAM1_child2"]["status"], "bad_quality");
  EXPECT_EQ(table["FAM1_child2"]["set_aside_by"], "snp_lrr_spread");
  EXPECT_EQ(table["FAM1_child3"]["status"], "used");
  EXPECT_EQ(denovo_found(work.file("old.txt"), work.file("truth_cnv.txt"), 3, 3).second, 0);
}
#endif

}  // namespace
