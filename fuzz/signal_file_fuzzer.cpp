// One sample's signal file (name, B allele frequency, log R ratio) read
// against a fixed marker map, then normalised.
//
// Checks: the reader says the sample was read, lacks a column, names no
// marker of the map (then no marker has a value) or cannot be taken (a
// header block without data, broken compression); the sample vectors cover
// every marker of the map; a marker keeps
// the missing mark (LRR -1000, BAF 0) unless its name occurs in the file
// (of a plain file);
// no value read is not-a-number; copy-number flags are 0 or 1 and set only for
// "cn" markers; the normalisation returns its four figures and leaves the
// vectors their size.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "MarkerMapView.h"
#include "SampleLoader.h"

namespace {

// Two chromosomes; a name given twice, a copy-number probe, a frequency
// outside 0..1, and a header line, as real maps have them.
const char* kMap =
    "Name\tChr\tPosition\tPFB\n"
    "rs1\t1\t100\t0.5\nrs2\t1\t200\t0.2\ncn3\t1\t300\t2\nrs4\t1\t400\t0.7\n"
    "rs5\t1\t500\t0.1\nrs6\t1\t600\t0.9\nrs2\t1\t700\t0.4\nrs8\t1\t800\t1.2\n"
    "rs9\t2\t100\t0.5\nrs10\t2\t200\t0.5\ncn11\t2\t300\t2\nrs12\t2\t400\t0.3\n";

SampleLoader& with_map() {
  static SampleLoader* in = [] {
    static fuzz::MemoryFile file("map");
    static MarkerMapView map;
    map.InitialIntensity();
    if (map.readMAPFile(file.set(kMap)) != 0) std::abort();
    return new SampleLoader(map);
  }();
  return *in;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("signal");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  SampleLoader& in = with_map();
  const MarkerMapView& map = in.map();
  in.CNProbe.set(0);
  const int status = in.readINTFileAllChr(input.set(bytes));
  FUZZ_CHECK(status == kSampleRead || status == kSampleColumnsMissing || status == kSampleNoMarker ||
             status == kSampleRefused);
  if (status == kSampleRefused) return 0;  // a header block without data, broken compression
  // A gzipped input's names are not among its bytes.
  const bool packed = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
  const int total = map.ChrStart[23];
  FUZZ_CHECK(in.LRR.size() == total && in.BAF.size() == total && in.CNProbe.size() >= total);
  for (int c = 1; c <= 22; ++c)
    for (int i = 0; i < map.ChrMarkerNum[c]; ++i) {
      const int g = map.ChrStart[c] + i;
      FUZZ_CHECK(!std::isnan(in.LRR[g]) && !std::isnan(in.BAF[g]));
      const std::string_view name = map.MarkerName[c][i];
      if (!packed && (in.LRR[g] != -1000.0 || in.BAF[g] != 0.0))
        FUZZ_CHECK(bytes.find(name) != std::string_view::npos);
      FUZZ_CHECK(in.CNProbe[g] == 0 || in.CNProbe[g] == 1);
      if (in.CNProbe[g]) FUZZ_CHECK(name[0] == 'c');
    }
  if (status != kSampleRead) {
    // Nothing of the sample is used: no marker may have been given a value.
    for (int g = 0; g < total && status == kSampleNoMarker; ++g)
      FUZZ_CHECK(in.LRR[g] == -1000.0 && in.BAF[g] == 0.0);
    return 0;
  }
  const Vector<double> figures = in.Normalization_Single_lasso_RS_CNV();
  FUZZ_CHECK(figures.size() == 4);
  FUZZ_CHECK(in.LRR.size() == total && in.BAF.size() == total);
  return 0;
}
