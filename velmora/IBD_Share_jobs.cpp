// The three job forms of velmora. Each constructor starts from an empty
// object and runs its job from the readers to the share list.
//
// Every reader runs, so that one run names every input that cannot be opened
// or read; then the job stops without a share list if any of them failed, or
// if the inputs cannot give one that means what it says (children without
// match records, a file list out of family order).
#include <cstdio>
#include <iostream>

#include "IBD_Share.h"

namespace {

// Says why no share list was written and returns 1. The family form is
// appended to, so what earlier runs left there stays; a sample-order share
// list under the output name would pass for this run's result, so it goes.
int refuse(const std::string& outFile, bool sampleOrder, const std::string& why) {
  if (sampleOrder) IBD_Share::RemoveStaleShareList(outFile);
  std::cerr << "\nShare list " << outFile << " not written" << why << "\n";
  return 1;
}

// 0 when the readers' results let the job go on; else the refusal's status.
int check_readers(const IBD_Share& job, int notOpened, const std::string& outFile,
                  bool sampleOrder) {
  if (notOpened)
    return refuse(outFile, sampleOrder,
                  ": an input could not be opened (see above); check its name and run again.");
  if (job.InputErrors > 0)
    return refuse(outFile, sampleOrder,
                  ": " + std::to_string(job.InputErrors) +
                      " lines of the map or PED file could not be read (see above); mend them "
                      "and run again.");
  return 0;
}

bool can_open(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// Runs a reader while every earlier input could be opened. After a failure
// the job will stop anyway, and what a later reader would make of its file
// without the earlier one is noise; it is only run, to name its file, when
// the file cannot be opened either. Adds the reader's result to *notOpened.
template <class Read>
void read_input(int* notOpened, const std::string& path, Read read) {
  if (*notOpened && can_open(path)) return;
  *notOpened |= read();
}

// The family-form job, with or without a family file (familyFile null for the
// four-argument form); returns the output's status.
int run_family_form(IBD_Share& job, const std::string& mapFile, const std::string& pedFile,
                    const std::string& matchFile, const std::string* familyFile,
                    const std::string& outFile, const IBD_Share::JobOptions& options) {
  int notOpened = job.readMAPFile(mapFile);
  if (!notOpened && job.ReadExcludedStretches(options))
    return refuse(outFile, false, ": the stretches to leave out could not be read.");
  read_input(&notOpened, pedFile, [&] { return job.readPEDFile(pedFile); });
  read_input(&notOpened, matchFile, [&] { return job.readMATCHFile(matchFile); });
  if (familyFile) {
    int familyStatus = notOpened;
    read_input(&familyStatus, *familyFile, [&] { return job.readFamilyFile(*familyFile); });
  }
  if (check_readers(job, notOpened, outFile, false)) return 1;
  job.InitialFamilyStructure();
  if (job.CheckMatchRecords(matchFile)) return refuse(outFile, false, ".");
  if (job.PrepareChromosomeX(options)) return refuse(outFile, false, ".");
  job.ComputeHaplotypeShare();
  job.RegularizationShare();
  job.AssignPaternalX();
  return job.OutputShareMatrix(outFile);
}

}  // namespace

IBD_Share::IBD_Share(const std::string& mapFile, const std::string& pedFile,
                     const std::string& matchFile, const std::string& outFile,
                     const JobOptions& options) {
  JobStatus = run_family_form(*this, mapFile, pedFile, matchFile, nullptr, outFile, options);
}

IBD_Share::IBD_Share(const std::string& mapFile, const std::string& pedFile,
                     const std::string& matchFile, const std::string& familyFile,
                     const std::string& outFile, const JobOptions& options) {
  JobStatus = run_family_form(*this, mapFile, pedFile, matchFile, &familyFile, outFile, options);
}

IBD_Share::IBD_Share(const std::string& mapFile, const std::string& pedFile,
                     const std::string& matchFile, const std::string& familyFile,
                     const std::string& fileList, const std::string& outFile,
                     const JobOptions& options) {
  int notOpened = readMAPFile(mapFile);
  if (!notOpened && ReadExcludedStretches(options)) {
    JobStatus = refuse(outFile, true, ": the stretches to leave out could not be read.");
    return;
  }
  int ped = 0;
  FamilyFileName = familyFile;
  if (!notOpened || !can_open(pedFile)) ped = readPEDFile(fileList, pedFile);
  if (ped == 2) {
    // A list whose lines are not "intensity file, sample ID" cannot be
    // paired with label pairs.
    JobStatus = refuse(outFile, true, ".");
    return;
  }
  notOpened |= ped;
  read_input(&notOpened, matchFile, [&] { return readMATCHFile(matchFile); });
  int familyStatus = notOpened;
  read_input(&familyStatus, familyFile, [&] { return readFamilyFile(familyFile); });
  if ((JobStatus = check_readers(*this, notOpened, outFile, true))) return;
  InitialFamilyStructure();
  // The list is read again for its order: the PED filter went without it
  // when it could not be opened.
  const Vector<int> order = OutPutShareINSampleOrder(fileList);
  if (FileListState != 0 || CheckFileListOrder(order, fileList) ||
      CheckMatchRecords(matchFile)) {
    JobStatus = refuse(outFile, true, ".");
    return;
  }
  InitialfounderHaps(order);
  if (PrepareChromosomeX(options)) {
    JobStatus = refuse(outFile, true, ".");
    return;
  }
  ComputeHaplotypeShare();
  RegularizationShare();
  AssignPaternalX();
  JobStatus = OutputShareMatrix(order, outFile);
}
