/*
 * Reads BED lines into regions whose ends are both inclusive and whose names have lost any chr
 * prefix. Reading stops at the first faulty line, and out then still holds the regions before it,
 * so only a true result means a full list.
 */
#include "RegionsBed.h"

#include <charconv>
#include <string_view>

#include "LineReader.h"
#include "TextFile.h"

std::string chromosome_key(const std::string& name) {
  // A bare "chr" is returned as it stands, since stripping it would leave an empty name.
  if (name.size() > 3 && (name[0] == 'c' || name[0] == 'C') && (name[1] == 'h' || name[1] == 'H') &&
      (name[2] == 'r' || name[2] == 'R'))
    return name.substr(3);
  return name;
}

namespace {

bool whole(std::string_view text, long long& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  // Comparing r.ptr with end refuses text such as 12x, where only the leading digits parse.
  return r.ec == std::errc() && r.ptr == end && value >= 0;
}

}  // namespace

bool read_regions_bed(const std::string& path, std::vector<Region>& out, std::string& error) {
  out.clear();
  LineReader in;
  if (!in.open(path, true)) {
    error = path + ": cannot be opened";
    return false;
  }
  std::string_view line;
  while (in.next(line)) {
    std::string_view f[3];
    const int n = split_words(line, f, 3);
    if (n == 0 || f[0][0] == '#' || f[0] == "track" || f[0] == "browser") continue;
    const std::string where = path + " line " + std::to_string(in.line()) + ": ";
    long long start = 0, end = 0;
    if (n < 3) {
      error = where + "a BED line needs chromosome, start and end";
      return false;
    }
    if (!whole(f[1], start) || !whole(f[2], end)) {
      error = where + "start and end must be whole numbers";
      return false;
    }
    if (end <= start) {
      error = where + "the end must lie after the start";
      return false;
    }
    // Only the start moves: 99 and 200 become 100 to 200, 101 bases either way.
    out.push_back({chromosome_key(std::string(f[0])), start + 1, end, in.line()});
  }
  // The loop also ends on a read failure, which would otherwise pass for the end of the file.
  if (in.failed()) {
    error = path + ": " + in.failure();
    return false;
  }
  return true;
}
