/*
 * Turns the map's text into one sorted marker list per chromosome plus a list of places in file
 * order. read passes each line through the tests for chromosome, name, position and frequency in
 * that order, and a rejected record is counted only under the first test it fails. Kept names are
 * views into the text held by file_, so they last only as long as that text. Sorting comes last
 * and must renumber the places along with the markers; write_notes then reports from the counts
 * alone.
 */
#include "MarkerMap.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ChromosomeX.h"
#include "CompressedText.h"

namespace {

// Distinct names of left-out chromosomes shown in the note.
const size_t kShownChromosomeNames = 6;

bool is_number(std::string_view word) {
  double value;
  return parse_real(word, value);
}

// Stable sort of chromosome c's markers by position, file_order follows;
// false when they were in order already.
bool sort_by_position(int c, std::vector<MapMarker>& kept, std::vector<MapPlace>& file_order) {
  auto by_position = [](const MapMarker& a, const MapMarker& b) { return a.position < b.position; };
  if (std::is_sorted(kept.begin(), kept.end(), by_position)) return false;
  // order[i] is the old index of the marker that goes to place i, and new_index is its inverse.
  // Positions 30, 10, 20 give order 1, 2, 0 and new_index 2, 0, 1: the marker read first ends up
  // at index 2.
  std::vector<int> order(kept.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return kept[a].position < kept[b].position; });
  std::vector<MapMarker> sorted;
  sorted.reserve(kept.size());
  std::vector<int> new_index(kept.size());
  for (size_t i = 0; i < order.size(); ++i) {
    sorted.push_back(kept[order[i]]);
    new_index[order[i]] = static_cast<int>(i);
  }
  kept.swap(sorted);
  // The places were recorded with indices from before the sort; without this step file_order would
  // name the wrong markers.
  for (MapPlace& place : file_order)
    if (place.chromosome == c) place.index = new_index[place.index];
  return true;
}

}  // namespace

bool MarkerMap::read(const std::string& path, const MarkerMapOptions& options) {
  // The old markers go first, as their names point into the text that is about to be replaced. It
  // also leaves the map empty when the open fails.
  for (std::vector<MapMarker>& m : markers_) m.clear();
  file_order_.clear();
  counts_ = MarkerMapCounts();
  with_x_ = options.with_x;
  std::string error;
  if (!open_text(file_, path, error)) {
    // Said here, as TextFile says why it refuses an input; the caller then
    // says that the map could not be opened.
    if (!error.empty()) std::fprintf(stderr, "MAP file %s: %s.\n", path.c_str(), error.c_str());
    return false;
  }
  // Room for about as many records as a map of short lines holds, so the
  // vectors seldom grow (room never used is never touched).
  const size_t records = file_.text().size() / 16 + 16;
  file_order_.reserve(records);
  // An even share would be records / 22, so each chromosome gets room for twice that. A text of
  // 16,000,000 bytes gives 1,000,016 records and room for 90,910 markers on each.
  for (int c = 1; c <= 22; ++c) markers_[c].reserve(records / 11);

  std::string_view line;
  bool first = true;
  while (file_.next_line(line)) {
    std::string_view words[4];
    const int found = split_words(line, words, 4);
    if (found == 0) continue;
    const long at = file_.line();
    // The first line that is not blank uses up this chance, even if it is then counted as short.
    const bool first_line = first;
    first = false;
    if (found < 4) {
      if (counts_.short_lines++ == 0) counts_.first_short_line = at;
      continue;
    }
    const int chromosome = options.with_x ? chromosome_number_with_x(words[1]) : chromosome_number(words[1]);
    // Both conditions are needed: a first record on a left-out chromosome has a number as its
    // frequency, and goes on to be counted below rather than passing for a title.
    if (first_line && chromosome == 0 && !is_number(words[3])) continue;  // title line
    if (chromosome == 0) {
      ++counts_.other_chromosomes;
      std::vector<std::string>& names = counts_.other_chromosome_names;
      if (names.size() < kShownChromosomeNames &&
          std::find(names.begin(), names.end(), words[1]) == names.end())
        names.emplace_back(words[1]);
      continue;
    }
    if (!options.all_names && !is_used_probe_name(words[0])) {
      ++counts_.other_names;
      continue;
    }
    int position;
    // Position 0 is kept; a negative one is counted as bad.
    if (!parse_int(words[2], position) || position < 0) {
      if (counts_.bad_positions++ == 0) {
        counts_.first_bad_position_line = at;
        counts_.first_bad_position = std::string(words[2]);
      }
      continue;
    }
    double pfb;
    if (!parse_real(words[3], pfb) || !std::isfinite(pfb)) {
      if (counts_.bad_frequencies++ == 0) counts_.first_bad_frequency_line = at;
      continue;
    }
    std::vector<MapMarker>& kept = markers_[chromosome];
    // The size before push_back is the index the marker is about to get, so these two lines must
    // stay together and in this order.
    file_order_.push_back({chromosome, static_cast<int>(kept.size())});
    kept.push_back({words[0], position, pfb, at});
  }

  // Chromosome X is included even without the with_x option; its list is then empty, counts as
  // sorted and adds nothing to the count.
  for (int c = 1; c <= kChromosomeX; ++c)
    if (sort_by_position(c, markers_[c], file_order_)) ++counts_.reordered_chromosomes;
  return true;
}

void MarkerMap::write_notes(std::FILE* out) const {
  const char* path = file_.path().c_str();
  const MarkerMapCounts& n = counts_;
  if (n.short_lines > 0)
    std::fprintf(out, "MAP file %s: %ld line(s) of fewer than four fields skipped (the first is line %ld).\n",
                 path, n.short_lines, n.first_short_line);
  if (n.other_chromosomes > 0) {
    std::string names;
    for (const std::string& name : n.other_chromosome_names) names += (names.empty() ? "" : ", ") + name;
    // The counts do not tell whether a further name was met after the list filled up, so a full
    // list ends in dots.
    if (n.other_chromosome_names.size() == kShownChromosomeNames) names += ", ...";
    std::fprintf(out, "MAP file %s: %ld marker(s) on chromosomes other than 1 to 22%s (%s) are not used.\n",
                 path, n.other_chromosomes, with_x_ ? " and X" : "", names.c_str());
  }
  if (n.other_names > 0)
    std::fprintf(out,
                 "MAP file %s: %ld marker(s) whose names begin with neither rs nor cn are ignored; "
                 "-allnames uses them.\n",
                 path, n.other_names);
  if (n.bad_positions > 0)
    std::fprintf(out,
                 "MAP file %s: %ld record(s) skipped because the position is not a whole number from "
                 "0 to 2147483647 (the first is line %ld: \"%s\").\n",
                 path, n.bad_positions, n.first_bad_position_line, n.first_bad_position.c_str());
  if (n.bad_frequencies > 0)
    std::fprintf(out,
                 "MAP file %s: %ld record(s) skipped because the population B allele frequency is not "
                 "a number (the first is line %ld).\n",
                 path, n.bad_frequencies, n.first_bad_frequency_line);
  if (n.reordered_chromosomes > 0)
    std::fprintf(out,
                 "MAP file %s: the markers of %d chromosome(s) were not in position order; they are "
                 "sorted by position.\n",
                 path, n.reordered_chromosomes);
}
