/*
 * Draws a GC profile for each chromosome and a signed response factor for each member, and writes
 * the profile as a table. Nothing is cached: simulated_gc rebuilds its result from the seeds, so
 * repeated calls with the same settings and chromosome agree.
 */
#include "GcWaves.h"

#include <cmath>

#include "Famsim.h"
#include "OutFile.h"
#include "Random.h"
#include "WriteHelpers.h"

namespace famsim {

const char* const kGcModelPath = "configfile/gc_model.txt";

namespace {

constexpr int kSines = 4;
constexpr double kAmplitude = 0.05;
constexpr double kShortestWave = 0.5e6;
constexpr double kLongestWave = 2e6;
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

std::vector<double> simulated_gc(const SimSettings& s, const SimChromosome& chrom) {
  Rng rng(stream_seed(s.has_map_seed ? s.map_seed : s.seed, 500, static_cast<uint64_t>(chrom.number)));
  double wavelength[kSines], phase[kSines];
  for (int k = 0; k < kSines; ++k) {
    // Uniform on a logarithmic scale: a draw of 0 gives 0.5 Mb, 0.5 gives 1 Mb, and a draw near 1
    // almost 2 Mb.
    wavelength[k] = kShortestWave * std::pow(kLongestWave / kShortestWave, rng.uniform());
    phase[k] = kTwoPi * rng.uniform();
  }
  std::vector<double> gc(chrom.pos.size(), kGcCentre);
  for (size_t m = 0; m < gc.size(); ++m)
    for (int k = 0; k < kSines; ++k) gc[m] += kAmplitude * std::sin(kTwoPi * chrom.pos[m] / wavelength[k] + phase[k]);
  return gc;
}

double gc_wave_factor(const SimSettings& s, int member) {
  // This takes the run seed even when a map seed is set, so families sharing one array still
  // differ in their factors.
  Rng rng(stream_seed(s.seed, 600 + static_cast<uint64_t>(member)));
  const double size = 0.5 + rng.uniform();
  return rng.uniform() < 0.5 ? -size : size;
}

bool write_gc_model(const Family& family, const std::string& dir, std::string& error) {
  if (!(family.settings.gc_waves > 0)) return true;
  OutFile out;
  if (!start_file(out, dir + "/" + kGcModelPath, error)) return false;
  out.put("Name\tChr\tPosition\tGC\n");
  for (const SimChromosome& chrom : family.chroms) {
    const std::vector<double> gc = simulated_gc(family.settings, chrom);
    for (int m = 0; m < chrom.markers(); ++m) {
      put_marker_name(out, chrom, m);
      out.put('\t');
      put_chromosome_name(out, chrom);
      out.put('\t');
      out.put_int(chrom.pos[m]);
      out.put('\t');
      // Fractions become percentages: the centre 0.4 is written as 40.000.
      out.put_fixed(100 * gc[static_cast<size_t>(m)], 3);
      out.put('\n');
    }
  }
  return finish_file(out, error);
}

}  // namespace famsim
