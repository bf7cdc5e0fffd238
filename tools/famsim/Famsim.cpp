/*
 * Runs one simulation from settings to finished directory. The family is built completely in
 * memory first, then passed by const reference to one writer after another, so they all describe
 * the same draws. Simulation, directory creation and writers share one error string: the first
 * failure prints it and ends the run with status 1, and files finished by then are not removed
 * here. The path constants and the two name helpers give paths relative to the output directory,
 * which callers put in front.
 */
#include "Famsim.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "GcWaves.h"

namespace famsim {

const char* const kMarkerMapPath = "configfile/Illumina.550k.pfb";
const char* const kSampleDir = "samples";
const char* const kFileListName = "filelist.txt";
const char* const kFamilyFileName = "family.txt";
const char* const kParameterName = "parameters.txt";
const char* const kTruthCnvName = "truth_cnv.txt";
const char* const kTruthHapName = "truth_haplotypes.txt";
const char* const kFinalReportName = "final_report.txt";
const char* const kFinalReportListName = "filelist_final_report.txt";

std::string sample_file(const Family& family, int member) {
  return std::string(kSampleDir) + "/" + family.member_id(member) + ".txt";
}

std::string chrom_file(const SimChromosome& chrom, const char* extension) {
  return "chr" + std::to_string(chrom.number) + "." + extension;
}

namespace {

// An existing directory counts as success: create_directories then returns false without setting
// ec, so its result is ignored and is_directory decides.
bool make_dir(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path)) {
    error = "could not create directory " + path + (ec ? ": " + ec.message() : "");
    return false;
  }
  return true;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int run_famsim(const SimSettings& s) {
  const auto t0 = std::chrono::steady_clock::now();
  std::fprintf(stderr,
               "famsim: family %s, seed %llu: %d children, %d chromosomes x %d markers, "
               "%d inherited CNVs per chromosome, %d de novo CNVs per child\n",
               s.family_id.c_str(), static_cast<unsigned long long>(s.seed), s.children,
               s.chromosomes, s.markers, s.inherited_per_chr, s.denovo_per_child);
  Family family;
  std::string error;
  if (!simulate_family(s, family, error)) {
    std::fprintf(stderr, "famsim: %s\n", error.c_str());
    return 1;
  }
  if (family.has_x()) {
    std::string sexes;
    // Members 0 and 1 are the parents, so starting at 2 gives one letter per child, in file-list
    // order.
    for (int k = 2; k < family.members(); ++k) sexes += family.male(k) ? 'M' : 'F';
    std::fprintf(stderr, "famsim: chromosome X: %d markers, %d de novo CNVs per child, children %s\n",
                 s.chrx_markers, s.denovo_x_per_child, sexes.c_str());
  }
  std::fprintf(stderr, "famsim: simulated in %.2f s; writing to %s\n", seconds_since(t0),
               s.out_dir.c_str());
  const std::string& dir = s.out_dir;
  struct Step {
    const char* what;
    bool (*write)(const Family&, const std::string&, std::string&);
  };
  // These steps run on every successful run, in this order. The optional GC and VCF writers stay
  // outside the table because they depend on settings.
  const Step steps[] = {
      {"marker map", write_marker_map},         {"intensity files", write_intensity_files},
      {"parameter file", write_parameter_file}, {"family file and file list", write_family_files},
      {"map, PED and MATCH files", write_chromosome_files},
      {"truth files", write_truth_files},
  };
  // This has to come before the steps, as the marker map goes into configfile and the intensity
  // files into samples. Missing parents are created too, so the output directory itself need not
  // exist.
  if (!make_dir(dir + "/configfile", error) || !make_dir(dir + "/" + kSampleDir, error)) {
    std::fprintf(stderr, "famsim: %s\n", error.c_str());
    return 1;
  }
  for (const Step& step : steps) {
    if (!step.write(family, dir, error)) {
      std::fprintf(stderr, "famsim: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "famsim: wrote %s (%.2f s)\n", step.what, seconds_since(t0));
  }
  // write_gc_model would itself return true without writing when gc_waves is 0; the test here also
  // keeps the progress line from reporting a file that was not made.
  if (s.gc_waves > 0) {
    if (!write_gc_model(family, dir, error)) {
      std::fprintf(stderr, "famsim: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "famsim: wrote %s (%.2f s)\n", kGcModelPath, seconds_since(t0));
  }
  if (s.vcf || s.vcf_signal) {
    if (!write_vcf_files(family, dir, error)) {
      std::fprintf(stderr, "famsim: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "famsim: wrote %s and %s (%.2f s)\n", kVcfName, kTruthIbdName,
                 seconds_since(t0));
  }
  int inherited = 0, denovo = 0;
  // The conditional yields the counter itself, not a copy, so the increment lands in denovo or
  // inherited.
  for (const CnvEvent& ev : family.events) (ev.denovo ? denovo : inherited)++;
  std::fprintf(stderr, "famsim: done: %d inherited and %d de novo CNV events, %d members, %.2f s\n",
               inherited, denovo, family.members(), seconds_since(t0));
  return 0;
}

}  // namespace famsim
