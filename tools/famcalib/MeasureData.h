// What famcalib measures on the user's own family and marker map, and the
// famsim settings that reproduce it.
#ifndef FAMCALIB_MEASUREDATA_H
#define FAMCALIB_MEASUREDATA_H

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
};

// Reads the map and every member's intensity file with trelvo's own reader
// and normalisation. False, with a message naming the file, when a file
// cannot be read, the family is not a father, a mother and 1 to 9 children,
// or trelvo would set every member aside.
bool measure_data(const std::string& filelist, const std::string& pfb, DataFigures& figures,
                  std::string& error);

// The spread of independent normal noise on the values of one sequence,
// from the differences d of neighbours: 1.4826 x median |d| / sqrt(2). A
// step (a CNV's edge) moves one difference only. differences is reordered.
double difference_spread(std::vector<double>& differences);

// Heterozygous BAF spread: 1.4826 x the median distance from 1/2 of the
// values strictly between 0.25 and 0.75 (0 when there are none).
double het_baf_spread(const std::vector<double>& values);

}  // namespace famcalib

#endif
