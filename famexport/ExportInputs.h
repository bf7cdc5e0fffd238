// What famexport reads besides the calls: the sample names of the file list,
// the marker map (to check that the calls were made on it and to list the
// chromosomes), and the members file beside the calls.
#ifndef FAMEXPORT_EXPORTINPUTS_H
#define FAMEXPORT_EXPORTINPUTS_H

#include <string>
#include <vector>

#include "FamilyCnv.h"

#include "CallsFile.h"

namespace famexport {

struct Member {
  std::string sample;
  bool used = true;      // false: trelvo had no usable data for it
  std::string why_not;
};

// Sample IDs of the file list, in order (the second word of each record).
// False with a message naming file and line for a record without an ID or
// an ID named twice.
bool read_file_list_samples(const std::string& path, std::vector<Member>& members,
                            std::string& error);

// Markers of the map by chromosome (1..22, X as 23), as trelvo numbers them.
struct MapChromosome {
  std::vector<std::string> names;
  std::vector<int> positions;
};
struct MapMarkers {
  MapChromosome chr[24];
};
bool read_marker_map(const std::string& path, bool all_names, MapMarkers& map,
                     std::string& error);

// Every line's first and last marker must be in the map with the name and
// position the line gives; otherwise the calls were made on another map.
bool check_calls_against_map(const std::string& calls_path, const CallsFile& calls,
                             const MapMarkers& map, const std::string& map_path,
                             std::string& error);

// Applies members_path (when it exists) to members: members it marks as not
// used get used = false. Notes on stderr for every member set aside and for
// rows naming no file-list sample.
// Marks the CNVs with a piece that checks_path (when it exists) names as
// contradicted by a member's own signal.
bool apply_checks_file(const std::string& checks_path, std::vector<events::FamilyCnv>& cnvs,
                       std::string& error);

bool apply_members_file(const std::string& members_path, std::vector<Member>& members,
                        std::string& error);

}  // namespace famexport

#endif
