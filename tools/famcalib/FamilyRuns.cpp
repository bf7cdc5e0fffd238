/*
 * Runs the calibration's stages as batches of child processes, each family in its own folder under
 * the work directory. The stages hand data on through files in those folders: simulate_families
 * leaves the simulated family, infer_sharing turns it into a share list and copies that list and
 * the file list once per penalty, and call_cnvs runs trelvo on those copies. They must therefore
 * run in that order with the same settings. Each stage goes through run_batch, which turns a
 * failed job into a message.
 */
#include "FamilyRuns.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Jobs.h"
#include "OutputFile.h"
#include "SimulationPlan.h"

namespace famcalib {

namespace fs = std::filesystem;

namespace {

// The label stands for the job in progress lines and error messages, so it must make sense without
// the command line.
struct Labelled {
  Job job;
  std::string label;  // "famsim fam2", "trelvo -lam 4 on fam1"
};

// Runs the batch; progress per finished job when each_job, else once at the
// end. False, naming the first failed job and its log, when any failed.
bool run_batch(const std::vector<Labelled>& batch, int threads, bool each_job,
               const std::string& stage, std::string& error) {
  // Jobs are copied in batch order, so index k means the same entry in jobs, results and batch.
  std::vector<Job> jobs;
  for (const Labelled& l : batch) jobs.push_back(l.job);
  size_t finished = 0;
  // run_jobs calls this back from its own loop on the calling thread, so the counter needs no
  // lock.
  const std::vector<JobResult> results = run_jobs(jobs, threads, [&](size_t k, const JobResult& r) {
    ++finished;
    if (each_job || finished == batch.size())
      std::fprintf(stderr, "famcalib: %s %s (%zu/%zu)\n",
                   each_job ? batch[k].label.c_str() : stage.c_str(),
                   r.status == 0 ? "done" : "FAILED", finished, batch.size());
  });
  // The scan follows batch order, not the order of ending, so with several failures the reported
  // one does not depend on timing.
  for (size_t k = 0; k < batch.size(); ++k) {
    if (results[k].status == 0) continue;
    const std::string log = batch[k].job.cwd + "/" + batch[k].job.log;
    // A negative status means there is no exit status to print, so the text in problem is used
    // instead; a positive one is the program's own exit status.
    error =
        batch[k].label + " " +
        (results[k].status < 0 ? results[k].problem
                               : "ended with exit status " + std::to_string(results[k].status)) +
        " (log " + log + ")";
    return false;
  }
  return true;
}

bool nonempty_file(const std::string& path) {
  std::error_code ec;
  // The final test of ec matters: on error file_size returns the largest possible value, which
  // would otherwise pass as non-empty.
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

bool read_whole_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return !in.bad();
}

// Turns the 0-based index into the number used in folder names, so k = 0 gives fam1.
std::string fam(int k) { return "fam" + std::to_string(k + 1); }

}  // namespace

bool write_file_atomically(const std::string& path, const std::string& text, std::string& error) {
  std::string problem;
  if (write_output_file(path, text, problem)) return true;
  error = "file " + path + " could not be written" + (problem.empty() ? "" : ": " + problem);
  return false;
}

bool simulate_families(const CalibSettings& s, const DataFigures& data, const RunPlace& place,
                       std::string& error) {
  std::vector<Labelled> batch;
  for (int k = 0; k < s.families; ++k) {
    const std::string folder = family_folder(place.workdir, k);
    std::error_code ec;
    // Creates the family folder as well as logs inside it; a folder that already exists is no
    // error. It has to happen before the batch starts, because the job uses the one as its working
    // folder and writes its log in the other.
    fs::create_directories(folder + "/logs", ec);
    if (ec) {
      error = "folder " + folder + "/logs could not be made: " + ec.message();
      return false;
    }
    // famsim replaces its own files; calls of an earlier run go, so that
    // every file of the folder belongs to this run's family.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      // Matches on the prefix, whatever the penalty. A leftover calls file would satisfy the
      // existence check in call_cnvs even if trelvo wrote nothing this time.
      if (name.rfind("cnv_calls_lam", 0) == 0) fs::remove(entry.path(), ec);
    }
    batch.push_back(
        {{place.bin + "/famsim", famsim_args(s, data, k, folder), folder, "logs/famsim.log"},
         "famsim " + fam(k)});
  }
  return run_batch(batch, s.threads, false, "famsim: " + std::to_string(s.families) + " families",
                   error);
}

bool infer_sharing(const CalibSettings& s, const DataFigures&, const RunPlace& place,
                   std::string& error) {
  std::vector<Labelled> batch;
  for (int k = 0; k < s.families; ++k)
    batch.push_back({sharing_job(place.bin, family_folder(place.workdir, k), place.parafile,
                                 s.trelvo_options, simulated_gc_model(s)),
                     "sharing (famprep, velmora, two passes) of " + fam(k)});
  if (!run_batch(batch, s.threads, false,
                 "sharing: " + std::to_string(batch.size()) + " families", error))
    return false;

  for (int k = 0; k < s.families; ++k) {
    const std::string folder = family_folder(place.workdir, k);
    std::string share, filelist;
    const std::string path = folder + "/share.txt";
    // A pipeline that exits with 0 but leaves a missing or empty share list still stops the stage
    // here, before any trelvo run depends on it.
    if (!nonempty_file(path) || !read_whole_file(path, share)) {
      error = "the pipeline left no share list " + path + " (log " + folder + "/logs/pipeline.log)";
      return false;
    }
    // The pipeline's own calls and raw matrices are not needed any more.
    std::error_code ec;
    // Removing a file that does not exist is not an error, and ec is not looked at, so a failed
    // deletion does not stop the stage.
    for (int c = 1; c <= 22; ++c)
      for (const char* kind : {"Family_LRR.Raw.", "Family_BAF.Raw."})
        fs::remove(folder + "/" + kind + "filelist.txt.Chr." + std::to_string(c) + ".txt", ec);
    if (!read_whole_file(folder + "/filelist.txt", filelist)) {
      error = "famsim left no file list " + folder + "/filelist.txt";
      return false;
    }
    // Each penalty gets its own copies under names that carry the penalty, since the trelvo runs
    // of one family share a folder and may overlap. The contents are identical for all penalties.
    for (double lam : s.lams)
      if (!write_file_atomically(folder + "/" + trelvo_share(lam), share, error) ||
          !write_file_atomically(folder + "/" + trelvo_filelist(lam), filelist, error))
        return false;
  }
  return true;
}

bool call_cnvs(const CalibSettings& s, const RunPlace& place, std::string& error) {
  std::vector<Labelled> batch;
  for (int k = 0; k < s.families; ++k)
    for (double lam : s.lams)
      batch.push_back({trelvo_job(place.bin, family_folder(place.workdir, k), lam, place.parafile,
                                  s.trelvo_options, simulated_gc_model(s)),
                       "trelvo -lam " + lam_text(lam) + " on " + fam(k)});
  // The result is kept rather than returned at once, so that the large matrices are removed even
  // when a run failed.
  const bool ran = run_batch(batch, s.threads, true, "trelvo", error);

  // The raw family matrices are trelvo's by-product, large and not needed.
  bool calls_written = true;
  for (int k = 0; k < s.families; ++k) {
    const std::string folder = family_folder(place.workdir, k);
    for (double lam : s.lams) {
      // The matrix names are built from the file list's name, which keeps penalties apart: where
      // lam_text gives 4, chromosome 1 has Family_LRR.Raw.filelist_lam4.txt.Chr.1.txt.
      const std::string tail = trelvo_filelist(lam) + ".Chr.";
      for (int c = 1; c <= 22; ++c)
        for (const char* kind : {"Family_LRR.Raw.", "Family_BAF.Raw."}) {
          std::error_code ec;
          fs::remove(folder + "/" + kind + tail + std::to_string(c) + ".txt", ec);
        }
      const std::string calls = folder + "/" + calls_file(lam);
      // Checked only when every run succeeded, so run_batch's message is not overwritten. After
      // the first missing file the flag keeps that message while the loops go on removing
      // matrices.
      if (ran && calls_written && !fs::is_regular_file(calls)) {
        error =
            "trelvo -lam " + lam_text(lam) + " on " + fam(k) + " wrote no CNV output file " + calls;
        calls_written = false;
      }
    }
  }
  if (!ran || !calls_written) return false;
  return true;
}

}  // namespace famcalib
