#include "FamilyRuns.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Jobs.h"
#include "SimulationPlan.h"

namespace famcalib {

namespace fs = std::filesystem;

namespace {

struct Labelled {
  Job job;
  std::string label;  // "famsim fam2", "trelvo -lam 4 on fam1"
};

// Runs the batch; progress per finished job when each_job, else once at the
// end. False, naming the first failed job and its log, when any failed.
bool run_batch(const std::vector<Labelled>& batch, int threads, bool each_job,
               const std::string& stage, std::string& error) {
  std::vector<Job> jobs;
  for (const Labelled& l : batch) jobs.push_back(l.job);
  size_t finished = 0;
  const std::vector<JobResult> results = run_jobs(jobs, threads, [&](size_t k, const JobResult& r) {
    ++finished;
    if (each_job || finished == batch.size())
      std::fprintf(stderr, "famcalib: %s %s (%zu/%zu)\n",
                   each_job ? batch[k].label.c_str() : stage.c_str(),
                   r.status == 0 ? "done" : "FAILED", finished, batch.size());
  });
  for (size_t k = 0; k < batch.size(); ++k) {
    if (results[k].status == 0) continue;
    const std::string log = batch[k].job.cwd + "/" + batch[k].job.log;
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

std::string fam(int k) { return "fam" + std::to_string(k + 1); }

}  // namespace

bool write_file_atomically(const std::string& path, const std::string& text, std::string& error) {
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f && std::fclose(f) != 0) ok = false;
  std::error_code ec;
  if (ok) fs::rename(temp, path, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    error = "file " + path + " could not be written";
    return false;
  }
  return true;
}

bool simulate_families(const CalibSettings& s, const DataFigures& data, const RunPlace& place,
                       std::string& error) {
  std::vector<Labelled> batch;
  for (int k = 0; k < s.families; ++k) {
    const std::string folder = family_folder(place.workdir, k);
    std::error_code ec;
    fs::create_directories(folder + "/logs", ec);
    if (ec) {
      error = "folder " + folder + "/logs could not be made: " + ec.message();
      return false;
    }
    // famsim replaces its own files; calls of an earlier run go, so that
    // every file of the folder belongs to this run's family.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("cnv_calls_lam", 0) == 0) fs::remove(entry.path(), ec);
    }
    batch.push_back(
        {{place.bin + "/famsim", famsim_args(s, data, k, folder), folder, "logs/famsim.log"},
         "famsim " + fam(k)});
  }
  return run_batch(batch, s.threads, false, "famsim: " + std::to_string(s.families) + " families",
                   error);
}

bool infer_sharing(const CalibSettings& s, const DataFigures& data, const RunPlace& place,
                   std::string& error) {
  const int chromosomes = std::max(1, data.chromosomes);
  std::vector<Labelled> batch;
  for (int k = 0; k < s.families; ++k)
    for (int c = 1; c <= chromosomes; ++c)
      batch.push_back({velmora_job(place.bin, family_folder(place.workdir, k), c),
                       "velmora chromosome " + std::to_string(c) + " of " + fam(k)});
  if (!run_batch(batch, s.threads, false,
                 "velmora: " + std::to_string(batch.size()) + " chromosomes", error))
    return false;

  for (int k = 0; k < s.families; ++k) {
    const std::string folder = family_folder(place.workdir, k);
    std::string share, part, filelist;
    for (int c = 1; c <= chromosomes; ++c) {
      const std::string path = folder + "/" + share_part(c);
      if (!nonempty_file(path) || !read_whole_file(path, part)) {
        error = "velmora left no share list " + path + " (log " + folder + "/logs/velmora_chr" +
                std::to_string(c) + ".log)";
        return false;
      }
      share += part;
    }
    if (!read_whole_file(folder + "/filelist.txt", filelist)) {
      error = "famsim left no file list " + folder + "/filelist.txt";
      return false;
    }
    if (!write_file_atomically(folder + "/share.txt", share, error)) return false;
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
      batch.push_back({trelvo_job(place.bin, family_folder(place.workdir, k), lam, place.parafile),
                       "trelvo -lam " + lam_text(lam) + " on " + fam(k)});
  const bool ran = run_batch(batch, s.threads, true, "trelvo", error);

  // The raw family matrices are trelvo's by-product, large and not needed.
  bool calls_written = true;
  for (int k = 0; k < s.families; ++k) {
    const std::string folder = family_folder(place.workdir, k);
    for (double lam : s.lams) {
      const std::string tail = trelvo_filelist(lam) + ".Chr.";
      for (int c = 1; c <= 22; ++c)
        for (const char* kind : {"Family_LRR.Raw.", "Family_BAF.Raw."}) {
          std::error_code ec;
          fs::remove(folder + "/" + kind + tail + std::to_string(c) + ".txt", ec);
        }
      const std::string calls = folder + "/" + calls_file(lam);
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
