// famexport's own readers: the file list's sample IDs, the marker map, and
// the check of the calls against the map; the input holds a file list, a
// marker map and a calls file (see split_parts).
//
// Checks: sample IDs are non-empty and none is named twice; every
// chromosome of the map has a position per name; calls that pass the check
// have their first and last marker within the map's chromosome, under the
// names and at the positions the calls give.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ChromosomeX.h"
#include "CallsFile.h"
#include "ExportInputs.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile list("list"), map("map"), calls_file("calls");
  const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 3);
  list.set(parts[0]);
  map.set(parts[1]);
  calls_file.set(parts[2]);
  std::string error;
  std::vector<famexport::Member> members;
  if (famexport::read_file_list_samples(list.path(), members, error)) {
    std::set<std::string> seen;
    for (const famexport::Member& m : members) {
      FUZZ_CHECK(!m.sample.empty());
      FUZZ_CHECK(seen.insert(m.sample).second);
    }
  } else {
    FUZZ_CHECK(!error.empty());
  }
  error.clear();
  famexport::MapMarkers markers;
  if (!famexport::read_marker_map(map.path(), size % 2 == 1, markers, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (int c = 0; c <= kChromosomeX; ++c) FUZZ_CHECK(markers.chr[c].names.size() == markers.chr[c].positions.size());
  CallsFile calls;
  if (!read_calls_file(calls_file.path(), calls, error)) return 0;
  if (!famexport::check_calls_against_map(calls_file.path(), calls, markers, map.path(), error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (const CallsLine& line : calls.lines) {
    FUZZ_CHECK(line.chr >= 1 && line.chr <= kChromosomeX);
    const famexport::MapChromosome& chr = markers.chr[line.chr];
    FUZZ_CHECK(line.first >= 1 && line.last <= static_cast<int>(chr.names.size()));
    FUZZ_CHECK(chr.names[line.first - 1] == line.first_name && chr.names[line.last - 1] == line.last_name);
    FUZZ_CHECK(chr.positions[line.first - 1] == line.first_pos && chr.positions[line.last - 1] == line.last_pos);
  }
  return 0;
}
