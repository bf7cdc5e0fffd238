// Times trelvo's loading stages on a synthetic platform of about 600 000
// markers: reading the marker map, reading one sample, normalising it, a
// family of four loaded into the family matrices, and orvane converting a
// share list of a few thousand lines.
//
// bench_trelvo_load [markers]   (figures on standard output; the stages'
// own progress lines go to standard error)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "FamilyMatrices.h"
#include "MarkerMapView.h"
#include "SampleLoader.h"
#include "ShareConvert.h"
#include "bench_util.h"

using benchutil::seconds_since;
using benchutil::write;

int main(int argc, char** argv) {
  const int markers = argc > 1 ? std::atoi(argv[1]) : 600000;
  char pattern[] = "/tmp/trelvo-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const std::string dir = pattern;

  // Chromosome c gets a share of the markers falling with c, as on real
  // arrays; one marker in twenty is a copy-number probe.
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0.0, 0.18);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::string map = "Name\tChr\tPosition\tPFB\n";
  std::vector<std::string> names;
  std::vector<int> chromosome_of;
  names.reserve(markers);
  double weight_sum = 0;
  for (int c = 1; c <= 22; ++c) weight_sum += 1.0 / (c + 4);
  for (int c = 1, made = 0; c <= 22; ++c) {
    int count = c == 22 ? markers - made : static_cast<int>(markers * (1.0 / (c + 4)) / weight_sum);
    for (int i = 0; i < count; ++i, ++made) {
      std::string name = (made % 20 == 0 ? "cnvi" : "rs") + std::to_string(1000000 + made);
      char line[96];
      std::snprintf(line, sizeof line, "%s\t%d\t%d\t%.4f\n", name.c_str(), c, 1000 + 250 * i,
                    made % 20 == 0 ? 2.0 : unit(rng));
      map += line;
      names.push_back(name);
      chromosome_of.push_back(c);
    }
  }
  write(dir + "/map.pfb", map);

  std::vector<std::string> samples;
  for (int s = 0; s < 4; ++s) {
    std::string text = "Name\tB Allele Freq\tLog R Ratio\n";
    text.reserve(static_cast<size_t>(markers) * 32);
    for (size_t i = 0; i < names.size(); ++i) {
      char line[96];
      if (i % 997 == 5) std::snprintf(line, sizeof line, "%s\tNaN\tNaN\n", names[i].c_str());
      else std::snprintf(line, sizeof line, "%s\t%.4f\t%.4f\n", names[i].c_str(), unit(rng), noise(rng));
      text += line;
    }
    samples.push_back(dir + "/sample" + std::to_string(s) + ".txt");
    write(samples.back(), text);
  }

  // A share list of about 4000 stretches over the chromosomes.
  std::string share;
  const int stretches = 4000;
  const size_t step = names.size() / stretches;
  for (size_t b = 0; b + step <= names.size(); b += step) {
    size_t e = b + step - 1;
    while (chromosome_of[e] != chromosome_of[b]) --e;
    share += std::to_string(chromosome_of[b]) + "\t" + names[b] + " " + names[e] +
             " \t 1 2 3 4 1 3 2 4 \n";
  }
  write(dir + "/share.txt", share);

  std::printf("synthetic platform: %d markers, share list of %d lines, in %s\n", markers,
              static_cast<int>(names.size() / step), dir.c_str());

  MarkerMapView marker_map;
  SampleLoader in(marker_map);
  FamilyMatrices family;
  marker_map.InitialIntensity();
  auto t = std::chrono::steady_clock::now();
  marker_map.readMAPFile(dir + "/map.pfb");
  const double map_time = seconds_since(t);

  double read_time = 0, norm_time = 0;
  const int rounds = 5;
  for (int r = 0; r < rounds; ++r) {
    t = std::chrono::steady_clock::now();
    in.readINTFileAllChr(samples[0]);
    read_time += seconds_since(t);
    t = std::chrono::steady_clock::now();
    in.Normalization_Single_lasso_RS_CNV();
    norm_time += seconds_since(t);
  }
  read_time /= rounds;
  norm_time /= rounds;

  // The family matrices as the driver builds them.
  t = std::chrono::steady_clock::now();
  const Vector<int> start = marker_map.ChrStart;
  for (int c = 1; c <= 22; ++c) {
    family.FamilyLRR[c].resize(marker_map.ChrMarkerNum[c], 4, -1000.0);
    family.FamilyBAF[c].resize(marker_map.ChrMarkerNum[c], 4, -1000.0);
  }
  for (int k = 0; k < 4; ++k) {
    in.readINTFileAllChr(samples[k]);
    in.Normalization_Single_lasso_RS_CNV();
    for (int c = 1; c <= 22; ++c)
      for (int g = start[c]; g < start[c + 1]; ++g) {
        family.FamilyLRR[c][g - start[c]][k] = in.LRR[g];
        family.FamilyBAF[c][g - start[c]][k] = in.BAF[g];
      }
  }
  const double family_time = seconds_since(t);

  t = std::chrono::steady_clock::now();
  int status = convert_share_list(dir + "/map.pfb", dir + "/share.txt", dir + "/share.txt.SHTemp");
  const double orvane_time = seconds_since(t);

  std::printf("readMAPFile                      %8.3f s\n", map_time);
  std::printf("readINTFileAllChr (one sample)   %8.3f s\n", read_time);
  std::printf("normalisation (one sample)       %8.3f s\n", norm_time);
  std::printf("read + normalise (one sample)    %8.3f s\n", read_time + norm_time);
  std::printf("family of four into the matrices %8.3f s\n", family_time);
  std::printf("orvane share conversion          %8.3f s (status %d)\n", orvane_time, status);

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
