// A sample's quality figures, measured on its values as read (before the
// normalisation rewrites its Log R Ratios), as array CNV callers report them,
// and the noise figure that decides whether the sample is used.
//
// Markers are those of the marker map's autosomes (X, after them, is never
// measured: a male's one X would read as a loss); a marker is measured when
// its LRR is valid (above -100). Every figure is not a number when there is
// nothing to measure it on.
//
// - snp_lrr_dlrs: derivative log ratio spread of the SNP probes: the
//   differences between neighbouring measured SNP probes of one chromosome
//   (map order), their robust spread 1.4826 x median |d| divided by sqrt(2).
//   On white noise it is the LRR standard deviation; a CNV changes only the
//   two differences at its ends, so a sample's own CNVs barely move it.
// - lrr_mean, lrr_sd: mean and standard deviation (n - 1) of the LRR of all
//   measured markers, copy-number probes included.
// - baf_mean, baf_sd: the same of the BAF of measured SNP probes in the
//   heterozygous band 0.25 < BAF < 0.75.
// - baf_drift: share of measured SNP probes with a BAF in [0, 1] whose BAF
//   lies between the homozygous and heterozygous clusters,
//   0.2 < BAF < 0.25 or 0.75 < BAF < 0.8.
// - wf: waviness factor: the median LRR of every window of 1 Mb (positions
//   k x 10^6 to (k + 1) x 10^6 - 1 of one chromosome) with at least 10
//   measured markers, and the median absolute deviation of these window
//   medians from their median (in LRR units); at least 3 windows. Without a
//   GC model it has no direction and is given as a positive number.
// - gcwf, wf_adjusted (with a GC model, GcAdjust.h; else not a number):
//   gcwf is wf with the direction of the waves, the sign of the correlation
//   of the LRR with the GC content; wf_adjusted is wf measured again on the
//   values after the GC adjustment.
#ifndef TRELVO_SAMPLEQUALITY_H
#define TRELVO_SAMPLEQUALITY_H

#include <cmath>
#include <string>
#include <vector>

#include "Vector.h"

struct SampleQuality {
  double snp_lrr_dlrs = std::nan("");
  double lrr_mean = std::nan("");
  double lrr_sd = std::nan("");
  double baf_mean = std::nan("");
  double baf_sd = std::nan("");
  double baf_drift = std::nan("");
  double wf = std::nan("");
  double gcwf = std::nan("");
  double wf_adjusted = std::nan("");
};

// The usual limits of array CNV callers; a sample outside one is marked.
struct QualityLimits {
  double lrr_sd = 0.3;
  double baf_drift = 0.01;
  double wf = 0.05;  // on |WF|
};

// The figures of one sample: lrr, baf and cn_probe by global marker index,
// chr_start[c] the first global index of chromosome c (1..22, chr_start[23]
// the end of the autosomes), positions[c] the positions of chromosome c's
// markers.
SampleQuality measure_sample_quality(const Vector<double>& lrr, const Vector<double>& baf,
                                     const Vector<int>& cn_probe, const Vector<int>& chr_start,
                                     const Vector<int>* positions);

// The waviness factor wf alone, of the same markers.
double waviness_factor(const Vector<double>& lrr, const Vector<int>& chr_start, const Vector<int>* positions);

// The figures outside their limits, comma-separated in the order lrr_sd,
// baf_drift, wf; "pass" when none is. A figure that is not a number is not
// outside.
std::string quality_outside(const SampleQuality& q, const QualityLimits& limits);

// Median of values (the mean of the two middle ones for an even count); not
// a number for none. values is reordered.
double median_of(std::vector<double>& values);

#endif
