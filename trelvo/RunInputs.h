// The smaller inputs of a run, read and checked before any sample loads (the
// GC model on the map's markers, the parameter file, the -refine stretches,
// the file list), and what the driver's steps share.
#ifndef TRELVO_RUNINPUTS_H
#define TRELVO_RUNINPUTS_H

#include <ctime>
#include <string>
#include <vector>

#include "FamilyCaller.h"
#include "FileList.h"
#include "MarkerMapView.h"
#include "RegionsBed.h"
#include "ShareIndex.h"
#include "Vector.h"

// The file-list records a run loads: one-based first and last.
struct SubjectRange {
  int first = 1;
  int last = 0;
};

// True when the file opens and its first byte can be read (a folder opens
// but cannot be read).
bool CanReadFile(const std::string& path);
double SecondsSince(std::time_t start);
// True when the run (chromosome, 0 for all) calls chromosome c.
inline bool ChromosomeInRun(int chromosome, int c) { return chromosome == 0 || chromosome == c; }

// Each says what went wrong and returns 1, or returns 0.
// True, after a message, when the output is one of the signal files that
// the file list (list, read from filelist_path) names: the calls would
// overwrite it.
bool OutputIsASignalFile(const FileList& list, const std::string& filelist_path,
                         const std::string& out_path);
// Reads the GC model at path into marker_gc, by global index of the map's
// markers (not a number for a marker the model lacks).
int ReadGcModel(const std::string& path, const MarkerMapView& map, Vector<double>& marker_gc);
// Reads and checks the parameter file into parameters, so that a fault in
// it stops the run before any sample is loaded; the run's calling and
// checks use what was read here.
int CheckParameterFile(const std::string& para_path, CallingParameters& parameters);
// Reads the stretches of -refine (none without it).
int ReadRefineStretches(bool refine, const std::string& refine_path, std::vector<Region>& regions);
// The member order velmora wrote beside the share list, when there is one,
// against the file list's records.
int CheckMemberOrder(const std::string& share_path, const std::string& filelist_path,
                     const std::vector<FileListRecord>& records);
// Takes the file list as read (status and list from read_file_list, read
// once per run) into records, after its messages, checks the member order
// and that the records to place (those up to the end of range) fit the
// share index file's members.
int PlaceFileList(const std::string& filelist_path, FileListStatus status, FileList& list,
                  const std::string& share_path, const SubjectRange& range, const ShareIndex& share,
                  std::vector<FileListRecord>& records);

#endif
