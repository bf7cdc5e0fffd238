// The whole chain on a small simulated family with the real velmora, orvane
// and trelvo: the pipeline must succeed and the calls must find most of the
// CNVs long enough to be called.
#include <gtest/gtest.h>

#include <string>

#include "CnvRecords.h"
#include "Famsim.h"
#include "Score.h"
#include "ToolTestUtil.h"

namespace {

#if defined(VELMORA_BIN) && defined(ORVANE_BIN) && defined(TRELVO_BIN)
TEST(PipelinePrograms, SimulatedFamilyEndToEnd) {
  tooltest::TempDir work;
  famsim::SimSettings s = tooltest::family_settings(20240607, 2, 3, 2500, work.str());
  s.spacing = 40000;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const std::string command = "bash " + tooltest::pipeline_script() + " --velmora " + VELMORA_BIN +
                              " --orvane " + ORVANE_BIN + " --trelvo " + TRELVO_BIN +
                              " --workdir " + work.str() + " >/dev/null 2>" +
                              work.file("pipeline.err");
  ASSERT_EQ(tooltest::shell_status(command), 0) << tooltest::read_file(work.file("pipeline.err"));

  cnvscore::CallSet calls;
  cnvscore::TruthSet truth;
  std::string error;
  ASSERT_TRUE(cnvscore::read_calls(work.file("cnv_calls.txt"), calls, error)) << error;
  ASSERT_TRUE(cnvscore::read_truth(work.file("truth_cnv.txt"), truth, error)) << error;
  EXPECT_EQ(calls.members, 4);
  const cnvscore::ScoreResult r = cnvscore::score(calls, truth, 10);
  ASSERT_GT(r.all.truth, 5);
  EXPECT_GE(2 * r.all.found, r.all.truth) << cnvscore::format_report(r, truth.ids);
  EXPECT_GE(2 * r.all.correct, r.all.calls) << cnvscore::format_report(r, truth.ids);
}
#endif

}  // namespace
