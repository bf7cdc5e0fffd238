// Loading the members of the file list: each read, measured, normalised and
// checked, the members side by side, then placed in file-list order into
// their columns of the family matrices.
#include "MemberLoading.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ChromosomeX.h"
#include "GcAdjust.h"
#include "OrderedTasks.h"
#include "RunInputs.h"
#include "SexCheck.h"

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
  XSexFigures x_sex;     // with par: its X figures as read
};

// True when every marker flagged in `earlier` is flagged in `flags` too.
bool flags_cover(const Vector<int>& flags, const Vector<int>& earlier) {
  for (int g = 0; g < earlier.size(); ++g)
    if (earlier[g] != 0 && (g >= flags.size() || flags[g] == 0)) return false;
  return true;
}

// A member whose quality figure is this or more is set aside.
constexpr double kBadQuality = 0.35;

// The GC adjustment of a member's LRR as read, with the waviness measured
// again on the adjusted values.
void adjust_member_for_gc(const MarkerMapView& map, const Vector<double>& marker_gc, MemberLoad& m,
                          std::FILE* log) {
  const GcAdjustment gc = adjust_for_gc(m.lrr, marker_gc);
  if (gc.fitted) {
    m.quality.gcwf = gc.correlation < 0 ? -m.quality.wf : m.quality.wf;
    m.quality.wf_adjusted = waviness_factor(m.lrr, map.ChrStart, map.MarkerPos);
    std::fprintf(log, "\nGC adjustment: %ld markers, correlation %.3f, WF %s to %s.", gc.adjusted,
                 gc.correlation, FigureText(m.quality.wf).c_str(), FigureText(m.quality.wf_adjusted).c_str());
  } else {
    std::fprintf(log, "\nGC adjustment: too few measured markers with a GC value; LRR left as read.");
  }
}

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
void load_member(const SampleLoader& in, const Vector<double>& marker_gc, MemberLoad& m,
                 const Vector<int>* earlier, bool spread_gate, const ParRegions* par) {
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
  m.x_sex = XSexFigures();
  int read = kSampleRead;
  if (!CanReadFile(path)) {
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
    if (par) {
      const MarkerMapView& map = in.map();
      m.x_sex = measure_x_sex(m.lrr, m.baf, m.cn_probe, map.ChrStart, map.MarkerPos[kChromosomeX], *par,
                              m.quality.lrr_mean);
    }
    if (marker_gc.size() > 0) adjust_member_for_gc(in.map(), marker_gc, m, log);
    // X (after the autosomes) takes the autosomes' figures: a male's one X
    // must not set a level or a spread of its own.
    Vector<double> figures = in.NormaliseSample(m.lrr, m.cn_probe, log, in.map().ChrStart[kChromosomeX]);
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
      // An X left missing (no X in the signal file) stays so.
      const double rescale = m.spread / m.quality.snp_lrr_dlrs;
      const int x_start = in.map().ChrStart[kChromosomeX];
      for (int l = 0; l < m.lrr.size(); ++l)
        if (m.cn_probe[l] == 0 && !(l >= x_start && m.lrr[l] == -1000.0)) m.lrr[l] *= rescale;
    }
  }
  std::fprintf(log, "\t...Done. Time: %gs.\n", SecondsSince(sample_start));
}

}  // namespace

int LoadMembers(const std::vector<FileListRecord>& records, const MemberLoadSettings& s, SampleLoader& loader,
                const Vector<double>& marker_gc, FamilyMatrices& family, MemberReport& report) {
  const MarkerMapView& map = loader.map();
  const int start = s.range.first;
  std::vector<MemberLoad> members;
  int k = 0;
  for (const FileListRecord& record : records) {
    if (k + 1 < start) {
      ++k;
      continue;
    }
    if (k + 1 > s.range.last) continue;
    MemberLoad m;
    m.column = k;
    m.record = &record;
    members.push_back(std::move(m));
    ++k;
  }
  family.LoadedMembers = k;
  report.Reset(records.size());
  int used = 0;
  long refused_line = 0;  // file list line of the first member refused

  // Members are read side by side and placed in file-list order. CNProbe
  // holds the flags of the members placed so far; a member whose own flags
  // lack one of them is read again from those flags, as a sequential run
  // would have read it (members of one platform flag the same probes).
  run_in_order(
      static_cast<int>(members.size()), thread_count(s.threads),
      [&](int i, int) {
        load_member(loader, marker_gc, members[static_cast<size_t>(i)], nullptr, s.spread_gate, s.par);
      },
      [&](int i) {
        MemberLoad& m = members[static_cast<size_t>(i)];
        if (!flags_cover(m.cn_probe, loader.CNProbe))
          load_member(loader, marker_gc, m, &loader.CNProbe, s.spread_gate, s.par);
        const std::string text = m.log->text();
        std::fputs(text.c_str(), stderr);
        loader.WarnOfOtherBuild(m.record->path, m.positions, stderr);
        report.MemberStatus[static_cast<size_t>(m.column)] = m.status;
        report.MemberSpread[static_cast<size_t>(m.column)] = m.spread;
        report.MemberQuality[static_cast<size_t>(m.column)] = m.quality;
        report.MemberSetAsideBy[static_cast<size_t>(m.column)] = m.set_aside_by;
        report.MemberMeasured[static_cast<size_t>(m.column)] = m.measured;
        report.MemberXSex[static_cast<size_t>(m.column)] = m.x_sex;
        if (m.refused && refused_line == 0) refused_line = m.record->line;
        if (m.loaded) {
          ++used;
          family.PlaceMember(m.column, m.lrr, m.baf, map.ChrStart, s.chromosome);
        }
        loader.CNProbe.swap(m.cn_probe);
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
