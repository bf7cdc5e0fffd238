// The family calling driver: runs orvane on the share list, reads the share
// index file and the marker map, loads, normalises and checks every family
// member of the file list into the per-chromosome family matrices, writes the
// raw family matrices and hands each chromosome with share rows to the
// calling step.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FamilyModel.h"
#include "FileList.h"
#include "GcAdjust.h"
#include "GcModel.h"
#include "Intensity.h"
#include "MatrixFile.h"
#include "OrderedTasks.h"
#include "OutputFile.h"
#include "ParameterFile.h"
#include "Process.h"
#include "SampleQuality.h"
#include "ShareMembers.h"
#include "ShareRefine.h"
#include "ShareRelabel.h"
#include "ShareRows.h"
#include "ToolRunner.h"
#include "Trelvo_Settings.h"

namespace {

double seconds_since(std::time_t start) { return std::difftime(std::time(nullptr), start); }

// A figure as the members file gives it: "." when not measured.
std::string figure_text(double value) {
  if (std::isnan(value)) return ".";
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// True when the file opens and its first byte can be read (a folder opens
// but cannot be read).
bool can_open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fgetc(f);
  const bool readable = !std::ferror(f);
  std::fclose(f);
  return readable;
}

std::string share_index_path(const TrelvoSettings& s) { return s.share_path + ".SHTemp"; }

// The first record of the subject range, one-based.
int first_subject(const TrelvoSettings& s) { return s.StartSubject < 1 ? 1 : s.StartSubject; }

bool chromosome_in_run(const TrelvoSettings& s, int c) { return s.chromosome == 0 || s.chromosome == c; }

}  // namespace

int Intensity::RunShareConversion(const TrelvoSettings& s,
                                  const std::function<void()>& while_converting) {
  const std::string& map_path = s.map_path;
  const std::string& share_path = s.share_path;
  const std::string index_path = share_index_path(s);
  // A share index file of an earlier run must never stand in for this one.
  if (std::remove(index_path.c_str()) != 0 && errno != ENOENT) {
    std::fprintf(stderr, "\nShare file  %s  from an earlier run could not be removed: %s\n",
                 index_path.c_str(), std::strerror(errno));
    return 1;
  }
  std::string looked_at;
  const std::string tool = find_share_tool(&looked_at);
  if (tool.empty()) {
    std::fprintf(stderr, "\nThe share-conversion tool orvane was not found (looked for %s).\n",
                 looked_at.c_str());
    return 1;
  }
  std::vector<std::string> args = {"-map", map_path, "-sha", share_path, "-out", index_path};
  if (s.ALL_NAMES) args.push_back("-allnames");
  std::fprintf(stderr, "\n %s", tool.c_str());
  for (const std::string& a : args) std::fprintf(stderr, " %s", a.c_str());
  std::fprintf(stderr, "\n");
  std::fflush(stderr);

  process::Command command;
  command.program = tool;
  command.args = args;
  pid_t pid = 0;
  process::Ending ending;
  if (process::start(command, &pid, &ending.problem)) {
    while_converting();
    ending = process::wait(pid);
  }
  if (!ending.exited()) {
    std::fprintf(stderr, "\nThe share-conversion tool %s %s.\n", tool.c_str(), ending.problem.c_str());
    return 1;
  }
  const int status = ending.status;
  if (status != 0) {
    std::fprintf(stderr, "\nThe share-conversion tool %s ended with status %d; share list %s was not converted.\n",
                 tool.c_str(), status, share_path.c_str());
    return 1;
  }
  return 0;
}

int Intensity::ReadShareIndex(const TrelvoSettings& s) {
  const std::string index_path = share_index_path(s);
  if (!can_open(index_path)) {
    std::fprintf(stderr, "Share file  %s  could not be opened\n", index_path.c_str());
    return 1;
  }
  if (read_without_dim(ShareIndex, index_path) != 0) return 1;
  const int width = ShareIndex.num_cols();
  const int members = width / 2 - 1;
  if (width < 5 || width % 2 == 0) {
    std::fprintf(stderr,
                 "\nShare file  %s  has %d columns; it needs the chromosome, the first and last "
                 "marker and two labels per member (5, 7, 9, ... columns).\n",
                 index_path.c_str(), width);
    return 1;
  }
  // The model places a father, a mother and up to kMaxChildren children; a
  // share file of another shape could only have every row skipped, so the
  // run stops before any sample is loaded.
  if (members < 2 || members - 2 > kMaxChildren) {
    std::fprintf(stderr,
                 "\nShare file  %s  has label pairs for %d member(s); a family here is a father, "
                 "a mother and at most %d children.\n",
                 index_path.c_str(), members, kMaxChildren);
    return 1;
  }
  // Overlapping rows would have every CNV inside them called twice.
  std::vector<ShareSpan> spans;
  for (int r = 0; r < ShareIndex.num_rows(); ++r)
    spans.push_back({ShareIndex[r][0], ShareIndex[r][1], ShareIndex[r][2], r + 1L});
  const std::vector<std::string> overlaps = overlapping_share_rows(spans);
  for (const std::string& overlap : overlaps)
    std::fprintf(stderr, "\nShare file  %s: %s; every stretch of a chromosome must be given once.\n",
                 index_path.c_str(), overlap.c_str());
  if (!overlaps.empty()) return 1;
  ShareMembers = members;
  return 0;
}


int Intensity::ReadMarkerMap(const TrelvoSettings& s) {
  InitialIntensity();
  AllNames = s.ALL_NAMES;
  AcceptOtherIds = s.ACCEPT_IDS;
  MapThreads = thread_count(s.threads);
  return readMAPFile(s.map_path) != 0 ? 1 : 0;
}

int Intensity::ReadGcModel(const TrelvoSettings& s) {
  MarkerGc = Vector<double>();
  if (!s.GC_MODEL) return 0;
  SetChrStart();
  MarkerGc.resize(ChrStart[23], std::nan(""));
  // Names are looked up in the map's own table as the file is read: a
  // table of the file's names would cost more than the adjustment itself.
  // A name the map gives twice gets its GC value at the marker that name
  // lookups find (its last record).
  // Models usually list the markers in map order, so the marker after the
  // last one found is tried first, as the sample reader does.
  int next = 0;
  const auto place = [this, &next](std::string_view name, double value) {
    int global = next;
    const int* start = &ChrStart[0];
    int c = static_cast<int>(std::upper_bound(start + 1, start + 24, global) - start) - 1;
    if (!(global < ChrStart[23] && global < NameHeld.size() && NameHeld[global] && MarkerName[c][global - ChrStart[c]] == name)) {
      if (!MarkerGlobal.find(name, global)) return;
    }
    MarkerGc[global] = value;
    next = global + 1;
  };
  GcModelCounts counts;
  std::string error;
  if (!read_gc_model_records(s.gc_model_path, place, counts, error)) {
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
               s.gc_model_path.c_str(), counts.records, counts.percentages ? "percentages" : "fractions",
               found, ChrStart[23]);
  if (found < kGcFitMarkers) {
    std::fprintf(stderr,
                 "\nGC model %s names %ld markers of the marker map, too few to adjust for; are the "
                 "model and the map of one platform?\n",
                 s.gc_model_path.c_str(), found);
    return 1;
  }
  return 0;
}

void Intensity::SizeFamilyMatrices(int threads) {
  // Rows whose markers or labels lie outside the design are reported and
  // skipped by the calling step, and make the run end with status 1.
  run_in_order(
      44, threads,
      [&](int i, int) {
        const int c = i / 2 + 1;
        (i % 2 == 0 ? FamilyLRR[c] : FamilyBAF[c]).resize(ChrMarkerNum[c], ShareMembers, -1000.0);
      },
      [](int) { return true; });
}

int Intensity::CheckShareRowsFit(const TrelvoSettings& s) {
  std::string chromosomes;
  for (int r = 0; r < ShareIndex.num_rows(); ++r) {
    const int c = ShareIndex[r][0];
    if (c >= 1 && c <= 22 && chromosome_in_run(s, c) && ChrMarkerNum[c] > 0) return 0;
    const std::string name = std::to_string(c);
    if ((" " + chromosomes + ",").find(" " + name + ",") == std::string::npos)
      chromosomes += (chromosomes.empty() ? "" : ", ") + name;
  }
  std::fprintf(stderr,
               "\nNo share row fits this run, so no CNV can be called: share file  %s  has rows for "
               "chromosome(s) %s, ",
               share_index_path(s).c_str(), chromosomes.empty() ? "(none)" : chromosomes.c_str());
  if (s.chromosome != 0)
    std::fprintf(stderr, "but the run calls chromosome %d (-chrid).\n", s.chromosome);
  else
    std::fprintf(stderr, "none of which has markers in MAP file %s.\n", s.map_path.c_str());
  return 1;
}

int Intensity::CheckParameterFile(const TrelvoSettings& s) {
  return ReadCallingParameters(s.para_path, RunParameters) == 0 ? 0 : 1;
}

int Intensity::ReadRefineStretches(const TrelvoSettings& s) {
  RefineRegions.clear();
  if (!s.REFINE) return 0;
  std::string error;
  if (read_regions_bed(s.refine_path, RefineRegions, error)) return 0;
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
int Intensity::CheckMemberOrder(const TrelvoSettings& s) const {
  const std::string path = share_members_path(s.share_path);
  std::vector<std::string> made_for;
  std::string error;
  const ShareMembersStatus status = read_share_members(path, made_for, error);
  if (status == ShareMembersStatus::Absent) return 0;
  if (status == ShareMembersStatus::Malformed) {
    std::fprintf(stderr, "\n%s; no CNV is called.\n", error.c_str());
    return 1;
  }
  std::vector<std::string> listed;
  for (const FileListRecord& r : FileListRecords) listed.push_back(r.sample_id);
  const std::string difference = share_members_difference(made_for, listed);
  if (difference.empty()) return 0;
  std::fprintf(stderr,
               "\nShare list %s was made for the members %s in this order (%s), but file list %s "
               "gives %s: %s. The share list's label pairs would go to other members; no CNV is "
               "called. Run velmora with this file list, or give the members in the share list's "
               "order.\n",
               s.share_path.c_str(), joined_ids(made_for).c_str(), path.c_str(), s.filelist_path.c_str(),
               joined_ids(listed).c_str(), difference.c_str());
  return 1;
}

int Intensity::PlaceFileList(const TrelvoSettings& s, FileListStatus status, FileList& list) {
  if (status == FileListStatus::Unreadable) {
    std::fprintf(stderr, "Intensity list file  %s  could not be opened\n", s.filelist_path.c_str());
    return 1;
  }
  for (const std::string& message : list.messages) std::fprintf(stderr, "%s\n", message.c_str());
  if (status == FileListStatus::Malformed) return 1;
  FileListRecords = std::move(list.records);
  if (CheckMemberOrder(s) != 0) return 1;

  // Records before the subject range are counted (they keep their columns)
  // but not loaded; records after it are not counted.
  const int start = first_subject(s);
  int counted = 0;
  for (size_t r = 0; r < FileListRecords.size(); ++r)
    if (counted + 1 < start || counted + 1 <= s.EndSubject) ++counted;
  if (counted > ShareMembers) {
    std::fprintf(stderr,
                 "\nIntensity list file  %s  names %d family members to place, but share file  %s  "
                 "has label pairs for only %d; both must list the same members.\n",
                 s.filelist_path.c_str(), counted, share_index_path(s).c_str(), ShareMembers);
    return 1;
  }
  return 0;
}

namespace {

// One member of the file list as it is loaded: its column, its messages and
// its normalised values until they are placed.
struct MemberLoad {
  int column = 0;
  const FileListRecord* record = nullptr;
  std::unique_ptr<MessageBuffer> log;
  Vector<double> lrr, baf;
  Vector<int> cn_probe;
  bool loaded = false;
  const char* status = "outside_range";  // "used", or why not
  double spread = std::nan("");          // SNP-probe spread, when normalised
  bool measured = false;                 // read, so quality holds its figures
  SampleQuality quality;
  const char* set_aside_by = ".";        // the figure that failed the quality gate
  SamplePositions positions;
  bool refused = false;  // its file cannot be taken: the run stops
};

// True when every marker flagged in `earlier` is flagged in `flags` too.
bool flags_cover(const Vector<int>& flags, const Vector<int>& earlier) {
  for (int g = 0; g < earlier.size(); ++g)
    if (earlier[g] != 0 && (g >= flags.size() || flags[g] == 0)) return false;
  return true;
}

// A member whose quality figure is this or more is set aside.
constexpr double kBadQuality = 0.35;

// Reads, normalises and checks one member, its messages kept in its buffer.
// The copy-number probe flags start from `earlier` (none when null): the
// sample reader only ever adds flags, so in a sequential run each member
// starts from the flags of all members read before it.
//
// The quality gate is the SNP probes' LRR noise from neighbouring probes:
// the spread over all SNP probes also counts the member's CNVs, so a child
// with large de novo CNVs would be set aside for the very CNVs it is called
// for. -spreadgate judges by that spread instead.
//
// With a GC model, the LRR is adjusted for the GC content after the figures
// are measured and before the normalisation, and the waviness is measured
// again on the adjusted values.
void load_member(const Intensity& in, MemberLoad& m, const Vector<int>* earlier, bool spread_gate) {
  m.log.reset(new MessageBuffer);
  m.cn_probe = earlier ? *earlier : Vector<int>();
  std::FILE* log = m.log->file();
  const std::time_t sample_start = std::time(nullptr);
  const std::string& path = m.record->path;
  std::fprintf(log, "\nReading File:... %d ... %s", m.column + 1, path.c_str());
  m.loaded = true;
  m.status = "used";
  m.spread = std::nan("");
  m.measured = false;
  m.quality = SampleQuality();
  m.set_aside_by = ".";
  int read = kSampleRead;
  if (!can_open(path)) {
    std::fprintf(log, "\t\t intensity data missing.");
    m.loaded = false;
    m.status = "missing_file";
  } else if ((read = in.ReadSample(path, m.record->sample_id, m.lrr, m.baf, m.cn_probe, log, m.positions)) !=
             kSampleRead) {
    // Opened a moment ago but not readable now (or a folder), or without
    // any usable record: the reader has said so, and the previous sample
    // must not stand in for it.
    m.loaded = false;
    m.refused = read == kSampleRefused;
    m.status = read == kSampleColumnsMissing ? "missing_columns"
               : read == kSampleNoMarker     ? "no_marker_found"
                                             : "missing_file";
  } else {
    m.measured = true;
    m.quality = in.MeasureSample(m.lrr, m.baf, m.cn_probe);
    if (in.MarkerGc.size() > 0) {
      const GcAdjustment gc = adjust_for_gc(m.lrr, in.MarkerGc);
      if (gc.fitted) {
        m.quality.gcwf = gc.correlation < 0 ? -m.quality.wf : m.quality.wf;
        m.quality.wf_adjusted = waviness_factor(m.lrr, in.ChrStart, in.MarkerPos);
        std::fprintf(log, "\nGC adjustment: %ld markers, correlation %.3f, WF %s to %s.", gc.adjusted,
                     gc.correlation, figure_text(m.quality.wf).c_str(),
                     figure_text(m.quality.wf_adjusted).c_str());
      } else {
        std::fprintf(log, "\nGC adjustment: too few measured markers with a GC value; LRR left as read.");
      }
    }
    Vector<double> figures = in.NormaliseSample(m.lrr, m.cn_probe, log);
    m.spread = figures[2];
    // A figure that is not a number says nothing good about the sample.
    const double gate = spread_gate ? m.spread : m.quality.snp_lrr_dlrs;
    if (!(gate < kBadQuality)) {
      std::fprintf(log, " Data quality is bad.\n This sample is ignored.");
      m.loaded = false;
      m.status = "bad_quality";
      m.set_aside_by = spread_gate ? "snp_lrr_spread" : "snp_lrr_dlrs";
    } else if (!spread_gate && !(m.spread < kBadQuality)) {
      // Kept although its spread over all SNP probes is past the gate: its
      // CNVs raise that spread, and scaling by it would shrink them with the
      // noise. Its SNP probes are scaled by the noise figure instead. (A
      // member whose spread is below the gate keeps the scale it always had.)
      const double rescale = m.spread / m.quality.snp_lrr_dlrs;
      for (int l = 0; l < m.lrr.size(); ++l)
        if (m.cn_probe[l] == 0) m.lrr[l] *= rescale;
    }
  }
  std::fprintf(log, "\t...Done. Time: %gs.\n", seconds_since(sample_start));
}

}  // namespace

int Intensity::LoadMembers(const TrelvoSettings& s) {
  const int start = first_subject(s);
  std::vector<MemberLoad> members;
  int k = 0;
  for (const FileListRecord& record : FileListRecords) {
    if (k + 1 < start) {
      ++k;
      continue;
    }
    if (k + 1 > s.EndSubject) continue;
    MemberLoad m;
    m.column = k;
    m.record = &record;
    members.push_back(std::move(m));
    ++k;
  }
  LoadedMembers = k;
  SetChrStart();
  MemberStatus.assign(FileListRecords.size(), "outside_range");
  MemberSpread.assign(FileListRecords.size(), std::nan(""));
  MemberQuality.assign(FileListRecords.size(), SampleQuality());
  MemberSetAsideBy.assign(FileListRecords.size(), ".");
  MemberMeasured.assign(FileListRecords.size(), 0);
  int used = 0;
  long refused_line = 0;  // file list line of the first member refused

  // Members are read side by side and placed in file-list order. CNProbe
  // holds the flags of the members placed so far; a member whose own flags
  // lack one of them is read again from those flags, as a sequential run
  // would have read it (members of one platform flag the same probes).
  run_in_order(
      static_cast<int>(members.size()), thread_count(s.threads),
      [&](int i, int) { load_member(*this, members[static_cast<size_t>(i)], nullptr, s.SPREAD_GATE); },
      [&](int i) {
        MemberLoad& m = members[static_cast<size_t>(i)];
        if (!flags_cover(m.cn_probe, CNProbe)) load_member(*this, m, &CNProbe, s.SPREAD_GATE);
        const std::string text = m.log->text();
        std::fputs(text.c_str(), stderr);
        WarnOfOtherBuild(m.record->path, m.positions, stderr);
        MemberStatus[static_cast<size_t>(m.column)] = m.status;
        MemberSpread[static_cast<size_t>(m.column)] = m.spread;
        MemberQuality[static_cast<size_t>(m.column)] = m.quality;
        MemberSetAsideBy[static_cast<size_t>(m.column)] = m.set_aside_by;
        MemberMeasured[static_cast<size_t>(m.column)] = m.measured;
        if (m.refused && refused_line == 0) refused_line = m.record->line;
        if (m.loaded) {
          ++used;
          for (int c = 1; c <= 22; ++c) {
            if (!chromosome_in_run(s, c)) continue;
            Matrix<double>& lrr = FamilyLRR[c];
            Matrix<double>& baf = FamilyBAF[c];
            for (int g = ChrStart[c]; g < ChrStart[c + 1]; ++g) {
              lrr[g - ChrStart[c]][m.column] = m.lrr[g];
              baf[g - ChrStart[c]][m.column] = m.baf[g];
            }
          }
        }
        CNProbe.swap(m.cn_probe);
        m = MemberLoad();
        return true;
      });
  if (refused_line != 0) {
    std::fprintf(stderr,
                 "\nThe signal file of file list %s line %ld cannot be read as the file list says (see "
                 "above); no CNV is called.\n",
                 s.filelist_path.c_str(), refused_line);
    return 1;
  }
  if (used == 0) {
    std::fprintf(stderr,
                 "\nNo member of the family has usable data (see the messages above), so no CNV can "
                 "be called.\n");
    return 1;
  }
  return 0;
}


void Intensity::CountMemberCalls(const std::string& lines) {
  const size_t members = static_cast<size_t>(ShareMembers);
  if (MemberCalls.size() != members) {
    MemberCalls.assign(members, 0);
    MemberLastCall.assign(members, MemberCallEnd());
  }
  // Tab-separated: 9 fields of place and names, the labels, the four founder
  // states, a de novo digit per child, then a copy number per member.
  const size_t copy_numbers_at = 14 + (members - 2);
  std::vector<std::string_view> fields;
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    const std::string_view line(lines.data() + at, end - at);
    at = end + 1;
    fields.clear();
    for (size_t f = 0; f <= line.size();) {
      size_t tab = line.find('\t', f);
      if (tab == std::string_view::npos) tab = line.size();
      fields.push_back(line.substr(f, tab - f));
      f = tab + 1;
    }
    if (fields.size() < copy_numbers_at + members) continue;
    const int chromosome = std::atoi(std::string(fields[0]).c_str());
    const int first = std::atoi(std::string(fields[1]).c_str());
    const int last = std::atoi(std::string(fields[2]).c_str());
    for (size_t k = 0; k < members; ++k) {
      const int cn = std::atoi(std::string(fields[copy_numbers_at + k]).c_str());
      if (cn == 2) continue;
      MemberCallEnd& previous = MemberLastCall[k];
      // A piece that goes on where the member's last call ended, with its
      // copy number, is part of that call (a CNV across share stretches).
      if (!(previous.chromosome == chromosome && previous.last + 1 == first &&
            previous.copy_number == cn))
        ++MemberCalls[k];
      previous = {chromosome, last, cn};
    }
  }
}

int Intensity::WriteMembers(const TrelvoSettings& s, bool calls_counted) {
  const std::string path = s.out_path + ".members.tsv";
  // The first three columns are those of earlier versions, in place.
  std::string text =
      "sample\tstatus\tsnp_lrr_spread\tsnp_lrr_dlrs\tset_aside_by\tlrr_mean\tlrr_sd\tbaf_mean\t"
      "baf_sd\tbaf_drift\twf\tgcwf\tcalls\tqc";
  // With a GC model, the waviness after the adjustment follows the columns
  // of a run without one.
  text += s.GC_MODEL ? "\twf_adjusted\n" : "\n";
  QualityLimits limits;
  limits.lrr_sd = s.max_lrr_sd;
  limits.baf_drift = s.max_baf_drift;
  limits.wf = s.max_wf;
  for (size_t r = 0; r < FileListRecords.size(); ++r) {
    const SampleQuality& q = MemberQuality[r];
    const bool measured = MemberMeasured[r] != 0;
    std::string calls = ".";
    if (calls_counted && r < static_cast<size_t>(ShareMembers))
      calls = std::to_string(r < MemberCalls.size() ? MemberCalls[r] : 0);
    text += FileListRecords[r].sample_id + "\t" + MemberStatus[r] + "\t" + figure_text(MemberSpread[r]) +
            "\t" + figure_text(q.snp_lrr_dlrs) + "\t" + MemberSetAsideBy[r] + "\t" +
            figure_text(q.lrr_mean) + "\t" + figure_text(q.lrr_sd) + "\t" + figure_text(q.baf_mean) +
            "\t" + figure_text(q.baf_sd) + "\t" + figure_text(q.baf_drift) + "\t" +
            figure_text(q.wf) + "\t" + figure_text(q.gcwf) + "\t" + calls + "\t" +
            (measured ? quality_outside(q, limits) : std::string("."));
    text += s.GC_MODEL ? "\t" + figure_text(q.wf_adjusted) + "\n" : "\n";
  }
  // famexport reads it to mark members without data: it appears whole or not
  // at all.
  std::string problem;
  if (!write_output_file(path, text, problem)) {
    std::fprintf(stderr, "\nMembers file %s could not be written.\n", path.c_str());
    return 1;
  }
  return 0;
}


int Intensity::StartOutput(const std::string& out_path) {
  // The output file holds this run's calls only: it is emptied before any
  // chromosome is called, even when none ends up being called, so an
  // earlier run's lines can never pass for this run's results.
  if (OutputStarted) return 0;
  std::FILE* out = std::fopen(out_path.c_str(), "w");
  if (!out || std::fclose(out) != 0 || !CallsOutput.open(out_path)) return 1;
  CallsWritePath = CallsOutput.write_path();
  OutputStarted = true;
  return 0;
}

int Intensity::FinishOutput(const std::string& out_path) {
  CallsWritePath.clear();
  if (!CallsOutput.is_open() || CallsOutput.commit()) return 0;
  std::fprintf(stderr, "\nCNV output file %s could not be written: %s.\n", out_path.c_str(),
               CallsOutput.problem().c_str());
  return 1;
}

int Intensity::WriteRawMatrices(const TrelvoSettings& s, int c, std::FILE* log) const {
  const int markers = FamilyLRR[c].num_rows();
  // Named from the file list's own name, so that a list given with a folder
  // (lists/fam1.txt) still puts them in the working directory.
  const std::string tail = base_name(s.filelist_path) + ".Chr." + std::to_string(c) + ".txt";
  const std::string lrr_file = "Family_LRR.Raw." + tail;
  const std::string baf_file = "Family_BAF.Raw." + tail;
  int result = 0;
  for (const auto& [matrix, file] : {std::make_pair(&FamilyLRR[c], &lrr_file),
                                     std::make_pair(&FamilyBAF[c], &baf_file)}) {
    // All columns are kept (and written without a copy) unless the subject
    // range ends early.
    const int status = LoadedMembers == matrix->num_cols()
                           ? save_no_dim(*matrix, *file)
                           : save_no_dim(SubMatrix(*matrix, 0, markers - 1, 0, LoadedMembers - 1), *file);
    if (status != 0) {
      std::fprintf(log, "\nRaw family matrix file %s could not be written.\n", file->c_str());
      result = 1;
    }
  }
  return result;
}

namespace {

// The work of the calling step, in the order a sequential run does it: per
// chromosome with share rows its raw matrices, then its share rows in runs
// of consecutive rows.
struct CallingTask {
  int chromosome_slot = 0;  // index into the run's chromosomes
  bool raw = false;         // the raw matrices, or share rows first..end-1
  int first = 0, end = 0;
  std::unique_ptr<MessageBuffer> log;
  std::string lines;
  int result = 0;
};

struct CalledChromosome {
  int chromosome = 0;
  Matrix<int> rows;  // file form, without the chromosome column
  int markers = 0;
  std::FILE* out = nullptr;
  std::string lines;
  // With -relabel: first markers (zero-based) of the calls left out.
  std::vector<int> unpaid_starts;
};

}  // namespace

int Intensity::CallChromosomes(const TrelvoSettings& s) {
  std::fprintf(stderr, "\nCall CNV:... ");
  const std::time_t call_start = std::time(nullptr);
  const int width = ShareIndex.num_cols();
  const int threads = thread_count(s.threads);
  int result = 0;

  // The chromosomes of the run that have share rows; every chromosome of the
  // run is announced, in order, as a sequential run reaches it.
  std::vector<CalledChromosome> called;
  std::string skipped[23];  // per chromosome, the messages of its skipped rows
  for (int c = 1; c <= 22; ++c) {
    if (!chromosome_in_run(s, c)) continue;
    // A row whose labels are not the family's is named and skipped; the
    // rest of the chromosome is still called, and the run ends with status 1.
    std::vector<char> fits(ShareIndex.num_rows(), 0);
    int rows = 0;
    for (int r = 0; r < ShareIndex.num_rows(); ++r) {
      if (ShareIndex[r][0] != c) continue;
      const std::string problem = share_label_problem(ShareIndex[r] + 3, width - 3);
      if (problem.empty()) {
        fits[r] = 1;
        ++rows;
        continue;
      }
      skipped[c] += "\nShare file  " + share_index_path(s) + ", line " + std::to_string(r + 1) + ": " +
                    problem + "; the row is skipped.\n";
      result = 1;
    }
    if (rows == 0) continue;
    CalledChromosome chromosome;
    chromosome.chromosome = c;
    chromosome.rows.resize(rows, width - 1, 0);
    rows = 0;
    for (int r = 0; r < ShareIndex.num_rows(); ++r) {
      if (!fits[r]) continue;
      for (int j = 1; j < width; ++j) chromosome.rows[rows][j - 1] = ShareIndex[r][j];
      ++rows;
    }
    chromosome.markers = CallableMarkers(FamilyLRR[c], FamilyBAF[c], MarkerPfb[c], c);
    called.push_back(std::move(chromosome));
  }
  int announced = 0;  // chromosomes 1..announced have been announced
  auto announce_until = [&](int last) {
    for (int c = announced + 1; c <= last; ++c)
      if (chromosome_in_run(s, c)) std::fprintf(stderr, " %d%s", c, skipped[c].c_str());
    if (last > announced) announced = last;
  };

  // The first chromosome's raw matrices come before anything runs side by
  // side, in the order of a sequential run. Every chromosome is called with
  // RunParameters, read once at the start of the run.
  if (!called.empty()) {
    announce_until(called[0].chromosome);
    // A raw matrix file that cannot be written is named and fails the run,
    // but the chromosome is still called: its calls are worth having.
    if (WriteRawMatrices(s, called[0].chromosome, stderr) != 0) result = 1;
  }

  // With -refine, the boundaries inside its stretches are moved before any
  // row is decoded; the chromosomes side by side, their messages in order.
  if (s.REFINE) {
    std::vector<std::unique_ptr<MessageBuffer>> logs(called.size());
    run_in_order(
        static_cast<int>(called.size()), threads,
        [&](int i, int) {
          CalledChromosome& chromosome = called[static_cast<size_t>(i)];
          const int c = chromosome.chromosome;
          logs[static_cast<size_t>(i)].reset(new MessageBuffer);
          const std::vector<MarkerStretch> stretches = stretches_on_markers(
              RefineRegions, c, MarkerPos[c], chromosome.markers, kRefineFlank);
          FamilyDecoder decoder(PathWeights(s.lam), RunParameters.lrr_means,
                                RunParameters.lrr_sds, RunParameters.baf_sds, s.PI,
                                s.baf_max, s.all_states);
          refine_share_rows(chromosome.rows, stretches, decoder, s.all_states, FamilyLRR[c],
                            FamilyBAF[c], MarkerPfb[c], chromosome.markers, c, s.refine_path,
                            logs[static_cast<size_t>(i)]->file());
        },
        [&](int i) {
          const std::string text = logs[static_cast<size_t>(i)]->text();
          std::fputs(text.c_str(), stderr);
          logs[static_cast<size_t>(i)].reset();
          return true;
        });
  }

  // With -relabel, the rows are tried again around the calls of a first
  // decoding (ShareRelabel.h), after -refine and before the calling.
  if (s.RELABEL) {
    std::vector<std::unique_ptr<MessageBuffer>> logs(called.size());
    run_in_order(
        static_cast<int>(called.size()), threads,
        [&](int i, int) {
          CalledChromosome& chromosome = called[static_cast<size_t>(i)];
          const int c = chromosome.chromosome;
          logs[static_cast<size_t>(i)].reset(new MessageBuffer);
          FamilyDecoder decoder(PathWeights(s.lam), RunParameters.lrr_means,
                                RunParameters.lrr_sds, RunParameters.baf_sds, s.PI, s.baf_max,
                                s.all_states);
          chromosome.unpaid_starts =
              relabel_share_rows(chromosome.rows, decoder, s.all_states, s.lam, FamilyLRR[c],
                                 FamilyBAF[c], MarkerPfb[c], chromosome.markers, c,
                                 logs[static_cast<size_t>(i)]->file())
                  .unpaid_starts;
        },
        [&](int i) {
          const std::string text = logs[static_cast<size_t>(i)]->text();
          std::fputs(text.c_str(), stderr);
          logs[static_cast<size_t>(i)].reset();
          return true;
        });
  }

  // Share rows are decoded in runs: one per chromosome on one thread, and
  // several per thread otherwise, so that the threads stay busy to the end.
  int total_rows = 0;
  for (const CalledChromosome& chromosome : called) total_rows += chromosome.rows.num_rows();
  const int run_length = threads == 1 ? total_rows : std::max(1, total_rows / (8 * threads));
  std::vector<CallingTask> tasks;
  for (size_t i = 0; i < called.size(); ++i) {
    if (i > 0) {
      CallingTask raw;
      raw.chromosome_slot = static_cast<int>(i);
      raw.raw = true;
      tasks.push_back(std::move(raw));
    }
    const int rows = called[i].rows.num_rows();
    for (int first = 0; first < rows; first += run_length) {
      CallingTask task;
      task.chromosome_slot = static_cast<int>(i);
      task.first = first;
      task.end = std::min(rows, first + run_length);
      tasks.push_back(std::move(task));
    }
  }

  // An output that cannot be opened or written stops the run (its message
  // has been given).
  bool stopped = false;
  run_in_order(
      static_cast<int>(tasks.size()), threads,
      [&](int i, int) {
        CallingTask& task = tasks[static_cast<size_t>(i)];
        const CalledChromosome& chromosome = called[static_cast<size_t>(task.chromosome_slot)];
        const int c = chromosome.chromosome;
        task.log.reset(new MessageBuffer);
        if (task.raw) {
          task.result = WriteRawMatrices(s, c, task.log->file());
          return;
        }
        task.result = CallShareRows(FamilyLRR[c], FamilyBAF[c], MarkerPfb[c], s.baf_max,
                                    s.all_states, chromosome.rows, task.first, task.end,
                                    RunParameters, s.PI, s.lam, c, chromosome.markers,
                                    task.lines, task.log->file());
        if (!chromosome.unpaid_starts.empty())
          task.lines = drop_calls_starting_at(task.lines, chromosome.unpaid_starts);
      },
      [&](int i) {
        CallingTask& task = tasks[static_cast<size_t>(i)];
        CalledChromosome& chromosome = called[static_cast<size_t>(task.chromosome_slot)];
        if (task.raw) announce_until(chromosome.chromosome);
        // The output file is opened before a chromosome's first row and
        // closed after its last, as the calling step does it.
        if (!task.raw && task.first == 0) {
          chromosome.out = OpenCallsFile(s.out_path);
          if (!chromosome.out) {
            stopped = true;
            return false;
          }
        }
        const std::string text = task.log->text();
        std::fputs(text.c_str(), stderr);
        if (task.result != 0) result = 1;
        CountMemberCalls(task.lines);
        chromosome.lines += task.lines;
        if (!task.raw && task.end == chromosome.rows.num_rows()) {
          const int closed = CloseCallsFile(chromosome.out, chromosome.lines, s.out_path);
          chromosome.out = nullptr;
          if (closed != 0) {
            stopped = true;
            return false;
          }
          chromosome.lines = std::string();
        }
        task = CallingTask();
        return true;
      });
  for (CalledChromosome& chromosome : called)
    if (chromosome.out) std::fclose(chromosome.out);
  if (stopped) return kCallingStopped;
  announce_until(22);
  std::fprintf(stderr, "\t...Done. Time: %gs.", seconds_since(call_start));
  return result;
}

namespace {

// True, after a message, when the output is one of the signal files the
// file list names: the calls would overwrite it. Looked at before anything is
// written; the list's own faults are told when it is placed.
bool output_is_a_signal_file(const TrelvoSettings& s, const FileList& list) {
  for (const FileListRecord& record : list.records) {
    if (!same_file(record.path, s.out_path)) continue;
    std::fprintf(stderr,
                 "\nCNV output file %s is the intensity file %s of intensity list file %s, line %ld; "
                 "it would be overwritten. Choose another -outfile.\n",
                 s.out_path.c_str(), record.path.c_str(), s.filelist_path.c_str(), record.line);
    return true;
  }
  return false;
}

}  // namespace

int Intensity::CallFamily(const TrelvoSettings& s) {
  const std::time_t start = std::time(nullptr);
  FileList list;
  const FileListStatus list_status = read_file_list(s.filelist_path, list);
  if (output_is_a_signal_file(s, list)) return 1;
  // The marker map is read while orvane converts the share list. Its
  // messages are held back and given where a sequential run gives them:
  // after orvane's and the share index file's, and not at all when either
  // of these stops the run.
  // The GC model, named by the map's markers, is read after it the same way.
  HeldMessages map_messages;
  int map_status = -1;  // -1: not read yet
  int gc_status = -1;
  const auto read_map = [&] {
    if (!map_messages.hold()) return;
    map_status = ReadMarkerMap(s);
    if (map_status == 0) gc_status = ReadGcModel(s);
    map_messages.release();
  };
  if (RunShareConversion(s, read_map) != 0 || ReadShareIndex(s) != 0) return 1;
  map_messages.print();
  if (map_status < 0) map_status = ReadMarkerMap(s);
  if (map_status == 0 && gc_status < 0) gc_status = ReadGcModel(s);
  if (map_status != 0 || gc_status != 0 || CheckShareRowsFit(s) != 0) return 1;
  SizeFamilyMatrices(thread_count(s.threads));
  std::fprintf(stderr, "\nBuild Hash Table of Probes Time: %gs.\n", seconds_since(start));
  if (CheckParameterFile(s) != 0 || ReadRefineStretches(s) != 0 ||
      PlaceFileList(s, list_status, list) != 0 ||
      LoadMembers(s) != 0)
    return 1;
  if (StartOutput(s.out_path) != 0) {
    std::fprintf(stderr, "\nCNV output file %s could not be opened for writing.\n", s.out_path.c_str());
    return 1;
  }
  // A run that had to stop keeps the emptied output; one that called every
  // chromosome (some rows skipped, perhaps) renames its calls into place.
  // The members file follows the calling, whose calls it counts; it is
  // written when the calling stops too, without them.
  MemberCalls.assign(static_cast<size_t>(ShareMembers), 0);
  MemberLastCall.assign(static_cast<size_t>(ShareMembers), MemberCallEnd());
  const int called = CallChromosomes(s);
  const int members = WriteMembers(s, called != kCallingStopped);
  if (called == kCallingStopped) return 1;
  if (FinishOutput(s.out_path) != 0) return 1;
  const int checks = WriteChecks(s);
  return called != 0 || members != 0 || checks != 0 ? 1 : 0;
}
