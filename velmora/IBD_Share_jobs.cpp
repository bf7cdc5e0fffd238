// The three job forms of velmora. Each constructor starts from an empty
// object and runs its job from the readers to the share list. Reader results
// are not tested on purpose: a reader that cannot open its file says so and
// the job goes on with what was read, so one missing input still yields the
// founders' share list.
#include <cstdio>
#include <iostream>

#include "IBD_Share.h"

namespace {

// The family-form job, with or without a family file (familyFile null for the
// four-argument form); returns the output's status.
int run_family_form(IBD_Share& job, const std::string& mapFile, const std::string& pedFile,
                    const std::string& matchFile, const std::string* familyFile,
                    const std::string& outFile) {
  job.readMAPFile(mapFile);
  job.readPEDFile(pedFile);
  job.readMATCHFile(matchFile);
  if (familyFile) job.readFamilyFile(*familyFile);
  job.InitialFamilyStructure();
  job.ComputeHaplotypeShare();
  job.RegularizationShare();
  return job.OutputShareMatrix(outFile);
}

}  // namespace

IBD_Share::IBD_Share(const std::string& mapFile, const std::string& pedFile,
                     const std::string& matchFile, const std::string& outFile) {
  JobStatus = run_family_form(*this, mapFile, pedFile, matchFile, nullptr, outFile);
}

IBD_Share::IBD_Share(const std::string& mapFile, const std::string& pedFile,
                     const std::string& matchFile, const std::string& familyFile,
                     const std::string& outFile) {
  JobStatus = run_family_form(*this, mapFile, pedFile, matchFile, &familyFile, outFile);
}

IBD_Share::IBD_Share(const std::string& mapFile, const std::string& pedFile,
                     const std::string& matchFile, const std::string& familyFile,
                     const std::string& fileList, const std::string& outFile) {
  readMAPFile(mapFile);
  const int ped = readPEDFile(fileList, pedFile);
  if (ped == 3) {
    // The file list opened but could not be read as a table; the reader has
    // said why, and the job ends here as the design ends the program there.
    JobStatus = 1;
    return;
  }
  if (ped == 2) {
    // A list without its sample ID column cannot be paired with label
    // pairs; an earlier share list under the output name would be taken for
    // this run's result, so it goes too.
    RemoveStaleShareList(outFile);
    std::cerr << "\nShare list " << outFile << " not written.\n";
    JobStatus = 1;
    return;
  }
  readMATCHFile(matchFile);
  readFamilyFile(familyFile);
  InitialFamilyStructure();
  // A file list that cannot be read (OutPutShareINSampleOrder has said so)
  // ends the job there with status 1.
  const Vector<int> founders = OutPutShareINSampleOrder(fileList);
  if (JobStatus != 0) return;
  InitialfounderHaps(founders);
  ComputeHaplotypeShare();
  RegularizationShare();
  // The file list is read afresh: the order is the list as it stands now.
  const Vector<int> order = OutPutShareINSampleOrder(fileList);
  if (JobStatus != 0) return;
  JobStatus = OutputShareMatrix(order, outFile);
}
