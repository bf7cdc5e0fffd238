// Output files staged in a hidden temporary folder inside the target folder
// and renamed into place only when every one has been written, so that a run
// that fails leaves no file that looks complete (and replaces nothing).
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
  // Renames every written file into dir.
  bool commit(std::string& error);
  const std::string& staging() const { return staging_; }

 private:
  std::string dir_;
  std::string staging_;
  std::vector<std::string> names_;
};

#endif
