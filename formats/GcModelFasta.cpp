// A GC model made from the reference FASTA (GcModel.h, make_gc_model). Each
// contig is read whole once; the markers of a chromosome are sorted by
// position, so the window's bounds only move forward and its counts are
// kept up to date base by base.
#include <htslib/faidx.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GcModel.h"
#include "MarkerMap.h"
#include "OutputFile.h"

namespace {

// Owns the FASTA index, so that early error returns of make_gc_model destroy it too.
struct Fasta {
  faidx_t* index = nullptr;
  ~Fasta() {
    if (index) fai_destroy(index);
  }
};

}  // namespace

bool make_gc_model(const std::string& map_path, const std::string& fasta_path, int window,
                   const std::string& out_path, GcFromFastaCounts& counts, std::string& error) {
  counts = GcFromFastaCounts();
  if (window < 1) {
    error = "the window must be at least 1 base";
    return false;
  }
  MarkerMap map;
  MarkerMapOptions options;
  options.all_names = true;
  if (!map.read(map_path, options)) {
    error = map_path + ": the marker map cannot be opened";
    return false;
  }
  Fasta fasta;
  fasta.index = fai_load3(fasta_path.c_str(), nullptr, nullptr, FAI_CREATE);
  if (!fasta.index) {
    error = fasta_path + ": cannot be read as FASTA (or its index cannot be built)";
    return false;
  }
  std::string text = "Name\tChr\tPosition\tGC\n";
  char value[32];
  for (int c = 1; c <= 22; ++c) {
    if (map.count(c) == 0) continue;
    std::string contig = std::to_string(c);
    // A contig is looked up as "7" first, then as "chr7". When neither exists the chromosome's
    // markers still get their rows, with NA.
    if (!faidx_has_seq(fasta.index, contig.c_str())) contig = "chr" + contig;
    char* sequence = nullptr;
    hts_pos_t length = 0;
    if (faidx_has_seq(fasta.index, contig.c_str())) {
      const hts_pos_t size = faidx_seq_len(fasta.index, contig.c_str());
      // The end is inclusive, hence size - 1. An empty contig leaves sequence null and is an error
      // like a failed fetch.
      if (size > 0) sequence = faidx_fetch_seq64(fasta.index, contig.c_str(), 0, size - 1, &length);
      if (!sequence) {
        error = fasta_path + ": contig " + contig + " cannot be read";
        return false;
      }
    } else {
      ++counts.missing_contigs;
    }
    // The window's bases are sequence[low, high).
    hts_pos_t low = 0, high = 0;
    long gc = 0, acgt = 0;
    const auto count = [&](hts_pos_t i, int step) {
      switch (sequence[i]) {
        case 'G': case 'C': case 'g': case 'c': gc += step; acgt += step; break;
        case 'A': case 'T': case 'a': case 't': acgt += step; break;
        default: break;
      }
    };
    for (const MapMarker& m : map.markers(c)) {
      text.append(m.name.data(), m.name.size());
      text += '\t' + std::to_string(c) + '\t' + std::to_string(m.position) + '\t';
      ++counts.markers;
      if (sequence) {
        // Positions are 1-based, sequence is 0-based. With window 5, position 10 gives [7, 12),
        // two bases on either side; an even window takes one base more before the marker than
        // after it.
        hts_pos_t from = static_cast<hts_pos_t>(m.position) - 1 - window / 2;
        hts_pos_t to = from + window;
        if (from < 0) from = 0;
        if (to > length) to = length;
        // A marker past the contig's end gets an empty window: length 100, position 200 and window
        // 5 give from 197 and to 100, so from becomes 100. Otherwise low would run past the end of
        // sequence.
        if (from > to) from = to;
        // When two windows do not overlap, the bases between them are added here and taken out
        // again by the next loop, so the counts still match [low, high).
        for (; high < to; ++high) count(high, 1);
        for (; low < from; ++low) count(low, -1);
      }
      if (!sequence || acgt == 0) {
        ++counts.without_value;
        text += "NA\n";
        continue;
      }
      // Only A, C, G and T make up the divisor: the window GCNAT has gc 2 and acgt 4, which gives
      // 50.000.
      std::snprintf(value, sizeof value, "%.3f\n", 100.0 * static_cast<double>(gc) / static_cast<double>(acgt));
      text += value;
    }
    std::free(sequence);
  }
  // Nothing is written before all chromosomes are done, so an unreadable contig returns without
  // touching out_path.
  std::string problem;
  if (!write_output_file(out_path, text, problem)) {
    error = out_path + ": cannot be written" + (problem.empty() ? "" : " (" + problem + ")");
    return false;
  }
  return true;
}
