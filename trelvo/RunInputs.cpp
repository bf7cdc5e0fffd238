#include "RunInputs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ChromosomeX.h"
#include "FamilyCaller.h"
#include "GcAdjust.h"
#include "GcModel.h"
#include "OutputFile.h"
#include "ShareMembers.h"

bool CanReadFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fgetc(f);
  const bool readable = !std::ferror(f);
  std::fclose(f);
  return readable;
}

double SecondsSince(std::time_t start) { return std::difftime(std::time(nullptr), start); }

bool OutputIsASignalFile(const FileList& list, const std::string& filelist_path,
                         const std::string& out_path) {
  // Looked at before anything is written; the list's own faults are told
  // when it is placed.
  for (const FileListRecord& record : list.records) {
    if (!same_file(record.path, out_path)) continue;
    std::fprintf(stderr,
                 "\nCNV output file %s is the intensity file %s of intensity list file %s, line %ld; "
                 "it would be overwritten. Choose another -outfile.\n",
                 out_path.c_str(), record.path.c_str(), filelist_path.c_str(), record.line);
    return true;
  }
  return false;
}

int ReadGcModel(const std::string& path, const MarkerMapView& map, Vector<double>& MarkerGc) {
  const Vector<int>& ChrStart = map.ChrStart;
  MarkerGc = Vector<double>();
  // The autosomes' markers only: X's LRR is not adjusted, and the fit (and
  // with it every autosomal value) is the one of a map without X.
  const int autosomal = ChrStart[kChromosomeX];
  MarkerGc.resize(autosomal, std::nan(""));
  // Names are looked up in the map's own table as the file is read: a
  // table of the file's names would cost more than the adjustment itself.
  // A name the map gives twice gets its GC value at the marker that name
  // lookups find (its last record).
  // Models usually list the markers in map order, so the marker after the
  // last one found is tried first, as the sample reader does.
  int next = 0;
  const auto place = [&map, &ChrStart, &MarkerGc, &next, autosomal](std::string_view name, double value) {
    int global = next;
    const int* start = &ChrStart[0];
    int c = static_cast<int>(std::upper_bound(start + 1, start + kChromosomeX + 1, global) - start) - 1;
    if (!(global < autosomal && global < map.NameHeld.size() && map.NameHeld[global] &&
          map.MarkerName[c][global - ChrStart[c]] == name)) {
      if (!map.MarkerGlobal.find(name, global) || global >= autosomal) return;
    }
    MarkerGc[global] = value;
    next = global + 1;
  };
  GcModelCounts counts;
  std::string error;
  if (!read_gc_model_records(path, place, counts, error)) {
    MarkerGc = Vector<double>();
    std::fprintf(stderr, "\nGC model %s\n", error.c_str());
    return 1;
  }
  long found = 0;
  for (int g = 0; g < MarkerGc.size(); ++g) {
    if (std::isnan(MarkerGc[g])) continue;
    if (counts.percentages) MarkerGc[g] /= 100;
    ++found;
  }
  std::fprintf(stderr, "\nGC model %s: %ld records (%s), a GC value for %ld of the %d markers of the map.",
               path.c_str(), counts.records, counts.percentages ? "percentages" : "fractions", found,
               autosomal);
  if (found < kGcFitMarkers) {
    std::fprintf(stderr,
                 "\nGC model %s names %ld markers of the marker map, too few to adjust for; are the "
                 "model and the map of one platform?\n",
                 path.c_str(), found);
    return 1;
  }
  return 0;
}

int CheckParameterFile(const std::string& para_path, CallingParameters& parameters) {
  return FamilyCaller::ReadCallingParameters(para_path, parameters) == 0 ? 0 : 1;
}

int ReadRefineStretches(bool refine, const std::string& refine_path, std::vector<Region>& regions) {
  regions.clear();
  if (!refine) return 0;
  std::string error;
  if (read_regions_bed(refine_path, regions, error)) return 0;
  std::fprintf(stderr, "\n-refine: %s\n", error.c_str());
  return 1;
}

namespace {

std::string joined_ids(const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) text += (text.empty() ? "" : ", ") + id;
  return text.empty() ? "(none)" : text;
}

}  // namespace

// The share list's label pairs are read by position: a file list in another
// member order than velmora's gives each member another's haplotypes. The
// order velmora wrote beside the share list, if any, must be the file list's.
int CheckMemberOrder(const std::string& share_path, const std::string& filelist_path,
                     const std::vector<FileListRecord>& records) {
  const std::string path = share_members_path(share_path);
  std::vector<std::string> made_for;
  std::string error;
  const ShareMembersStatus status = read_share_members(path, made_for, error);
  if (status == ShareMembersStatus::Absent) return 0;
  if (status == ShareMembersStatus::Malformed) {
    std::fprintf(stderr, "\n%s; no CNV is called.\n", error.c_str());
    return 1;
  }
  std::vector<std::string> listed;
  for (const FileListRecord& r : records) listed.push_back(r.sample_id);
  const std::string difference = share_members_difference(made_for, listed);
  if (difference.empty()) return 0;
  std::fprintf(stderr,
               "\nShare list %s was made for the members %s in this order (%s), but file list %s "
               "gives %s: %s. The share list's label pairs would go to other members; no CNV is "
               "called. Run velmora with this file list, or give the members in the share list's "
               "order.\n",
               share_path.c_str(), joined_ids(made_for).c_str(), path.c_str(), filelist_path.c_str(),
               joined_ids(listed).c_str(), difference.c_str());
  return 1;
}

int PlaceFileList(const std::string& filelist_path, FileListStatus status, FileList& list,
                  const std::string& share_path, const SubjectRange& range, const ShareIndex& share,
                  std::vector<FileListRecord>& records) {
  if (status == FileListStatus::Unreadable) {
    std::fprintf(stderr, "Intensity list file  %s  could not be opened\n", filelist_path.c_str());
    return 1;
  }
  for (const std::string& message : list.messages) std::fprintf(stderr, "%s\n", message.c_str());
  if (status == FileListStatus::Malformed) return 1;
  records = std::move(list.records);
  if (CheckMemberOrder(share_path, filelist_path, records) != 0) return 1;

  // Records before the subject range are counted (they keep their columns)
  // but not loaded; records after it are not counted.
  int counted = 0;
  for (size_t r = 0; r < records.size(); ++r)
    if (counted + 1 < range.first || counted + 1 <= range.last) ++counted;
  if (counted > share.members) {
    std::fprintf(stderr,
                 "\nIntensity list file  %s  names %d family members to place, but share file  %s  "
                 "has label pairs for only %d; both must list the same members.\n",
                 filelist_path.c_str(), counted, share.path.c_str(), share.members);
    return 1;
  }
  return 0;
}
