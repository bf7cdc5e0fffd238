// The smaller inputs of a run, read and checked before any sample loads (the
// GC model on the map's markers, the parameter file, the -refine stretches,
// the file list), and what the driver's steps share.
#ifndef TRELVO_RUNINPUTS_H
#define TRELVO_RUNINPUTS_H

#include <ctime>
#include <string>
#include <vector>

#include "FileList.h"
#include "MarkerMapView.h"
#include "RegionsBed.h"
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
// True, after a message, when the output is one of the signal files the
// file list names: the calls would overwrite it.
bool OutputIsASignalFile(const std::string& filelist_path, const std::string& out_path);
// Reads the GC model at path into marker_gc, by global index of the map's
// markers (not a number for a marker the model lacks).
int ReadGcModel(const std::string& path, const MarkerMapView& map, Vector<double>& marker_gc);
// Reads and checks the parameter file, so that a fault in it stops the run
// before any sample is loaded.
int CheckParameterFile(const std::string& para_path);
// Reads the stretches of -refine (none without it).
int ReadRefineStretches(bool refine, const std::string& refine_path, std::vector<Region>& regions);
// Reads the file list and checks that the records to place (those up to the
// end of range) fit the share index file's members.
int ReadFileList(const std::string& filelist_path, const SubjectRange& range,
                 const std::string& index_path, int share_members,
                 std::vector<FileListRecord>& records);

#endif
