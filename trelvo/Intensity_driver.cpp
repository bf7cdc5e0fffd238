// The family calling driver: runs orvane on the share list, reads the share
// index file and the marker map, loads, normalises and checks every family
// member of the file list into the per-chromosome family matrices, writes the
// raw family matrices and hands each chromosome with share rows to the
// calling step.
#include <cstdio>
#include <ctime>
#include <string>

#include "ChecksFile.h"
#include "ChromosomeCalling.h"
#include "Intensity.h"
#include "MemberLoading.h"
#include "OrderedTasks.h"
#include "RunInputs.h"
#include "SexCheck.h"
#include "Trelvo_Settings.h"

namespace {

SubjectRange subject_range(const TrelvoSettings& s) {
  SubjectRange range;
  range.first = s.StartSubject < 1 ? 1 : s.StartSubject;
  range.last = s.EndSubject;
  return range;
}

ModelSettings model_settings(const TrelvoSettings& s) {
  ModelSettings m;
  m.baf_max = s.baf_max;
  m.all_states = s.all_states;
  m.PI = s.PI;
  m.lam = s.lam;
  m.para_path = s.para_path;
  return m;
}

}  // namespace

int Intensity::ReadMarkerMap(const TrelvoSettings& s) {
  Markers.InitialIntensity();
  Markers.AllNames = s.ALL_NAMES;
  Markers.MapThreads = thread_count(s.threads);
  return Markers.readMAPFile(s.map_path) != 0 ? 1 : 0;
}

int Intensity::ReadGcModelOf(const TrelvoSettings& s) {
  MarkerGc = Vector<double>();
  return s.GC_MODEL ? ReadGcModel(s.gc_model_path, Markers, MarkerGc) : 0;
}

int Intensity::CallFamily(const TrelvoSettings& s) {
  const std::time_t start = std::time(nullptr);
  FileList list;
  const FileListStatus list_status = read_file_list(s.filelist_path, list);
  if (OutputIsASignalFile(list, s.filelist_path, s.out_path)) return 1;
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
    if (map_status == 0) gc_status = ReadGcModelOf(s);
    map_messages.release();
  };
  if (RunShareConversion(s.map_path, s.share_path, s.ALL_NAMES, read_map) != 0 ||
      ReadShareIndex(ShareIndexPath(s.share_path), Share) != 0)
    return 1;
  map_messages.print();
  if (map_status < 0) map_status = ReadMarkerMap(s);
  if (map_status == 0 && gc_status < 0) gc_status = ReadGcModelOf(s);
  if (map_status != 0 || gc_status != 0 ||
      CheckShareRowsFit(Share, Markers.ChrMarkerNum, s.chromosome, s.map_path) != 0)
    return 1;
  if (ReadSexInputs(s) != 0) return 1;
  Family.SizeFamilyMatrices(Markers.ChrMarkerNum, Share.members, thread_count(s.threads));
  std::fprintf(stderr, "\nBuild Hash Table of Probes Time: %gs.\n", SecondsSince(start));
  if (ReadInputsAndLoad(s, list_status, list) != 0) return 1;
  if (Output.StartOutput(s.out_path) != 0) {
    std::fprintf(stderr, "\nCNV output file %s could not be opened for writing.\n", s.out_path.c_str());
    return 1;
  }
  return CallAndReport(s);
}

int Intensity::ReadInputsAndLoad(const TrelvoSettings& s, FileListStatus list_status, FileList& list) {
  if (CheckParameterFile(s.para_path, RunParameters) != 0 ||
      ReadRefineStretches(s.REFINE, s.refine_path, RefineRegions) != 0 ||
      PlaceFileList(s.filelist_path, list_status, list, s.share_path, subject_range(s), Share,
                    FileListRecords) != 0)
    return 1;
  Sample.AcceptOtherIds = s.ACCEPT_IDS;
  MemberLoadSettings load;
  load.range = subject_range(s);
  load.threads = s.threads;
  load.spread_gate = s.SPREAD_GATE;
  load.chromosome = s.chromosome;
  load.filelist_path = s.filelist_path;
  load.par = CallX ? &XPar : nullptr;
  if (LoadMembers(FileListRecords, load, Sample, MarkerGc, Family, Members) != 0) return 1;
  return CallX ? DecideSexes(s) : 0;
}

int Intensity::ReadSexInputs(const TrelvoSettings& s) {
  // The options are checked whenever given, so a fault shows before any
  // sample is loaded.
  std::string error;
  SexRecords.clear();
  if (s.SEX && !read_sex_file(s.sex_path, SexRecords, error)) {
    std::fprintf(stderr, "\n-sex: %s; no CNV is called.\n", error.c_str());
    return 1;
  }
  if (!par_regions(s.par_spec, XPar, error)) {
    std::fprintf(stderr, "\n-par: %s; no CNV is called.\n", error.c_str());
    return 1;
  }
  CallX = false;
  if (ChromosomeInRun(s.chromosome, kChromosomeX) && Markers.ChrMarkerNum[kChromosomeX] > 0)
    for (int r = 0; r < Share.rows.num_rows() && !CallX; ++r) CallX = Share.rows[r][0] == kChromosomeX;
  return 0;
}

int Intensity::DecideSexes(const TrelvoSettings& s) {
  std::vector<SexMember> members(static_cast<size_t>(Share.members));
  for (size_t k = 0; k < members.size(); ++k) {
    SexMember& m = members[k];
    if (k < FileListRecords.size()) {
      m.id = FileListRecords[k].sample_id;
      m.measured = Members.Used(k);
      m.figures = Members.MemberXSex[k];
    } else {
      m.id = "member " + std::to_string(k + 1);
    }
    m.declared = declared_sex(SexRecords, s.SEX ? s.sex_path : std::string(), m.id);
  }
  const Vector<double>& means = RunParameters.lrr_means;
  const double threshold = means.size() > 2 ? (means[1] + means[2]) / 2 : -0.33;
  const SexDecision decision = decide_sexes(members, threshold, s.ACCEPT_SEX, XPar.source);
  std::fprintf(stderr, "\nChromosome X\t%d SNPs\t (pseudo-autosomal regions: %s)%s\n",
               Markers.ChrMarkerNum[kChromosomeX], XPar.source.c_str(), decision.messages.c_str());
  if (decision.stop) {
    std::fprintf(stderr, "\nThe members' sexes do not fit their X signal (see above); no CNV is called.\n");
    return 1;
  }
  XMale = decision.male;
  return 0;
}

int Intensity::CallAndReport(const TrelvoSettings& s) {
  // A run that had to stop keeps the emptied output; one that called every
  // chromosome (some rows skipped, perhaps) renames its calls into place.
  // The members file follows the calling, whose calls it counts; it is
  // written when the calling stops too, without them.
  ChromosomeCallingSettings calling;
  calling.model = model_settings(s);
  calling.chromosome = s.chromosome;
  calling.threads = s.threads;
  calling.out_path = s.out_path;
  calling.filelist_path = s.filelist_path;
  calling.refine = s.REFINE;
  calling.refine_path = s.refine_path;
  calling.relabel = s.RELABEL;
  if (CallX) {
    calling.x_par = &XPar;
    calling.x_male = &XMale;
  }
  Members.StartCounting(Share.members);
  if (CallX) Members.SetX(&XPar, XMale);
  const int called =
      CallChromosomes(Share, calling, RunParameters, RefineRegions, Family, Markers, Caller, Members);
  QualityLimits limits;
  limits.lrr_sd = s.max_lrr_sd;
  limits.baf_drift = s.max_baf_drift;
  limits.wf = s.max_wf;
  const int members = Members.WriteMembers(s.out_path + ".members.tsv", FileListRecords, limits, s.GC_MODEL,
                                           called != kCallingStopped);
  if (called == kCallingStopped) return 1;
  if (Output.FinishOutput(s.out_path) != 0) return 1;
  const int checks =
      WriteChecks(s.out_path, calling.model, RunParameters, FileListRecords, Members, Family, Markers);
  return called != 0 || members != 0 || checks != 0 ? 1 : 0;
}
