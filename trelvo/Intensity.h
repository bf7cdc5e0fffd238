// The central object of trelvo: the platform's marker map, the intensities of
// the sample being loaded, and the per-chromosome family matrices.
//
// The class is split over several source files by concern; each section
// below names the files that implement it.
#ifndef TRELVO_INTENSITY_H
#define TRELVO_INTENSITY_H

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "FileList.h"
#include "MarkerMap.h"
#include "MarkerNameMap.h"
#include "MarkerNames.h"
#include "Matrix.h"
#include "OutputFile.h"
#include "RegionsBed.h"
#include "SampleQuality.h"
#include "Vector.h"

struct TrelvoSettings;

// Results of readINTFileAllChr and ReadSample.
enum {
  kSampleRead = 0,            // the sample's values are loaded
  kSampleUnreadable = 1,      // the file could not be opened
  kSampleColumnsMissing = 2,  // its title line lacks a needed column
  kSampleNoMarker = 3,        // no record names a marker of the map
  kSampleRefused = 4,         // its contents cannot be taken (the sample absent
                              // from a file of many, broken compression): the
                              // run stops
};

// What reading a sample found beyond its values: markers whose position the
// file also gives, and how many of those positions differ from the map's.
struct SamplePositions {
  long compared = 0;
  long differing = 0;
};

// CNVCalling_LASSO's status when the run cannot go on.
constexpr int kCallingStopped = 2;

// Several steps keep the names the toolkit's tools, tests and users know
// them by, though the names say less than they should:
// - CNVCalling_LASSO (the calling of one chromosome), the driver once called
//   Nuclear_Family_LASSO_Calling (CallFamily) and
//   Normalization_Single_lasso_RS_CNV (the normalisation) involve no lasso
//   and no L1 penalty: the calling decodes the family's hidden Markov model
//   with a change penalty (-lam), the normalisation centres SNP and
//   copy-number probes on their own medians and scales them by stand5;
// - stand5 is a robust spread: the root mean square of the deviations from
//   a centre without their smallest and largest 0.1 %;
// - readMAPFile reads the PFB marker map (Name Chr Position PFB), not the
//   PLINK map that velmora's IBD_Share::readMAPFile reads.
// New code takes the names of what these do; the old names stay at the
// seams where others call them.
class Intensity {
 public:
  Intensity() = default;
  // MarkerName and MarkerGlobal hold views of the kept map's text,
  // which a copy would not carry along.
  Intensity(const Intensity&) = delete;
  Intensity& operator=(const Intensity&) = delete;

  // ---- marker map, sample reading, normalisation, driver -------------------
  // (Intensity_map.cpp, Intensity_sample.cpp, Intensity_normalise.cpp,
  //  Intensity_driver.cpp)
  int InitialIntensity();
  int readMAPFile(const std::string& path);
  // sample_id chooses among the columns of a file holding several samples.
  int readINTFileAllChr(const std::string& path, const std::string& sample_id = std::string());
  Vector<double> Normalization_Single_lasso_RS_CNV();
  double stand5(const Vector<double>& values, double centre) const;
  // readINTFileAllChr and Normalization_Single_lasso_RS_CNV on the caller's
  // sample vectors, with their messages written to log: several samples can
  // be read side by side against one marker map. ReadSample needs ChrStart
  // set.
  int ReadSample(const std::string& path, const std::string& sample_id, Vector<double>& LRR,
                 Vector<double>& BAF, Vector<int>& CNProbe, std::FILE* log,
                 SamplePositions& positions) const;
  // The warning, once per run, that a sample's positions mostly differ from
  // the map's (another genome build); written to log.
  void WarnOfOtherBuild(const std::string& path, const SamplePositions& positions, std::FILE* log);
  Vector<double> NormaliseSample(Vector<double>& LRR, Vector<int>& CNProbe, std::FILE* log) const;
  // The quality figures of a sample as read, before NormaliseSample
  // (SampleQuality.h); needs ChrStart set.
  SampleQuality MeasureSample(const Vector<double>& LRR, const Vector<double>& BAF,
                              const Vector<int>& CNProbe) const;
  // ChrStart from ChrMarkerNum: chromosome c's markers begin at global index
  // ChrStart[c]; ChrStart[23] is the total.
  void SetChrStart();
  // Chromosome of the kept marker called name (0 when the map has none) and,
  // through marker_index, its index, as MarkerGlobal gives them.
  int FindMarker(const char* name, std::size_t length, int& marker_index) const;
  // ---- end of marker map, sample reading, normalisation, driver ------------

  // ---- the family calling driver (Intensity_driver.cpp) --------------------
  // A whole run: the steps below in this order, each after the one before it
  // ended well. 0, or 1 when a step failed or a share row had to be skipped.
  // This is the family calling driver known as Nuclear_Family_LASSO_Calling,
  // with the run settings handed over as one record rather than twelve
  // arguments.
  int CallFamily(const TrelvoSettings& settings);
  // The steps. Each says what went wrong and returns 1, or returns 0.
  // Runs orvane so that the share index file is made afresh from the share
  // list, calling while_converting (if orvane could be started) while it
  // runs.
  int RunShareConversion(const TrelvoSettings& settings,
                         const std::function<void()>& while_converting = [] {});
  // Reads the share index file into ShareIndex and checks its shape;
  // ShareMembers becomes its number of label pairs.
  int ReadShareIndex(const TrelvoSettings& settings);
  // Reads the marker map.
  int ReadMarkerMap(const TrelvoSettings& settings);
  // With -gcmodel, reads the GC model into MarkerGc (after the marker map);
  // 1 after a message naming the file and line when it cannot be used.
  int ReadGcModel(const TrelvoSettings& settings);
  // Stops a run in which no share row lies on a chromosome that is called
  // and has markers: it could call nothing.
  int CheckShareRowsFit(const TrelvoSettings& settings);
  // Reads and checks the parameter file into RunParameters, so that a fault
  // in it stops the run before any sample is loaded; the run's calling and
  // checks use what was read here.
  int CheckParameterFile(const TrelvoSettings& settings);
  // Sizes the family matrices to the map and ShareMembers, all missing; the
  // chromosomes side by side on `threads` threads.
  void SizeFamilyMatrices(int threads = 1);
  // Reads the stretches of -refine into RefineRegions (none without it).
  int ReadRefineStretches(const TrelvoSettings& settings);
  // Takes the file list as read (status and list from read_file_list, read
  // once per run) into FileListRecords, after its messages, and checks that
  // the records to place fit the share index file's members.
  int PlaceFileList(const TrelvoSettings& settings, FileListStatus status, FileList& list);
  // The member order velmora wrote beside the share list, when there is
  // one, against the file list's records: 1 after a message when they differ.
  int CheckMemberOrder(const TrelvoSettings& settings) const;
  // Reads, normalises and checks the members of the subject range into
  // their columns of the family matrices; LoadedMembers becomes the number
  // of columns the raw matrices keep.
  int LoadMembers(const TrelvoSettings& settings);
  // Empties the output file, the first time only: a run's calls are then
  // appended to it. 0, or 1 (and no message) when it cannot be opened for
  // writing.
  // The calls then go to a file under a temporary name beside the output
  // (CallsWritePath), which FinishOutput renames into place: a run that stops
  // or is interrupted leaves the emptied file, never one that looks complete.
  int StartOutput(const std::string& out_path);
  // Renames the calls into place; 1 after a message when that fails.
  int FinishOutput(const std::string& out_path);
  // Writes <outfile>.members.tsv: per file-list record, its sample, whether
  // it was used (or why not), its SNP-probe spread, then its quality
  // figures, the figure that set it aside, its number of calls (when
  // calls_counted) and which figures lie outside the limits.
  int WriteMembers(const TrelvoSettings& settings, bool calls_counted = true);
  // Counts the member calls of CNV lines (in calling order) into MemberCalls.
  void CountMemberCalls(const std::string& lines);
  // Writes <outfile>.checks.tsv from the final calls (Intensity_checks.cpp):
  // the calls that a used member's own signal contradicts.
  int WriteChecks(const TrelvoSettings& settings);
  // Writes the raw family matrices of one chromosome; 1 (and its message in
  // log) when one of the two files could not be written.
  int WriteRawMatrices(const TrelvoSettings& settings, int chromosome, std::FILE* log) const;
  // Writes the raw matrices of every chromosome of the run with share rows
  // and calls it. Both run on settings.threads threads, with every file and
  // message as in a sequential run. 0, 1 when rows were skipped or a raw
  // matrix not written, kCallingStopped when the run had to stop (parameter
  // file unusable, output not writable).
  int CallChromosomes(const TrelvoSettings& settings);
  // ---- end of the family calling driver ------------------------------------

  // ---- family CNV model (Intensity_calling.cpp and the model files) --------
  // Decodes every share row of one chromosome and writes its CNV lines.
  // Returns 0, or 1 when a share row outside the model had to be skipped, or
  // kCallingStopped after a message when the parameter file is unusable or
  // the output cannot be written (the run cannot go on).
  int CNVCalling_LASSO(Matrix<double>& family_lrr, Matrix<double>& family_baf,
                       Vector<double>& pfb, int baf_max, int all_states, Matrix<int> share_rows,
                       double PI, double lam, const std::string& para_path, int chromosome,
                       const std::string& out_path);
  // Its parts, run in this order for each chromosome; the driver runs the
  // decoding of many share rows side by side.
  // The parameter file read and checked: LRR means and spreads of copy
  // numbers 0..4, BAF spreads. 0, or kCallingStopped after the message of a
  // file that cannot be used ("Can't open ..." on the standard output stream
  // for one that cannot be read); the caller then ends the run.
  struct CallingParameters {
    Vector<double> lrr_means, lrr_sds, baf_sds;
  };
  static int ReadCallingParameters(const std::string& para_path, CallingParameters& parameters);
  // The output file opened for appending its lines (emptied first by
  // StartOutput); nullptr after a message when it cannot be opened.
  std::FILE* OpenCallsFile(const std::string& out_path);
  // Markers of the chromosome that the matrices, frequencies and map cover.
  int CallableMarkers(const Matrix<double>& family_lrr, const Matrix<double>& family_baf,
                      const Vector<double>& pfb, int chromosome) const;
  // Decodes share rows first_row .. end_row-1 and appends their CNV lines to
  // lines; a row outside the model is named in log and skipped, and makes
  // the result 1.
  int CallShareRows(const Matrix<double>& family_lrr, const Matrix<double>& family_baf,
                    const Vector<double>& pfb, int baf_max, int all_states,
                    const Matrix<int>& share_rows, int first_row, int end_row,
                    const CallingParameters& parameters, double PI, double lam, int chromosome,
                    int markers, std::string& lines, std::FILE* log) const;
  // Writes lines and closes the file; kCallingStopped after a message when
  // they could not be written, else 0.
  static int CloseCallsFile(std::FILE* out, const std::string& lines, const std::string& out_path);
  // ---- end of family CNV model ---------------------------------------------

  // The marker map as read; the names below are views of its text.
  std::unique_ptr<MarkerMap> Map;
  // Marker map, by chromosome number 1..22 (slot 0 unused).
  MarkerNames MarkerName[23];
  Vector<int> MarkerPos[23];
  Vector<double> MarkerPfb[23];
  Vector<int> ChrMarkerNum;
  Vector<int> ChrStart;
  Vector<std::string> ChrName;
  std::map<std::string, int> ChrNameToID;
  // Marker name to global marker index (ChrStart[c] + index); the keys are
  // the views of MarkerName, so a lookup needs no string of its own.
  MarkerNameMap MarkerGlobal;

  // The sample being loaded, by global marker index; -1000 marks missing.
  Vector<double> LRR;
  Vector<double> BAF;
  Vector<int> CNProbe;

  // GC fraction around each marker by global index, not a number for a
  // marker the GC model lacks; empty without -gcmodel.
  Vector<double> MarkerGc;

  // Family matrices per chromosome: markers x members, -1000 where missing.
  Matrix<double> FamilyLRR[23];
  Matrix<double> FamilyBAF[23];

  // ---- further state of the driver and the calling step --------------------
  // Set once StartOutput has emptied the output file; CNVCalling_LASSO then
  // appends to it (to CallsWritePath until FinishOutput).
  bool OutputStarted = false;
  OutputFile CallsOutput;
  std::string CallsWritePath;
  // The share index file: chromosome, first and last marker, two labels per
  // member; and its number of members.
  Matrix<int> ShareIndex;
  int ShareMembers = 0;
  // The file list's records, in file order.
  std::vector<FileListRecord> FileListRecords;
  // The parameter file as CheckParameterFile read it.
  CallingParameters RunParameters;
  // Per file-list record, what became of it ("used", or why not) and its
  // SNP-probe spread (not a number when it was not normalised).
  std::vector<std::string> MemberStatus;
  std::vector<double> MemberSpread;
  // Per file-list record: whether its sample was read and measured, its
  // quality figures, and the figure that set it aside ("." when none did).
  std::vector<char> MemberMeasured;
  std::vector<SampleQuality> MemberQuality;
  std::vector<std::string> MemberSetAsideBy;
  // Per member (column of the family matrices), its calls so far: touching
  // pieces of one copy number count once, so the last call's end is kept.
  struct MemberCallEnd {
    int chromosome = 0, last = 0, copy_number = 2;
  };
  std::vector<long> MemberCalls;
  std::vector<MemberCallEnd> MemberLastCall;
  // Columns of the family matrices that the raw matrix files keep.
  int LoadedMembers = 0;
  // By global index: 1 when MarkerGlobal maps the marker's name
  // to this very marker (0 for an earlier record of a name given twice), so the sample
  // reader may take a marker found by position instead of by name.
  Vector<int> NameHeld;
  // Set before readMAPFile: use markers of every name (not only rs... and
  // cn...); copy-number-only probes are then also those of frequency 1.5 or
  // more.
  bool AllNames = false;
  // -acceptids: a file of one sample titled with another sample's ID is read
  // as the file list's sample, with a warning, instead of being refused.
  bool AcceptOtherIds = false;
  // Set before readMAPFile: threads it may use (the name table is then
  // filled beside the other stores).
  int MapThreads = 1;
  // Set once the warning that sample and map positions differ was given.
  bool BuildWarned = false;
  // The stretches of -refine (ShareRefine.h), read before any member loads.
  std::vector<Region> RefineRegions;
  // ---- end of further state ------------------------------------------------
};

#endif
