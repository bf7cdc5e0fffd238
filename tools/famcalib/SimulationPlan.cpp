#include "SimulationPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace famcalib {

namespace {

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

double clamp(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

}  // namespace

std::string family_folder(const std::string& workdir, int k) {
  return workdir + "/fam" + std::to_string(k + 1);
}

std::vector<std::string> famsim_args(const CalibSettings& s, const DataFigures& d, int k,
                                     const std::string& folder) {
  const int children = static_cast<int>(d.members.size()) - 2;
  const int chromosomes = std::max(1, d.chromosomes);
  const double per_chr = std::round(static_cast<double>(d.markers) / chromosomes);
  return {"--seed",        std::to_string(s.seed + static_cast<uint64_t>(k)),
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
          "--out",         folder};
}

std::string share_part(int chromosome) { return "share_chr" + std::to_string(chromosome) + ".txt"; }
std::string calls_file(double lam) { return "cnv_calls_lam" + lam_text(lam) + ".txt"; }
std::string trelvo_share(double lam) { return "share_lam" + lam_text(lam) + ".txt"; }
std::string trelvo_filelist(double lam) { return "filelist_lam" + lam_text(lam) + ".txt"; }

Job velmora_job(const std::string& bin, const std::string& folder, int chromosome) {
  const std::string c = "chr" + std::to_string(chromosome);
  return {
      bin + "/velmora",
      {c + ".map", c + ".ped", c + ".match", "family.txt", "filelist.txt", share_part(chromosome)},
      folder,
      "logs/velmora_" + c + ".log"};
}

Job trelvo_job(const std::string& bin, const std::string& folder, double lam,
               const std::string& parafile) {
  return {bin + "/trelvo",
          {"-share", trelvo_share(lam), "-filelist", trelvo_filelist(lam), "-parafile", parafile,
           "-outfile", calls_file(lam), "-lam", lam_text(lam)},
          folder,
          "logs/trelvo_lam" + lam_text(lam) + ".log"};
}

}  // namespace famcalib
