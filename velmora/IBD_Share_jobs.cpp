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
  if (readPEDFile(fileList, pedFile) == 2) {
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
  InitialfounderHaps(OutPutShareINSampleOrder(fileList));
  ComputeHaplotypeShare();
  RegularizationShare();
  // The file list is read afresh: the order is the list as it stands now.
  JobStatus = OutputShareMatrix(OutPutShareINSampleOrder(fileList), outFile);
}
