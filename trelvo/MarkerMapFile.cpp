/*
 * Filters map lines one at a time: after open, each call to next reads on past unfit lines until
 * one passes or the file ends.
 */
#include "MarkerMapFile.h"

#include <cmath>

bool MarkerMapFile::open(const std::string& path) { return file_.open(path); }

bool MarkerMapFile::next(MarkerMapRecord& record) {
  std::string_view line;
  while (file_.next_line(line)) {
    std::string_view words[4];
    if (split_words(line, words, 4) < 4) continue;
    if (!is_used_probe_name(words[0])) continue;
    int chromosome = chromosome_number(words[1]);
    if (chromosome == 0) continue;
    double pfb;
    if (!parse_real(words[3], pfb) || !std::isfinite(pfb)) continue;
    // Filled only once every test has passed, so a false return leaves the caller's record
    // untouched.
    record.name = words[0];
    record.chromosome = chromosome;
    record.position = word_to_int(words[2]);
    record.pfb = pfb;
    return true;
  }
  return false;
}

int chromosome_number(std::string_view name) {
  if (name.empty() || name.size() > 2 || name[0] < '1' || name[0] > '9') return 0;
  int value = name[0] - '0';
  if (name.size() == 2) {
    if (name[1] < '0' || name[1] > '9') return 0;
    value = value * 10 + (name[1] - '0');
  }
  // Two digits reach at most 99: "23" gives 2 * 10 + 3 = 23, hence 0.
  return value <= 22 ? value : 0;
}
