/*
 * Loads what accompanies the calls and checks that the pieces belong together. The file list gives
 * the members and the map gives marker names and positions per chromosome, against which the calls
 * are then compared. Two optional files come last, because they only mark CNVs and members that
 * already exist. A function that fails returns false with the reason in error; an optional file
 * that is absent counts as success and changes nothing.
 */
#include "ExportInputs.h"

#include <sys/stat.h>

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "CallsFileMembers.h"
#include "ChecksFile.h"
#include "ChromosomeX.h"
#include "FileList.h"
#include "MarkerMap.h"
#include "ShownText.h"
#include "TextFile.h"

namespace famexport {

bool read_file_list_samples(const std::string& path, std::vector<Member>& members,
                            std::string& error) {
  members.clear();
  FileList list;
  if (!read_usable_file_list(path, list, error)) return false;
  std::unordered_map<std::string, long> seen;
  for (const FileListRecord& r : list.records) {
    // emplace leaves an existing entry alone, so on a repeated ID the map still holds the line of
    // its first use for the message.
    auto it = seen.emplace(r.sample_id, r.line);
    if (!it.second) {
      error = path + " line " + std::to_string(r.line) + ": sample " + shown_word(r.sample_id) +
              " is named again (first on line " + std::to_string(it.first->second) +
              "); every member needs its own sample ID";
      return false;
    }
    Member m;
    m.sample = r.sample_id;
    members.push_back(std::move(m));
  }
  return true;
}

// Markers are appended to map without clearing it, so it must come in empty. The names are copied
// into strings of their own and outlive the local MarkerMap.
bool read_marker_map(const std::string& path, bool all_names, MapMarkers& map,
                     std::string& error) {
  MarkerMap file;
  MarkerMapOptions options;
  options.all_names = all_names;
  // Without X the loop below would find no markers for it, and check_calls_against_map would
  // refuse calls on X.
  options.with_x = true;
  if (!file.read(path, options)) {
    error = "marker map " + path + " could not be opened";
    return false;
  }
  for (int c = 1; c <= kChromosomeX; ++c) {
    for (const MapMarker& m : file.markers(c)) {
      map.chr[c].names.emplace_back(m.name);
      map.chr[c].positions.push_back(m.position);
    }
  }
  return true;
}

// Stops at the first line that does not fit, so error names one line only.
bool check_calls_against_map(const std::string& calls_path, const CallsFile& calls,
                             const MapMarkers& map, const std::string& map_path,
                             std::string& error) {
  for (const CallsLine& l : calls.lines) {
    const std::string where = calls_path + " line " + std::to_string(l.line);
    // The range is tested before the subscript, since chr comes from the calls file and map.chr
    // has a fixed size.
    if (l.chr < 1 || l.chr > kChromosomeX || map.chr[l.chr].names.empty()) {
      error = where + ": chromosome " + chromosome_label(l.chr) + " has no markers in " + map_path;
      return false;
    }
    const MapChromosome& c = map.chr[l.chr];
    const int count = static_cast<int>(c.names.size());
    for (int end = 0; end < 2; ++end) {
      const int index = end == 0 ? l.first : l.last;
      const std::string& name = end == 0 ? l.first_name : l.last_name;
      const int pos = end == 0 ? l.first_pos : l.last_pos;
      // Marker numbers start at 1: with 500 markers, 500 reads element 499 and 501 is refused.
      // This has to precede the lookups below.
      if (index < 1 || index > count) {
        error = where + ": marker " + std::to_string(index) + " of chromosome " +
                chromosome_label(l.chr) + " is beyond the " + std::to_string(count) +
                " markers of " + map_path + "; were the calls made with another marker map?";
        return false;
      }
      // A number within range proves little, as another map may be just as long; name and position
      // together show that it is the same marker.
      if (c.names[index - 1] != name || c.positions[index - 1] != pos) {
        error = where + ": marker " + std::to_string(index) + " of chromosome " +
                chromosome_label(l.chr) + " is " + shown_word(c.names[index - 1]) + " at " +
                std::to_string(c.positions[index - 1]) + " in " + map_path +
                ", but the line names " + shown_word(name) + " at " + std::to_string(pos) +
                "; were the calls made with another marker map?";
        return false;
      }
    }
  }
  return true;
}

bool apply_checks_file(const std::string& checks_path, std::vector<events::FamilyCnv>& cnvs,
                       std::string& error) {
  struct stat st;
  // A failed stat is taken as no file. Once the file is found, failing to read it is an error.
  if (::stat(checks_path.c_str(), &st) != 0) return true;  // no checks: nothing flagged
  std::vector<CheckedCall> rows;
  if (!read_checks_file(checks_path, rows, error)) return false;
  // Rows are matched to the pieces, not to the joined CNV, because a piece keeps the marker range
  // of its calls line. A CNV joined from 10-20 and 21-30 is flagged by a row for 21-30, but not by
  // one for 10-30. One matching piece flags the whole CNV.
  for (events::FamilyCnv& cnv : cnvs)
    for (const events::Piece& p : cnv.pieces)
      for (const CheckedCall& row : rows)
        if (row.chr == cnv.chr && row.first == p.first && row.last == p.last)
          cnv.signal_contradicts = true;
  return true;
}

// Run after the file list is read, since rows are matched to members by sample ID. The file can
// only set members aside: a row marked as used changes nothing, and members without a row stay as
// they are.
bool apply_members_file(const std::string& members_path, std::vector<Member>& members,
                        std::string& error) {
  struct stat st;
  if (::stat(members_path.c_str(), &st) != 0) return true;  // no members file: all used
  std::vector<MemberUse> rows;
  if (!read_members_file(members_path, rows, error)) return false;
  for (const MemberUse& row : rows) {
    Member* m = nullptr;
    for (Member& candidate : members)
      if (candidate.sample == row.sample) m = &candidate;
    // An unknown sample is reported and skipped, not treated as an error, so the remaining rows
    // still apply.
    if (!m) {
      std::fprintf(stderr, "famexport: %s line %ld: sample %s is not in the file list; row ignored\n",
                   members_path.c_str(), row.line, shown_word(row.sample).c_str());
      continue;
    }
    if (row.used) continue;
    m->used = false;
    m->why_not = row.why_not;
    std::fprintf(stderr,
                 "famexport: %s was not used by trelvo (%s, %s line %ld); its copy numbers are "
                 "written as missing\n",
                 shown_word(m->sample).c_str(), shown_word(row.why_not).c_str(),
                 members_path.c_str(), row.line);
  }
  return true;
}

}  // namespace famexport
