// What famcalib measures on the user's own family and marker map, and the
// famsim settings that reproduce it.
#ifndef FAMCALIB_MEASUREDATA_H
#define FAMCALIB_MEASUREDATA_H

#include <cmath>
#include <string>
#include <vector>

namespace famcalib {

struct MemberFigures {
  std::string id;
  std::string path;
  int markers = 0;           // markers of the map
  double missing_share = 0;  // of those, without values in the intensity file
  double lrr_spread = 0;     // SNP-probe LRR spread measured by trelvo's normalisation
                             // (its quality figure: a trimmed RMS, raised by CNVs)
  double noise_spread = 0;   // LRR noise of the SNP probes in the file's units: from the
                             // differences of neighbouring probes, so CNVs barely count
  double baf_spread = 0;     // BAF spread of heterozygous SNP probes (robust, around 1/2)
  // With a GC model: trelvo's waviness factor of the LRR as read and after
  // the GC adjustment (not a number when it has too few windows, or the
  // adjustment could not be fitted).
  double wf = std::nan("");
  double wf_adjusted = std::nan("");
  bool used = true;          // false when trelvo would set the sample aside
};

struct DataFigures {
  std::vector<MemberFigures> members;  // father, mother, children
  int chromosomes = 0;                 // chromosomes of the map with markers
  int markers = 0;                     // markers of the map
  double spacing = 0;                  // mean distance between neighbouring markers, in bases
  double cn_fraction = 0;              // share of copy-number-only probes
  // The same in famsim's terms: factors on famsim's usual spreads (LRR 0.16
  // at copy number 2, heterozygous BAF 0.035), averaged over the members
  // trelvo uses.
  double lrr_noise = 1;
  double baf_noise = 1;
  double missing_share = 0;
  // With a GC model: famsim's --gc-waves for waves as strong as the user's
  // (wave_strength, GcWaves.h), and the members' mean WF before and after
  // the adjustment it comes from; 0 without a model.
  double gc_waves = 0;
  double wf = 0;
  double wf_adjusted = 0;
};

// The WF that famsim's waves give per unit of --gc-waves times a member's
// factor: measured with trelvo's figure on famsim families (22 chromosomes of
// 25 000 markers, famsim's usual noise, --gc-waves 0.1 to 0.6; 0.14 to 0.19
// per family of four, whose factors and genome are drawn).
constexpr double kWfPerGcWave = 0.15;

// famsim's --gc-waves for the user's members: the part of each member's WF
// that the GC adjustment removes, sqrt(wf^2 - wf_adjusted^2) (noise and the
// family's CNVs give the rest, and famsim's noise adds that again), averaged
// over the members trelvo uses and divided by kWfPerGcWave (famsim's factors
// average 1); at least 0.01, so that the simulated families carry a model,
// and at most famsim's 5.
double wave_strength(const std::vector<MemberFigures>& members);

// Reads the map and every member's intensity file with trelvo's own reader
// and normalisation. With a GC model (gc_model not empty) it is read as
// trelvo -gcmodel reads it, and each member's LRR is adjusted as trelvo does
// before the noise figures are measured; the WF is measured before and after.
// False, with a message naming the file, when a file cannot be read, the
// family is not a father, a mother and 1 to 9 children, or trelvo would set
// every member aside.
bool measure_data(const std::string& filelist, const std::string& pfb, DataFigures& figures,
                  std::string& error, const std::string& gc_model = std::string());

// The WF of every member of a family as trelvo measures it before its GC
// adjustment, the paths of the file list taken from folder (for a simulated
// family: its filelist.txt and configfile/Illumina.550k.pfb). False with a
// message naming the file when one cannot be read.
bool measure_waviness(const std::string& folder, const std::string& filelist,
                      const std::string& pfb, std::vector<double>& wf, std::string& error);

// The spread of independent normal noise on the values of one sequence,
// from the differences d of neighbours: 1.4826 x median |d| / sqrt(2). A
// step (a CNV's edge) moves one difference only. differences is reordered.
double difference_spread(std::vector<double>& differences);

// Heterozygous BAF spread: 1.4826 x the median distance from 1/2 of the
// values strictly between 0.25 and 0.75 (0 when there are none).
double het_baf_spread(const std::vector<double>& values);

}  // namespace famcalib

#endif
