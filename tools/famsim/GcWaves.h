// LRR waves that follow the GC content (--gc-waves). Each chromosome gets a
// smooth GC profile, 0.4 plus four sines of amplitude 0.05 with wavelengths
// between 0.5 and 2 Mb (standard deviation about 0.07 around 0.4), drawn
// from the marker map's seed: families of one array share one genome. Each
// member's LRR gains gc_waves x factor x (GC - 0.4) / 0.1, the factor drawn
// for the member from [0.5, 1.5] with a random sign (waves rise with the GC
// content in some samples and fall in others), from a stream of its own.
#ifndef FAMSIM_GCWAVES_H
#define FAMSIM_GCWAVES_H

#include <string>
#include <vector>

#include "Family.h"

namespace famsim {

extern const char* const kGcModelPath;  // "configfile/gc_model.txt"

constexpr double kGcCentre = 0.4;

// The GC fraction around each marker of chrom.
std::vector<double> simulated_gc(const SimSettings& s, const SimChromosome& chrom);
// The member's factor on --gc-waves.
double gc_wave_factor(const SimSettings& s, int member);
// configfile/gc_model.txt: Name Chr Position GC (percentage), with --gc-waves
// only.
bool write_gc_model(const Family& family, const std::string& dir, std::string& error);

}  // namespace famsim

#endif
