// Decoding speed of the family model on chromosome X against an autosome of
// the same size: families of one to five children of mixed sex, one
// chromosome of 30 000 markers decoded in share rows of 2000 markers with one
// decoder (as the calling step does), once with the autosomal model and once
// with the X model. The signal is the same for both: the males at one copy
// (LRR at the one-copy mean, homozygous BAF), the females at two. Times are
// the median of five decodes; the ratio is X over autosomal.
//
// usage: bench_trelvo_decode_x [markers]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "XModel.h"
#include "bench_util.h"

namespace {

using benchutil::seconds_since;

struct Family {
  Matrix<double> lrr, baf;
  Vector<double> pfb;
  XModel x;
};

Vector<double> vec(std::vector<double> values) {
  Vector<double> v(static_cast<int>(values.size()), 0.0);
  for (size_t i = 0; i < values.size(); ++i) v[static_cast<int>(i)] = values[i];
  return v;
}

const Vector<double> kMeans = vec({-2, -0.5, 0, 0.3, 0.6});
const Vector<double> kSds = vec({0.5, 0.2, 0.16, 0.2, 0.25});
const Vector<double> kBafSds = vec({0.03, 0.05, 0.04, 0.06, 0.05});

// Children alternate son, daughter, son, ...
Family make_family(int markers, int children, unsigned seed) {
  const int m = children + 2;
  Family f;
  f.x.x = true;
  for (int u = 0; u < children; ++u) f.x.child_male.push_back(u % 2 == 0);
  f.lrr.resize(markers, m, 0.0);
  f.baf.resize(markers, m, 0.0);
  f.pfb.resize(markers, 0.0);
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, 0.16), baf_noise(0, 0.03);
  std::uniform_real_distribution<double> uniform(0, 1);
  for (int t = 0; t < markers; ++t) {
    const double p = 0.05 + 0.9 * uniform(rng);
    f.pfb[t] = t % 20 == 0 ? 2 : p;
    for (int i = 0; i < m; ++i) {
      const bool male = i == 0 || (i >= 2 && f.x.child_male[static_cast<size_t>(i - 2)]);
      const double g = uniform(rng);
      double expected;
      if (male) {
        f.lrr[t][i] = -0.5 + noise(rng);
        expected = g < 1 - p ? 0 : 1;
      } else {
        f.lrr[t][i] = noise(rng);
        expected = g < (1 - p) * (1 - p) ? 0 : g < 1 - p * p ? 0.5 : 1;
      }
      const double b = expected + baf_noise(rng);
      f.baf[t][i] = b < 0 ? 0 : b > 1 ? 1 : b;
    }
  }
  // A de novo loss in the first son.
  for (int t = markers / 3; t < markers / 3 + 150 && t < markers && children > 0; ++t) {
    f.lrr[t][2] = -2 + noise(rng);
    f.baf[t][2] = uniform(rng);
  }
  return f;
}

// Sons carry the father's Y (label 1), daughters his X (label 0); the
// mother's haplotypes alternate in pairs.
Vector<int> share_row(int first, int last, const XModel& x) {
  const int children = static_cast<int>(x.child_male.size());
  Vector<int> row(2 + 2 * children, 0);
  row[0] = first;
  row[1] = last;
  for (int u = 0; u < children; ++u) {
    row[2 + 2 * u] = x.child_male[static_cast<size_t>(u)] ? 1 : 0;
    row[3 + 2 * u] = 2 + (u / 2) % 2;
  }
  return row;
}

double decode_blocks(const Family& f, const XModel* model, int block, int& segments) {
  const int markers = f.lrr.num_rows();
  auto start = std::chrono::steady_clock::now();
  FamilyDecoder decoder(PathWeights(8), kMeans, kSds, kBafSds, 0.001, 0, 0);
  Matrix<int> path;
  Vector<double> confidence;
  segments = 0;
  for (int first = 0; first < markers; first += block) {
    const int last = std::min(first + block - 1, markers - 1);
    const Vector<int> row = share_row(first, last, f.x);
    decoder.decode(row, f.baf, f.lrr, f.pfb, path, confidence, model);
    const Matrix<long long> table = SaveCNVSegments(row, path, confidence, "", model);
    if (table[0][0] >= 0) segments += table.num_rows();
  }
  return seconds_since(start);
}

double median_seconds(const Family& f, const XModel* model, int& segments) {
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) times.push_back(decode_blocks(f, model, 2000, segments));
  std::sort(times.begin(), times.end());
  return times[2];
}

int states_of(const Family& f, const XModel* model) {
  StateSpace space;
  BuildStateSpace(share_row(0, 1, f.x), 0, space, model);
  return space.states;
}

}  // namespace

int main(int argc, char** argv) {
  const int markers = argc > 1 ? std::atoi(argv[1]) : 30000;
  std::printf("Family CNV decoding, X against autosomal, %d markers in rows of 2000 (median of 5)\n\n",
              markers);
  std::printf("%-9s %-6s %6s %6s %12s %12s %8s %9s %9s\n", "children", "sexes", "S auto", "S X",
              "auto (s)", "X (s)", "X/auto", "seg auto", "seg X");
  for (int children = 1; children <= 5; ++children) {
    const Family f = make_family(markers, children, 41u + children);
    std::string sexes;
    for (char male : f.x.child_male) sexes += male ? 'M' : 'F';
    int seg_auto = 0, seg_x = 0;
    const double autosomal = median_seconds(f, nullptr, seg_auto);
    const double x = median_seconds(f, &f.x, seg_x);
    std::printf("%-9d %-6s %6d %6d %12.4f %12.4f %8.3f %9d %9d\n", children, sexes.c_str(),
                states_of(f, nullptr), states_of(f, &f.x), autosomal, x, x / autosomal, seg_auto,
                seg_x);
  }
  return 0;
}
