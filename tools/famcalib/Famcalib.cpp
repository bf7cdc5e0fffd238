/*
 * Carries a calibration from the settings to the recommended penalty. run_famcalib settles the
 * folders in RunPlace and measures the user's data into DataFigures, from which families are
 * simulated; their sharing is inferred, CNVs are called at each penalty and score_families sums
 * the results into one LamRow per penalty. Later steps work on what earlier ones left in the
 * working folder, so their order is fixed. A failing step leaves its reason in error and ends the
 * run, except the plot, which costs a warning.
 */
#include "Famcalib.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "CnvRecords.h"
#include "EventScore.h"
#include "Events.h"
#include "FamilyRuns.h"
#include "Famsim.h"
#include "Jobs.h"
#include "MeasureData.h"
#include "Process.h"
#include "Score.h"
#include "SimulationPlan.h"
#include "Summary.h"

namespace famcalib {

const char* const kTableName = "calibration.tsv";
const char* const kPlotName = "calibration.png";
const char* const kScoreLevelsName = "score_levels.tsv";
const char* const kPlotScript = "famcalib_plot.py";

namespace fs = std::filesystem;

namespace {

void report_data(const DataFigures& d) {
  std::fprintf(stderr,
               "famcalib: marker map: %d markers on %d chromosomes, %.0f bases apart, %.1f%% "
               "copy-number probes\n",
               d.markers, d.chromosomes, d.spacing, 100 * d.cn_fraction);
  for (const MemberFigures& m : d.members)
    std::fprintf(stderr,
                 "famcalib: %s: LRR spread %.4f (trelvo's figure), LRR noise %.4f (from "
                 "neighbouring probes), "
                 "heterozygous BAF spread %.4f, %.2f%% missing%s\n",
                 m.id.c_str(), m.lrr_spread, m.noise_spread, m.baf_spread, 100 * m.missing_share,
                 m.used ? "" : " (set aside by trelvo: LRR noise 0.35 or more)");
  std::fprintf(stderr,
               "famcalib: simulating with LRR noise %.3g, BAF noise %.3g, %.2f%% missing "
               "(factors on famsim's usual spreads, mean of the members trelvo uses)\n",
               d.lrr_noise, d.baf_noise, 100 * d.missing_share);
}

// With a GC model: the user's waves, and the strength famsim is given for them.
void report_waves(const DataFigures& d) {
  for (const MemberFigures& m : d.members)
    std::fprintf(stderr, "famcalib: %s: WF %.4f as read, %.4f after the GC adjustment\n",
                 m.id.c_str(), m.wf, m.wf_adjusted);
  std::fprintf(stderr,
               "famcalib: simulating GC waves of strength %.3g (famsim --gc-waves) for a WF of "
               "%.4f, %.4f after the adjustment (mean of the members trelvo uses)\n",
               d.gc_waves, d.wf, d.wf_adjusted);
}

// The simulated families' WF as read, against the user's, so that a user
// sees whether the simulated waves came close.
bool report_simulated_waves(const CalibSettings& s, const RunPlace& place, const DataFigures& d,
                            std::string& error) {
  double sum = 0;
  int counted = 0;
  // Reads the families back from disk, so simulate_families must have run. A poor match with the
  // user's waves is reported and does not stop the run; a family that cannot be measured does.
  for (int k = 0; k < s.families; ++k) {
    std::vector<double> wf;
    if (!measure_waviness(family_folder(place.workdir, k), "filelist.txt", famsim::kMarkerMapPath,
                          wf, error))
      return false;
    std::string list;
    for (double v : wf) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%s%.4f", list.empty() ? "" : " ", v);
      list += buf;
      // A member whose WF is not finite still appears in the printed list but is kept out of both
      // sum and count, since one nan would spoil the mean.
      if (std::isfinite(v)) sum += v, ++counted;
    }
    std::fprintf(stderr, "famcalib: fam%d: WF as read %s\n", k + 1, list.c_str());
  }
  std::fprintf(stderr, "famcalib: simulated WF %.4f (mean of every simulated member), yours %.4f\n",
               counted > 0 ? sum / counted : std::nan(""), d.wf);
  return true;
}

// Counts are pooled, not rates averaged: 8 of 10 and 1 of 2 become 9 of 12. A field added to Tally
// must be added here too, or it is missing from the totals.
void add_tally(cnvscore::Tally& sum, const cnvscore::Tally& t) {
  sum.truth += t.truth;
  sum.found += t.found;
  sum.calls += t.calls;
  sum.correct += t.correct;
  sum.cn_agree += t.cn_agree;
}

void add_events(cnvscore::EventTally& sum, const cnvscore::EventTally& t) {
  sum.truth += t.truth;
  sum.found += t.found;
  sum.calls += t.calls;
  sum.correct += t.correct;
}

// Scores every family's calls at every change penalty with cnvscore's rules.
bool score_families(const CalibSettings& s, const std::string& workdir, std::vector<LamRow>& rows,
                    std::string& error) {
  rows.clear();
  for (double lam : s.lams) {
    LamRow row;
    row.lam = lam;
    rows.push_back(row);
  }
  // Families are the outer loop so that each truth file is read once and serves all penalties; the
  // rows keep the order of s.lams.
  for (int k = 0; k < s.families; ++k) {
    const std::string folder = family_folder(workdir, k);
    cnvscore::TruthSet truth;
    if (!cnvscore::read_truth(folder + "/truth_cnv.txt", truth, error)) return false;
    for (LamRow& row : rows) {
      cnvscore::CallSet calls;
      if (!cnvscore::read_calls(folder + "/" + calls_file(row.lam), calls, error)) return false;
      const cnvscore::ScoreResult r = cnvscore::score(calls, truth, 1);
      // Truth and calls may name different numbers of members; the larger is used for both, so
      // that their events are built over the same family size.
      const int members = std::max(calls.members, static_cast<int>(truth.ids.size()));
      const cnvscore::EventScore e =
          cnvscore::score_events(cnvscore::truth_events(truth.raw, members),
                                 cnvscore::call_events(calls.raw, members), members, 1);
      add_events(row.events, e.exact);
      add_events(row.denovo_events, e.denovo_all);
      row.false_denovo += e.false_denovo;
      ++row.families;
      add_tally(row.all, r.all);
      add_tally(row.denovo, r.denovo);
      // correct runs parallel to calls.calls: entry c tells whether call c was right. The calls of
      // all families are pooled in the row, from which score_levels later derives its figures.
      const std::vector<char> correct = cnvscore::correct_calls(calls, truth);
      for (size_t c = 0; c < calls.calls.size(); ++c)
        row.calls.push_back({calls.calls[c].markers, calls.calls[c].score, correct[c] != 0});
    }
  }
  return true;
}

// The plot is a picture of the table; without Python and matplotlib the
// calibration still stands, so a failure here is a warning.
void write_plot(const CalibSettings& s, const RunPlace& place, const DataFigures& d, double lam) {
  const std::string script = place.bin + "/" + kPlotScript;
  const std::string png = place.workdir + "/" + kPlotName;
  // Drawn under a temporary name and renamed on success, so a script that dies halfway leaves no
  // broken calibration.png.
  const std::string temp = place.workdir + "/calibration.tmp.png";
  std::error_code ec;
  // An earlier picture goes first, so that a run that draws none does not leave one that disagrees
  // with the new table.
  fs::remove(png, ec);
  if (!fs::is_regular_file(script)) {
    std::fprintf(stderr, "famcalib: warning: no plot written: %s is missing\n", script.c_str());
    return;
  }
  if (!process::is_executable(s.python)) {
    std::fprintf(stderr,
                 "famcalib: warning: no plot written: no Python interpreter at %s "
                 "(use --python)\n",
                 s.python.c_str());
    return;
  }
  char title[256];
  std::snprintf(title, sizeof title,
                "%d simulated families, CNVs of %d-%d markers, LRR noise %.2f, BAF noise %.2f",
                s.families, s.min_cnv_markers, s.max_cnv_markers, d.lrr_noise, d.baf_noise);
  const Job job{s.python,
                {script, place.workdir + "/" + kTableName, temp, "--recommended", lam_text(lam),
                 "--title", title},
                place.workdir,
                "logs/plot.log"};
  const JobResult r = run_jobs({job}, 1, nullptr)[0];
  if (r.status == 0 && fs::is_regular_file(temp)) fs::rename(temp, png, ec);
  // Success needs more than exit status 0: the picture must exist under its final name, which also
  // catches a script that wrote nothing.
  if (r.status != 0 || ec || !fs::is_regular_file(png)) {
    fs::remove(temp, ec);
    // The string built for the exit status lives until the fprintf call ends, so its c_str() is
    // still valid there.
    std::fprintf(stderr, "famcalib: warning: no plot written: %s %s (log %s/logs/plot.log)\n",
                 script.c_str(),
                 r.status < 0 ? r.problem.c_str()
                              : ("ended with exit status " + std::to_string(r.status)).c_str(),
                 place.workdir.c_str());
    return;
  }
  std::fprintf(stderr, "famcalib: plot %s\n", png.c_str());
}

bool find_programs(const CalibSettings& s, RunPlace& place, std::string& error) {
  place.bin = s.bin_dir.empty() ? process::own_folder() : s.bin_dir;
  std::error_code ec;
  // Made absolute because jobs are started with a folder of their own, where a relative --bin
  // would point elsewhere.
  place.bin = fs::absolute(place.bin, ec).lexically_normal().string();
  // Checked before the long work starts; the plot script is left out because its absence only
  // costs the picture.
  for (const char* program : {"famsim", "velmora", "orvane", "trelvo"}) {
    if (!process::is_executable(place.bin + "/" + program)) {
      error =
          "program " + place.bin + "/" + program + " not found or not executable (use --bin DIR)";
      return false;
    }
  }
  return true;
}

}  // namespace

int run_famcalib(const CalibSettings& s) {
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  RunPlace place;
  auto fail = [&]() {
    std::fprintf(stderr, "famcalib: error: %s\n", error.c_str());
    return 1;
  };
  if (!find_programs(s, place, error)) return fail();
  std::error_code ec;
  fs::create_directories(s.workdir + "/logs", ec);
  if (ec || !fs::is_directory(s.workdir)) {
    error = "working folder " + s.workdir + " could not be made";
    return fail();
  }
  place.workdir = fs::absolute(s.workdir).lexically_normal().string();
  // Opened just to learn early that it can be opened, before any family is simulated.
  if (std::FILE* f = std::fopen(s.parafile.c_str(), "rb")) {
    std::fclose(f);
  } else {
    error = "parameter file " + s.parafile + " could not be opened";
    return fail();
  }
  place.parafile = fs::absolute(s.parafile).lexically_normal().string();
  // Tables of an earlier run go before the long work, so that a failed run does not leave them
  // looking like its own.
  for (const std::string& name : {std::string(kTableName), std::string(kScoreLevelsName)})
    fs::remove(place.workdir + "/" + name, ec);

  std::fprintf(stderr, "famcalib: measuring %s against %s\n", s.filelist.c_str(), s.pfb.c_str());
  DataFigures data;
  if (!measure_data(s.filelist, s.pfb, data, error, s.gcmodel)) return fail();
  report_data(data);
  if (!s.gcmodel.empty()) report_waves(data);

  std::fprintf(stderr,
               "famcalib: %d families x %zu change penalties, %d programs at a time, in %s\n",
               s.families, s.lams.size(), s.threads, place.workdir.c_str());
  // || runs the steps from left to right and stops at the first failure, so each can build on the
  // ones before it. The wave report applies with a GC model alone.
  if (!simulate_families(s, data, place, error) ||
      (!s.gcmodel.empty() && !report_simulated_waves(s, place, data, error)) ||
      !infer_sharing(s, data, place, error) || !call_cnvs(s, place, error))
    return fail();

  std::vector<LamRow> rows;
  if (!score_families(s, place.workdir, rows, error)) return fail();
  // best refers into rows, which must not be resized from here on. A list accepted by
  // parse_lam_list has at least one penalty, so there is a row to recommend.
  const LamRow& best = rows[recommended_row(rows)];
  const std::vector<ScoreLevel> levels = score_levels(best.calls);
  // Both tables must be on disk before write_plot, which hands calibration.tsv to the script.
  if (!write_file_atomically(place.workdir + "/" + kTableName, lam_table_tsv(rows), error) ||
      !write_file_atomically(place.workdir + "/" + kScoreLevelsName, score_levels_tsv(levels),
                             error))
    return fail();
  write_plot(s, place, data, best.lam);

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "famcalib: done in %.1f s; tables in %s/%s and %s/%s\n", seconds,
               place.workdir.c_str(), kTableName, place.workdir.c_str(), kScoreLevelsName);
  std::printf("%s\n%s\nrecommended -lam %s\n", format_lam_table(rows).c_str(),
              format_score_levels(levels, best.lam).c_str(), lam_text(best.lam).c_str());
  // stdout is buffered, so a full disk or closed pipe may show up no earlier than the flush;
  // without this test the run would report success with its result lost.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    error = "the tables could not be written to the standard output";
    return fail();
  }
  return 0;
}

}  // namespace famcalib
