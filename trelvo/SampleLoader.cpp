// Reader of one sample's signal file: B Allele Frequency and Log R Ratio per
// marker, placed at the markers' global indices. The layouts (three fields,
// or named columns) are told apart and read in formats/SignalFile.
//
// The file is read whole and walked once, with the words taken as views into
// the buffer; names are found through the map's name table, so nothing is
// allocated per record.
#include <cstdio>
#include <string>
#include <string_view>

#include "ChromosomeX.h"
#include "MarkerMap.h"
#include "SampleLoader.h"
#include "SignalFile.h"

namespace {

// Names of a sample without any marker of the map that its message shows.
const int kShownNames = 3;

}  // namespace

int SampleLoader::readINTFileAllChr(const std::string& path, const std::string& sample_id) {
  MarkerMapView& map = map_;
  if (map.ChrMarkerNum.size() < 24) map.ChrMarkerNum.resize(24, 0);  // no map read: no markers
  if (map.NameHeld.size() < 1) map.NameHeld.resize(1, 0);
  map.SetChrStart();
  SamplePositions positions;
  const int result = ReadSample(path, sample_id, LRR, BAF, CNProbe, stderr, positions);
  if (result == kSampleRead) WarnOfOtherBuild(path, positions, stderr);
  return result;
}

void SampleLoader::WarnOfOtherBuild(const std::string& path, const SamplePositions& positions, std::FILE* log) {
  // Positions of another genome build differ for nearly every marker; a few
  // differences are mere updates of single markers.
  if (BuildWarned || positions.compared == 0 || 2 * positions.differing <= positions.compared) return;
  BuildWarned = true;
  std::fprintf(log,
               "\nWarning: intensity file %s gives positions that differ from the marker map's "
               "for %ld of %ld markers; the file and the map may come from different genome builds.",
               path.c_str(), positions.differing, positions.compared);
}

namespace {

// The sample's records placed at their markers' global indices: the
// marker after the last one found is tried first (files usually list the
// markers in map order), and only when its name differs is the name table
// asked; either way the answer is the table's. Returns the number of records
// that named a marker; records counts them all and first_names holds the
// first few names.
long place_records(SignalFile& file, const MarkerMapView& map, Vector<double>& LRR, Vector<double>& BAF,
                   Vector<int>& CNProbe, SamplePositions& positions, long& records,
                   std::string& first_names) {
  const Vector<int>& ChrStart = map.ChrStart;
  int next_chromosome = 1;
  int next_index = 0;
  long found = 0;
  SignalRecord record;
  while (file.next(record)) {
    const std::string_view name = record.name;
    if (++records <= kShownNames) first_names += (records > 1 ? ", " : "") + std::string(name);
    if (!map.AllNames && !is_used_probe_name(name)) continue;
    int index = 0;
    int chromosome = 0;
    while (next_chromosome <= kChromosomeX && next_index >= map.ChrMarkerNum[next_chromosome]) {
      ++next_chromosome;
      next_index = 0;
    }
    if (next_chromosome <= kChromosomeX && map.NameHeld[ChrStart[next_chromosome] + next_index] &&
        map.MarkerName[next_chromosome][next_index] == name) {
      chromosome = next_chromosome;
      index = next_index;
    } else {
      chromosome = map.FindMarker(name.data(), name.size(), index);
      if (chromosome == 0) continue;
    }
    next_chromosome = chromosome;
    next_index = index + 1;
    ++found;
    if (record.has_position) {
      ++positions.compared;
      if (record.position != map.MarkerPos[chromosome][index]) ++positions.differing;
    }

    const int g = ChrStart[chromosome] + index;
    LRR[g] = record.lrr;
    BAF[g] = record.baf;
    if (is_copy_number_probe(name, map.MarkerPfb[chromosome][index], map.AllNames)) CNProbe[g] = 1;
  }
  return found;
}

// The reader's notes on the file, in the log. A file of one sample that
// names another sample than the file list is most often one of two members'
// files swapped, which would put one member's CNVs on the other: false, after
// its message, when it is refused.
bool tell_file_notes(const SignalFile& file, const std::string& path, const std::string& sample_id,
                     bool accept_other_ids, std::FILE* log) {
  if (!file.other_sample().empty()) {
    if (!accept_other_ids) {
      std::fprintf(log,
                   "\nIntensity file %s: it holds the signal of sample %s (its %s), not of %s, the "
                   "sample ID the file list gives; a swapped file or a wrong ID (-acceptids reads it "
                   "as %s's).",
                   path.c_str(), file.other_sample().c_str(),
                   file.notes().empty() ? "column titles name it" : "Sample ID column names it",
                   sample_id.c_str(), sample_id.c_str());
      return false;
    }
    std::fprintf(log,
                 "\nWarning: intensity file %s holds the signal of sample %s, not of %s as the file "
                 "list says; read as %s's (-acceptids).",
                 path.c_str(), file.other_sample().c_str(), sample_id.c_str(), sample_id.c_str());
  } else if (!file.notes().empty()) {
    std::fprintf(log, "\nIntensity file %s: %s.", path.c_str(), file.notes().c_str());
  }
  return true;
}

}  // namespace

int SampleLoader::ReadSample(const std::string& path, const std::string& sample_id, Vector<double>& LRR,
                             Vector<double>& BAF, Vector<int>& CNProbe, std::FILE* log,
                             SamplePositions& positions) const {
  const int total = map_.ChrStart[24];
  positions = SamplePositions();

  SignalFile file;
  if (!file.open(path, sample_id)) {
    if (!file.error().empty()) {
      std::fprintf(log, "\nIntensity file %s: %s.", path.c_str(), file.error().c_str());
      return kSampleRefused;
    }
    std::fprintf(log, "Intensity file %s could not be opened\n", path.c_str());
    return kSampleUnreadable;
  }

  // Every sample starts with all markers missing.
  if (LRR.size() != total) LRR.resize(total, -1000.0);
  else LRR.set(-1000.0);
  if (BAF.size() != total) BAF.resize(total, 0.0);
  else BAF.set(0.0);
  if (CNProbe.size() < total) CNProbe.resize(total, 0);

  if (!tell_file_notes(file, path, sample_id, AcceptOtherIds, log)) return kSampleRefused;
  if (!file.missing_columns().empty()) {
    std::fprintf(log,
                 "\nIntensity file %s: its title line names no %s column (the columns are found by "
                 "their titles: Name or SNP Name, Log R Ratio or LRR, B Allele Freq or BAF); the "
                 "sample has no data.",
                 path.c_str(), file.missing_columns().c_str());
    return kSampleColumnsMissing;
  }

  long records = 0;
  std::string first_names;
  const long found = place_records(file, map_, LRR, BAF, CNProbe, positions, records, first_names);
  if (found == 0) {
    std::fprintf(log,
                 "\nIntensity file %s: none of its %ld records names a marker of the marker map "
                 "(the first names: %s). Likely causes: column titles that are not found (Name, "
                 "Log R Ratio, B Allele Freq), marker names other than rs... and cn... (-allnames "
                 "uses them), or a marker map of another platform (-pfb). The sample has no data.",
                 path.c_str(), records, first_names.empty() ? "none" : first_names.c_str());
    return kSampleNoMarker;
  }
  return kSampleRead;
}
