// Reader of one sample's intensity file: B Allele Frequency and Log R Ratio
// per marker, placed at the markers' global indices.
//
// The file is read whole and walked once, line by line, with the words taken
// as views into the buffer; names are found through the map's name table, so
// nothing is allocated per record.
#include <cmath>
#include <cstdio>
#include <string_view>

#include "Intensity.h"
#include "MarkerMapFile.h"
#include "TextFile.h"

namespace {

bool is_missing_word(std::string_view w) { return w == "NaN" || w == "nan"; }

}  // namespace

int Intensity::readINTFileAllChr(const std::string& path) {
  if (ChrMarkerNum.size() < 23) ChrMarkerNum.resize(23, 0);  // no map read: no markers
  if (NameHeld.size() < 1) NameHeld.resize(1, 0);
  SetChrStart();
  return ReadSample(path, LRR, BAF, CNProbe, stderr);
}

int Intensity::ReadSample(const std::string& path, Vector<double>& LRR, Vector<double>& BAF,
                          Vector<int>& CNProbe, std::FILE* log) const {
  const int total = ChrStart[23];

  TextFile file;
  if (!file.open(path)) {
    std::fprintf(log, "Intensity file %s could not be opened\n", path.c_str());
    return 1;
  }

  // Every sample starts with all markers missing.
  if (LRR.size() != total) LRR.resize(total, -1000.0);
  else LRR.set(-1000.0);
  if (BAF.size() != total) BAF.resize(total, 0.0);
  else BAF.set(0.0);
  if (CNProbe.size() < total) CNProbe.resize(total, 0);

  // Sample files usually list the markers in map order, so the marker after
  // the last one found is tried first; only when its name differs is the
  // name table asked. Either way the answer is the table's.
  int next_chromosome = 1;
  int next_index = 0;

  // The first line is a header, whatever it holds.
  file.skip_line();
  std::string_view line;
  while (file.next_line(line)) {
    std::string_view words[3];
    if (split_words(line, words, 3) < 3) continue;
    const std::string_view name = words[0];
    if (!is_used_probe_name(name)) continue;
    int index = 0;
    int chromosome = 0;
    while (next_chromosome <= 22 && next_index >= ChrMarkerNum[next_chromosome]) {
      ++next_chromosome;
      next_index = 0;
    }
    if (next_chromosome <= 22 && NameHeld[ChrStart[next_chromosome] + next_index] &&
        MarkerName[next_chromosome][next_index] == name) {
      chromosome = next_chromosome;
      index = next_index;
    } else {
      chromosome = FindMarker(name.data(), name.size(), index);
      if (chromosome == 0) continue;
    }
    next_chromosome = chromosome;
    next_index = index + 1;

    double baf = 0.0;
    double lrr = -1000.0;
    if (!is_missing_word(words[1]) && !is_missing_word(words[2])) {
      baf = word_to_real(words[1]);
      lrr = word_to_real(words[2]);
      // Other spellings of not-a-number ("NAN", "-nan") convert to a value
      // that is not a number; it means missing just as "NaN" does, and must
      // not reach the normalisation or the family matrices as a value.
      if (std::isnan(baf) || std::isnan(lrr)) {
        baf = 0.0;
        lrr = -1000.0;
      }
    }
    const int g = ChrStart[chromosome] + index;
    LRR[g] = lrr;
    BAF[g] = baf;
    if (is_copy_number_probe_name(name)) CNProbe[g] = 1;
  }
  return 0;
}
