/*
 * Writes a run's output into a locked temporary folder inside the target folder and moves it out
 * in one step at the end. The calls go open, then write for each file, then commit; names_ carries
 * the list of finished files from write to commit. Without a successful commit, the destructor
 * discards what was staged.
 */
#include "StagedDir.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "PublishFiles.h"

namespace {

const char kPrefix[] = ".famprep-partial-";

// .famprep-partial-XXXXXX, as mkdtemp fills it in.
bool is_staging_name(const std::string& entry) {
  // The length without the terminating zero. The whole name must fit, prefix plus six letters or
  // digits, because a match can lead to the folder being deleted.
  const size_t n = sizeof kPrefix - 1;
  if (entry.size() != n + 6 || entry.compare(0, n, kPrefix) != 0) return false;
  for (size_t i = n; i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
      return false;
  }
  return true;
}

// Removes the staging folders in dir that runs which are gone left.
void remove_stale_staging(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    if (!is_staging_name(e->d_name)) continue;
    const std::string path = dir + "/" + e->d_name;
    struct stat st;
    // lstat does not follow links, so a symbolic link with a matching name is not taken for a
    // folder. A lock still held marks a run that is alive.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && lock_is_free(path))
      stale.push_back(path);
  }
  ::closedir(d);
  // Deletion waits until the listing is closed, so the folder does not change while readdir walks
  // it.
  for (const std::string& path : stale) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    if (!ec)
      std::fprintf(stderr, "famprep: removed %s, left by an earlier run that did not finish\n",
                   path.c_str());
  }
}

}  // namespace

StagedDir::~StagedDir() {
  // Empty when open failed before a folder was made, so nothing is removed then. The lock is let
  // go only after the removal.
  if (!staging_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(staging_, ec);
  }
  if (lock_ >= 0) ::close(lock_);
}

bool StagedDir::open(const std::string& dir, std::string& error) {
  dir_ = dir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "output folder " + dir + " could not be created" + (ec ? ": " + ec.message() : "");
    return false;
  }
  // Runs before this run's own folder exists, so it cannot pick that one up.
  remove_stale_staging(dir);
  std::string pattern = dir + "/" + kPrefix + "XXXXXX";
  if (!mkdtemp(&pattern[0])) {
    error = "could not create a staging folder in " + dir + ": " + std::strerror(errno);
    return false;
  }
  staging_ = pattern;
  lock_ = open_locked(staging_);
  return true;
}

bool StagedDir::write(const std::string& name, const std::string& text, std::string& error) {
  const std::string path = staging_ + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "could not create " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool wrote = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Buffered data may reach the disk only at fclose, so a full disk can show up here first. The
  // file is closed even after a short write.
  const bool closed = std::fclose(f) == 0;
  if (!wrote || !closed) {
    error = "could not write " + path + " (disk full?)";
    return false;
  }
  names_.push_back(name);
  return true;
}

bool StagedDir::commit(std::string& error) {
  std::vector<Publication> moves;
  for (const std::string& name : names_)
    moves.push_back({staging_ + "/" + name, dir_ + "/" + name, staging_ + "/" + name + ".old"});
  if (!publish_files(moves, error)) return false;
  // A second commit then does not move the same files again; after a failure the list stays.
  names_.clear();
  return true;
}
