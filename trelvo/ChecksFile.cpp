// <calls>.checks.tsv: the calls whose carriers a used member's own signal
// contradicts (SignalChecks.h), one line per call, read back from the calls
// file once it is final; on X outside the pseudo-autosomal regions against
// each member's normal copy number, with a male's costs. Written whole (a title line when nothing is found),
// so that an earlier run's checks never stand beside these calls.
#include "ChecksFile.h"

#include <cstdio>

#include "CallsFile.h"
#include "ChromosomeX.h"
#include "FamilyModel_engine.h"
#include "OutputFile.h"
#include "SignalChecks.h"

int WriteChecks(const std::string& out_path, const ModelSettings& s, const CallingParameters& parameters,
                const std::vector<FileListRecord>& records, const MemberReport& report,
                const FamilyMatrices& family, const MarkerMapView& map) {
  const std::string path = out_path + ".checks.tsv";
  CallsFile calls;
  std::string problem;
  EmissionModel model;
  if (!read_calls_file(out_path, calls, problem) ||
      !model.init(parameters.lrr_means, parameters.lrr_sds, parameters.baf_sds, s.PI, 0.0001)) {
    std::fprintf(stderr, "\nChecks file %s could not be made%s%s.\n", path.c_str(),
                 problem.empty() ? "" : ": ", problem.c_str());
    return 1;
  }
  std::vector<std::string> samples;
  std::vector<bool> used;
  for (size_t r = 0; r < records.size(); ++r) {
    samples.push_back(records[r].sample_id);
    used.push_back(report.Used(r));
  }
  std::string text = checks_title();
  int flagged = 0;
  for (const CallsLine& line : calls.lines) {
    if (line.chr < 1 || line.chr > kChromosomeX) continue;
    const std::vector<MemberSignalCheck> checks = check_member_signals(
        line, family.FamilyLRR[line.chr], family.FamilyBAF[line.chr], map.MarkerPfb[line.chr], model, s.baf_max,
        used, 2 * s.lam, report.OneCopyMembers(line.chr, line.first_pos));
    if (checks.empty()) continue;
    text += checks_line(line, checks, samples);
    ++flagged;
  }
  if (!write_output_file(path, text, problem)) {
    std::fprintf(stderr, "\nChecks file %s could not be written.\n", path.c_str());
    return 1;
  }
  if (flagged)
    std::fprintf(stderr,
                 "\n%d calls have a member whose own signal contradicts the call; see %s.\n",
                 flagged, path.c_str());
  return 0;
}
