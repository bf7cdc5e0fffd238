/*
 * Builds names and command lines only; it starts no process and touches no file. famsim_args turns
 * the measured figures and settings into the simulation's arguments, while sharing_job and
 * trelvo_job describe the later runs in the same family folder. The small name functions are
 * shared with the code that writes and checks those files, so both sides agree on them.
 */
#include "SimulationPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GcWaves.h"

namespace famcalib {

namespace {

// Six significant digits, so 0.0123456789 becomes 0.0123457.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Needs lo <= hi. A NaN comes out as lo, because std::max keeps its first argument when the
// comparison is false.
double clamp(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

}  // namespace

std::string family_folder(const std::string& workdir, int k) {
  return workdir + "/fam" + std::to_string(k + 1);
}

std::vector<std::string> famsim_args(const CalibSettings& s, const DataFigures& d, int k,
                                     const std::string& folder) {
  // The members include father and mother, so a family of four gives 2 children. measure_data
  // accepts no fewer than three members.
  const int children = static_cast<int>(d.members.size()) - 2;
  // At least 1, so the division below is defined even for figures without chromosomes.
  const int chromosomes = std::max(1, d.chromosomes);
  const double per_chr = std::round(static_cast<double>(d.markers) / chromosomes);
  // Adding k to the seed gives each family its own, repeatable simulation: with seed 100, fam3 (k
  // = 2) uses 102.
  std::vector<std::string> args = {
          "--seed",        std::to_string(s.seed + static_cast<uint64_t>(k)),
          "--family",      "FAM" + std::to_string(k + 1),
          "--children",    std::to_string(children),
          "--chromosomes", std::to_string(chromosomes),
          "--markers",     number(clamp(per_chr, 50, 100000)),
          "--spacing",     number(clamp(d.spacing, 10, 1e6)),
          "--cn-fraction", number(clamp(d.cn_fraction, 0, 0.5)),
          "--noise",       number(clamp(d.lrr_noise, 0.1, 5)),
          "--baf-noise",   number(clamp(d.baf_noise, 0.1, 5)),
          "--missing",     number(clamp(d.missing_share, 0, 0.5)),
          "--min-cnv",     std::to_string(s.min_cnv_markers),
          "--max-cnv",     std::to_string(s.max_cnv_markers),
          "--inherited",   std::to_string(s.inherited_per_chr),
          "--denovo",      std::to_string(s.denovo_per_child),
          "--vcf",
          "--out",         folder};
  if (!s.gcmodel.empty()) {
    // Both inserts go just before the last two words. The first puts the flag ahead of --out, and
    // the second, counted from the new end, puts the value between the flag and --out.
    args.insert(args.end() - 2, "--gc-waves");
    args.insert(args.end() - 2, number(clamp(d.gc_waves, 0.01, 5)));
  }
  return args;
}

std::string simulated_gc_model(const CalibSettings& s) {
  return s.gcmodel.empty() ? std::string() : std::string(famsim::kGcModelPath);
}

// The penalty enters these names through lam_text, the same text that trelvo_job passes to -lam.
std::string calls_file(double lam) { return "cnv_calls_lam" + lam_text(lam) + ".txt"; }
std::string trelvo_share(double lam) { return "share_lam" + lam_text(lam) + ".txt"; }
std::string trelvo_filelist(double lam) { return "filelist_lam" + lam_text(lam) + ".txt"; }

Job sharing_job(const std::string& bin, const std::string& folder, const std::string& parafile,
                const std::vector<std::string>& options, const std::string& gc_model) {
  std::string words;
  // The options become one argument joined by single spaces, since --trelvo-args takes them as a
  // single word; no options leave it empty and the flag is omitted.
  for (const std::string& o : options) words += (words.empty() ? "" : " ") + o;
  Job job{bin + "/famcnv_pipeline.sh",
          {"--bin", bin, "--workdir", folder, "--vcf", "family.vcf.gz", "--fam", "family.txt",
           "--parafile", parafile, "--no-export", "--share", "share.txt", "--outfile",
           kSharingCalls},
          folder,
          "logs/pipeline.log"};
  if (!words.empty()) {
    job.args.push_back("--trelvo-args");
    job.args.push_back(words);
  }
  if (!gc_model.empty()) {
    job.args.push_back("--gcmodel");
    job.args.push_back(gc_model);
  }
  return job;
}

Job trelvo_job(const std::string& bin, const std::string& folder, double lam,
               const std::string& parafile, const std::vector<std::string>& options,
               const std::string& gc_model) {
  // The file names are relative and resolve in the family folder, the job's working folder. The
  // log name carries the penalty too, so parallel runs do not write into one log.
  Job job{bin + "/trelvo",
          {"-share", trelvo_share(lam), "-filelist", trelvo_filelist(lam), "-parafile", parafile,
           "-outfile", calls_file(lam), "-lam", lam_text(lam)},
          folder,
          "logs/trelvo_lam" + lam_text(lam) + ".log"};
  // The caller's options follow the fixed words and precede -relabel and -gcmodel.
  job.args.insert(job.args.end(), options.begin(), options.end());
  // The share-row labels tried again around the calls, as the pipeline
  // calls by default.
  job.args.push_back("-relabel");
  if (!gc_model.empty()) {
    job.args.push_back("-gcmodel");
    job.args.push_back(gc_model);
  }
  return job;
}

}  // namespace famcalib
