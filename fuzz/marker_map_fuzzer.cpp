// The platform marker map: MarkerMapFile's records and trelvo's readMAPFile.
//
// Checks: every record has a name starting "cn" or "rs", a chromosome 1..22,
// a finite frequency and a line after the previous record's; readMAPFile keeps
// exactly the records MarkerMapFile yields, per chromosome in file order;
// ChrStart adds up the counts; every name of the name tables points at a kept
// marker of that very name, and NameHeld marks exactly those markers.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "Intensity.h"
#include "MarkerMapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("map");
  const std::string& path = input.set(std::string_view(reinterpret_cast<const char*>(data), size));

  MarkerMapFile file;
  FUZZ_CHECK(file.open(path));
  MarkerMapRecord record;
  std::vector<std::string> names[23];
  long last_line = 0;
  while (file.next(record)) {
    FUZZ_CHECK(is_used_probe_name(record.name));
    FUZZ_CHECK(record.chromosome >= 1 && record.chromosome <= 22);
    FUZZ_CHECK(std::isfinite(record.pfb));
    FUZZ_CHECK(file.line() > last_line);
    last_line = file.line();
    names[record.chromosome].emplace_back(record.name);
  }

  // The map object keeps room for 100 000 markers per chromosome, which makes
  // readMAPFile slow under the sanitizers; it is checked on one input in
  // eight (chosen by the input, so a finding reproduces), MarkerMapFile on
  // every one. One object serves every input, as readMAPFile starts afresh.
  std::size_t mix = size;
  for (std::size_t i = 0; i < size; ++i) mix = mix * 31 + data[i];
  if (mix % 8 != 0) return 0;
  static Intensity in;
  in.InitialIntensity();
  FUZZ_CHECK(in.readMAPFile(path) == 0);
  int total = 0;
  for (int c = 1; c <= 22; ++c) {
    FUZZ_CHECK(in.ChrMarkerNum[c] == static_cast<int>(names[c].size()));
    FUZZ_CHECK(in.ChrStart[c] == total);
    for (int i = 0; i < in.ChrMarkerNum[c]; ++i) {
      FUZZ_CHECK(in.MarkerName[c][i] == names[c][i]);
      FUZZ_CHECK(std::isfinite(in.MarkerPfb[c][i]));
    }
    total += in.ChrMarkerNum[c];
  }
  FUZZ_CHECK(in.ChrStart[23] == total);
  FUZZ_CHECK(in.NameHeld.size() == total);
  int held = 0;
  for (int g = 0; g < total; ++g) held += in.NameHeld[g];
  FUZZ_CHECK(held == static_cast<int>(in.MarkerChr.size()));
  FUZZ_CHECK(in.MarkerChr.size() == in.MarkerIndex.size());
  for (const auto& [name, c] : in.MarkerChr) {
    FUZZ_CHECK(c >= 1 && c <= 22);
    int index = -1;
    FUZZ_CHECK(in.FindMarker(name.data(), name.size(), index) == c);
    FUZZ_CHECK(index >= 0 && index < in.ChrMarkerNum[c]);
    FUZZ_CHECK(in.MarkerName[c][index] == name);
    FUZZ_CHECK(in.NameHeld[in.ChrStart[c] + index] == 1);
  }
  return 0;
}
