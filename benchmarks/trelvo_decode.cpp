// Decoding speed of the family CNV model on synthetic families: two parents
// and n children over one chromosome of 30 000 markers, with an inherited
// deletion and a de novo duplication, decoded as one share row and as share
// rows of 2000 markers; then the per-marker cost for one to nine children
// (the median of five decodes), with values of full precision and with
// values of four decimals, as exported signal files give them.
//
// usage: bench_trelvo_decode [markers]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"
#include "bench_util.h"

namespace {

using benchutil::seconds_since;

struct Family {
  Matrix<double> lrr, baf;
  Vector<double> pfb;
};

// LRR and BAF values as a signal file of four decimals holds them.
void round_to_four_decimals(Family& f) {
  for (Matrix<double>* values : {&f.lrr, &f.baf})
    for (int t = 0; t < values->num_rows(); ++t)
      for (int i = 0; i < values->num_cols(); ++i)
        (*values)[t][i] = std::round((*values)[t][i] * 1e4) / 1e4;
}

Family make_family(int markers, int children, unsigned seed) {
  const int m = children + 2;
  Family f;
  f.lrr.resize(markers, m, 0.0);
  f.baf.resize(markers, m, 0.0);
  f.pfb.resize(markers, 0.0);
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, 0.16), baf_noise(0, 0.03);
  std::uniform_real_distribution<double> uniform(0, 1);
  for (int t = 0; t < markers; ++t) {
    const double p = 0.05 + 0.9 * uniform(rng);
    f.pfb[t] = t % 20 == 0 ? 2 : p;  // every 20th marker copy-number only
    for (int i = 0; i < m; ++i) {
      f.lrr[t][i] = noise(rng);
      const double g = uniform(rng);
      const double expected = g < (1 - p) * (1 - p) ? 0 : g < 1 - p * p ? 0.5 : 1;
      double b = expected + baf_noise(rng);
      f.baf[t][i] = b < 0 ? 0 : b > 1 ? 1 : b;
    }
  }
  // Father and first child (labels 0 and 2) lose a copy; the last child
  // gains one de novo.
  for (int t = markers / 5; t < markers / 5 + 200 && t < markers; ++t) {
    for (int i : {0, 2}) {
      f.lrr[t][i] = -0.5 + noise(rng) * 0.5;
      f.baf[t][i] = uniform(rng) < 0.5 ? 0.01 : 0.99;
    }
  }
  for (int t = markers / 2; t < markers / 2 + 150 && t < markers; ++t) {
    f.lrr[t][m - 1] = 0.3 + noise(rng) * 0.5;
    f.baf[t][m - 1] = uniform(rng) < 0.5 ? 0.34 : 0.66;
  }
  return f;
}

Vector<int> share_row(int first, int last, int children) {
  Vector<int> row(2 + 2 * children, 0);
  row[0] = first;
  row[1] = last;
  for (int u = 0; u < children; ++u) {
    row[2 + 2 * u] = u % 2;          // father's first or second haplotype
    row[3 + 2 * u] = 2 + (u / 2) % 2;  // mother's first or second
  }
  return row;
}

Vector<double> vec(std::vector<double> values) {
  Vector<double> v(static_cast<int>(values.size()), 0.0);
  for (size_t i = 0; i < values.size(); ++i) v[static_cast<int>(i)] = values[i];
  return v;
}

const Vector<double> kMeans = vec({-2, -0.5, 0, 0.3, 0.6});
const Vector<double> kSds = vec({0.5, 0.2, 0.16, 0.2, 0.25});
const Vector<double> kBafSds = vec({0.03, 0.05, 0.04, 0.06, 0.05});

// Decodes the chromosome in share rows of `block` markers with one decoder,
// as the calling step does; returns seconds and counts the segments found.
double decode_blocks(const Family& f, int children, int block, int all_states, int baf_max,
                     int& segments) {
  const int markers = f.lrr.num_rows();
  auto start = std::chrono::steady_clock::now();
  FamilyDecoder decoder(PathWeights(8), kMeans, kSds, kBafSds, 0.001, baf_max, all_states);
  Matrix<int> path;
  Vector<double> confidence;
  segments = 0;
  for (int first = 0; first < markers; first += block) {
    int last = first + block - 1 < markers ? first + block - 1 : markers - 1;
    Vector<int> row = share_row(first, last, children);
    decoder.decode(row, f.baf, f.lrr, f.pfb, path, confidence);
    Matrix<long long> table = SaveCNVSegments(row, path, confidence, "CNVOUT_SEG.txt");
    if (table[0][0] >= 0) segments += table.num_rows();
  }
  return seconds_since(start);
}

// The state space's size and its mean number of predecessors per state.
struct SpaceSize {
  int states;
  double preds;
};

SpaceSize space_size(int children, int all_states) {
  StateSpace space;
  BuildStateSpace(share_row(0, 1, children), all_states, space);
  return {space.states, static_cast<double>(space.pred.size()) / space.states};
}

}  // namespace

int main(int argc, char** argv) {
  const int markers = argc > 1 ? std::atoi(argv[1]) : 30000;
  std::printf("Family CNV decoding, %d markers per chromosome\n\n", markers);
  std::printf("%-9s %-10s %5s %7s %12s %12s %12s %9s\n", "children", "all-states", "S",
              "preds", "1 row (s)", "2000-rows(s)", "ns/marker", "segments");
  for (int children : {2, 3}) {
    Family f = make_family(markers, children, 17u + children);
    for (int all_states : {0, 1}) {
      int seg_one = 0, seg_blocks = 0;
      double whole = decode_blocks(f, children, markers, all_states, 0, seg_one);
      double blocks = decode_blocks(f, children, 2000, all_states, 0, seg_blocks);
      const SpaceSize size = space_size(children, all_states);
      std::printf("%-9d %-10d %5d %7.1f %12.4f %12.4f %12.0f %9d\n", children, all_states,
                  size.states, size.preds, whole, blocks, 1e9 * blocks / markers, seg_blocks);
    }
  }

  // The stand-alone function builds its tables on every call.
  {
    Family f = make_family(markers, 2, 19u);
    Matrix<int> path;
    Vector<double> confidence;
    auto start = std::chrono::steady_clock::now();
    for (int first = 0; first < markers; first += 2000) {
      int last = first + 1999 < markers ? first + 1999 : markers - 1;
      DecodeCNVNuclearFamilyDenovoCNVUpdatedNew(share_row(first, last, 2), f.baf, f.lrr,
                                                PathWeights(8), kMeans, kSds, kBafSds, 0.001,
                                                f.pfb, 0, 0, path, confidence);
    }
    std::printf("\nDecodeCNVNuclearFamilyDenovoCNVUpdatedNew, 2 children, rows of 2000: %.4f s\n",
                seconds_since(start));
    int segments = 0;
    double best_genotype = decode_blocks(f, 2, 2000, 0, 1, segments);
    std::printf("best-genotype BAF form (-bafMax), 2 children, rows of 2000: %.4f s\n",
                best_genotype);
  }

  std::printf("\nPer-marker cost by number of children (rows of 2000, all-states 0; median of 5)\n");
  std::printf("%-9s %5s %7s %12s %16s %14s\n", "children", "S", "preds", "ns/marker",
              "22 x chromosome", "4 decimals");
  const int sample = markers < 10000 ? markers : 10000;
  auto median_seconds = [&](const Family& f, int children) {
    std::vector<double> times;
    int segments = 0;
    for (int run = 0; run < 5; ++run) times.push_back(decode_blocks(f, children, 2000, 0, 0, segments));
    std::sort(times.begin(), times.end());
    return times[2];
  };
  for (int children = 1; children <= 9; ++children) {
    Family f = make_family(sample, children, 31u + children);
    const double s = median_seconds(f, children);
    round_to_four_decimals(f);
    const double rounded = median_seconds(f, children);
    const SpaceSize size = space_size(children, 0);
    std::printf("%-9d %5d %7.1f %12.0f %14.2f s %14.0f\n", children, size.states, size.preds,
                1e9 * s / sample, 22.0 * s / sample * markers, 1e9 * rounded / sample);
  }
  return 0;
}
