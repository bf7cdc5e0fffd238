// Output files staged in a hidden folder inside the target folder
// (.famprep-partial-XXXXXX) and moved into place together only when every
// one has been written, so that a run that fails leaves no file that looks
// complete, and a failure while they move puts back every file of the
// previous run (see PublishFiles.h): never a new chr1.map beside an old
// chr1.ped. The staging folder is locked while its run lives; staging
// folders of runs that are gone (killed) are removed when the next run opens
// its own in the same folder.
#ifndef FAMPREP_STAGEDDIR_H
#define FAMPREP_STAGEDDIR_H

#include <string>
#include <vector>

class StagedDir {
 public:
  StagedDir() = default;
  StagedDir(const StagedDir&) = delete;
  StagedDir& operator=(const StagedDir&) = delete;
  // Removes the staging folder and whatever it still holds.
  ~StagedDir();

  // Creates dir if needed and the staging folder inside it.
  bool open(const std::string& dir, std::string& error);
  // Writes text as the file name (a plain file name, no folders).
  bool write(const std::string& name, const std::string& text, std::string& error);
  // Moves every written file into dir, or none.
  bool commit(std::string& error);
  const std::string& staging() const { return staging_; }

 private:
  std::string dir_;
  std::string staging_;
  std::vector<std::string> names_;
  int lock_ = -1;  // held on the staging folder
};

#endif
