/*
 * Translates chromosome names to numbers and back, and builds the ranges that ParRegions::contains
 * searches. The name functions are layered: the autosomes are tried first, and only a name that
 * gives 0 there is compared with the spellings of X. par_regions uses the same translation to pick
 * the X lines of a BED file, then sorts and joins their ranges.
 */
#include "ChromosomeX.h"

#include <algorithm>
#include <cctype>

#include "RegionsBed.h"

namespace {

std::string_view without_chr(std::string_view name) {
  // The name must be longer than the prefix, so a bare "chr" stays as it is instead of becoming
  // empty.
  if (name.size() > 3 && (name[0] == 'c' || name[0] == 'C') && (name[1] == 'h' || name[1] == 'H') &&
      (name[2] == 'r' || name[2] == 'R'))
    name.remove_prefix(3);
  return name;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int chromosome_number(std::string_view name) {
  if (name.size() > 3 && (name[0] == 'c' || name[0] == 'C') && (name[1] == 'h' || name[1] == 'H') &&
      (name[2] == 'r' || name[2] == 'R'))
    name.remove_prefix(3);
  // The first digit may not be 0, which refuses "01", and two characters at most keep the value
  // below 100.
  if (name.empty() || name.size() > 2 || name[0] < '1' || name[0] > '9') return 0;
  int value = name[0] - '0';
  if (name.size() == 2) {
    if (name[1] < '0' || name[1] > '9') return 0;
    value = value * 10 + (name[1] - '0');
  }
  // "23" reaches this point as 23 and gives 0; chromosome_number_with_x then recognises it by its
  // text.
  return value <= 22 ? value : 0;
}

int chromosome_number_with_x(std::string_view name) {
  const int autosome = chromosome_number(name);
  if (autosome != 0) return autosome;
  const std::string_view bare = without_chr(name);
  if (bare == "X" || bare == "x" || bare == "23" || bare == "XY" || bare == "xy" || bare == "25")
    return kChromosomeX;
  return 0;
}

std::string chromosome_label(int chromosome) {
  return chromosome == kChromosomeX ? std::string("X") : std::to_string(chromosome);
}

bool ParRegions::contains(long long position) const {
  for (const Range& r : ranges)
    if (position >= r.first && position <= r.last) return true;
  return false;
}

bool par_regions(const std::string& name, ParRegions& out, std::string& error) {
  // With "none" the ranges stay empty, so contains is false at every position.
  out = ParRegions();
  const std::string key = lower(name);
  if (key == "grch37" || key == "hg19" || key == "b37") {
    out.ranges = {{60001, 2699520}, {154931044, 155260560}};
    out.source = "GRCh37";
    return true;
  }
  if (key == "grch38" || key == "hg38") {
    out.ranges = {{10001, 2781479}, {155701383, 156030895}};
    out.source = "GRCh38";
    return true;
  }
  if (key == "none") {
    out.source = "none";
    return true;
  }
  // A slash or a dot marks the name as a path: a file "regions" in the working directory has to be
  // given as "./regions".
  if (name.find('/') == std::string::npos && name.find('.') == std::string::npos) {
    error = "pseudo-autosomal regions \"" + name +
            "\": give GRCh37 (hg19), GRCh38 (hg38), none, or a BED file of the regions";
    return false;
  }
  std::vector<Region> regions;
  if (!read_regions_bed(name, regions, error)) return false;
  for (const Region& r : regions)
    if (chromosome_number_with_x(r.chromosome) == kChromosomeX) out.ranges.push_back({r.first, r.last});
  if (out.ranges.empty()) {
    error = name + ": no line on chromosome X, so no pseudo-autosomal region is given";
    return false;
  }
  // The joining below compares a range only with the last one kept, so it needs them ordered by
  // start.
  std::sort(out.ranges.begin(), out.ranges.end(),
            [](const ParRegions::Range& a, const ParRegions::Range& b) { return a.first < b.first; });
  std::vector<ParRegions::Range> merged;
  for (const ParRegions::Range& r : out.ranges) {
    // The + 1 also joins ranges that merely touch: 1-10 and 11-20 become 1-20. The larger end is
    // kept because a range may lie inside the one before it.
    if (!merged.empty() && r.first <= merged.back().last + 1)
      merged.back().last = std::max(merged.back().last, r.last);
    else
      merged.push_back(r);
  }
  out.ranges = merged;
  out.source = name;
  return true;
}
