// A small fixed family on chromosome 1 for the harnesses that drive the
// calling step: 12 markers rs100..rs111 at 1000, 1100, ..., the father and
// the first child one copy short over markers 4..9, the others normal.
#ifndef FUZZ_CALLINGFAMILY_H
#define FUZZ_CALLINGFAMILY_H

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "MarkerMapView.h"
#include "Matrix.h"
#include "TextFile.h"
#include "Vector.h"

namespace fuzz {

constexpr int kFamilyMarkers = 12;

inline MarkerMapView& calling_map() {
  static MarkerMapView* in = [] {
    MarkerMapView* made = new MarkerMapView;
    made->MarkerName[1].resize(100000);
    made->MarkerPos[1].resize(100000, 0);
    for (int t = 0; t < kFamilyMarkers; ++t) {
      made->MarkerName[1].set(t, "rs" + std::to_string(100 + t));
      made->MarkerPos[1][t] = 1000 + 100 * t;
    }
    return made;
  }();
  return *in;
}

struct CallingFamily {
  Matrix<double> lrr, baf;
  Vector<double> pfb;
  explicit CallingFamily(int members) {
    lrr.resize(kFamilyMarkers, members, 0.0);
    baf.resize(kFamilyMarkers, members, 0.0);
    pfb.resize(kFamilyMarkers, 0.5);
    for (int t = 0; t < kFamilyMarkers; ++t)
      for (int k = 0; k < members; ++k) baf[t][k] = (t + k) % 3 == 0 ? 0.5 : (t % 2 ? 1.0 : 0.0);
    for (int t = 3; t <= 8; ++t) {
      lrr[t][0] = -0.5;
      if (members > 2) lrr[t][2] = -0.5;
      baf[t][0] = baf[t][0] == 0.5 ? 0.0 : baf[t][0];
    }
    pfb[5] = 2.0;  // a copy-number-only marker
  }
};

// Checks the CNV lines of chromosome 1 that the calling step wrote: markers
// within the chromosome, first <= last, positions those of the markers, and
// every field a whole number or a marker name.
inline void check_call_lines(const std::string& text) {
  TextFile calls;
  calls.assign(text);
  std::string_view line;
  std::vector<std::string_view> fields;
  while (calls.next_line(line)) {
    split_words(line, fields);
    FUZZ_CHECK(fields.size() >= 10);
    int values[7];
    for (int f = 0; f < 7; ++f) FUZZ_CHECK(parse_int(fields[f], values[f]));
    FUZZ_CHECK(values[0] == 1);
    FUZZ_CHECK(values[1] >= 1 && values[1] <= values[2] && values[2] <= kFamilyMarkers);
    FUZZ_CHECK(values[3] == values[2] - values[1] + 1);
    FUZZ_CHECK(values[4] == 1000 + 100 * (values[1] - 1) && values[5] == 1000 + 100 * (values[2] - 1));
    FUZZ_CHECK(fields[7] == "rs" + std::to_string(99 + values[1]));
    FUZZ_CHECK(fields[8] == "rs" + std::to_string(99 + values[2]));
    for (std::size_t f = 9; f < fields.size(); ++f) {
      long long any;
      const char* first = fields[f].data();
      const auto res = std::from_chars(first, first + fields[f].size(), any);
      FUZZ_CHECK(res.ec == std::errc() && res.ptr == first + fields[f].size());
    }
  }
}

}  // namespace fuzz

#endif
