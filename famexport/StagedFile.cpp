/*
 * Holds each output under a temporary name until the whole run is written, then hands all the
 * moves to publish_files in one call. stage opens and locks the temporary file, the writer fills
 * it through write_path, and publish finishes it and records the move. The destructor discards
 * what was not published and then drops the lock. That lock is also how runs see each other: stage
 * sweeps away leftovers of the same target only when their lock is free.
 */
#include "StagedFile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "PublishFiles.h"

namespace famexport {

namespace {

// Both parts of the name are used twice, when files are created and when leftovers are recognised,
// so the two uses must agree.
const char kTag[] = "famexport";
const char kBackup[] = ".old";

// NAME.famexport-XXXXXX, as mkstemp fills it in.
bool is_staging_name(const std::string& entry, const std::string& name) {
  const std::string prefix = name + "." + kTag + "-";
  // For out.bed the prefix has 18 characters, so only names of exactly 24 can match, such as
  // out.bed.famexport-a1B2c3. The strict test matters because a match may be deleted.
  if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
      return false;
  }
  return true;
}

bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Removes the staging files of target that runs which are gone left.
void remove_stale_staging(const std::string& target) {
  // With a slash the folder keeps it, so folder + entry is a full path; without one the current
  // folder is read and bare names are used.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  // Names are collected first and unlinked after the scan. Removing a staged file during the scan
  // would change the answer for its backup, which looks at whether that file exists.
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    const std::string path = (slash == std::string::npos ? "" : folder) + entry;
    struct stat st;
    // lstat does not follow links, so a symbolic link with a matching name is left alone.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (is_staging_name(entry, name)) {
      if (lock_is_free(path)) stale.push_back(path);
    } else if (ends_with(entry, kBackup) &&
               is_staging_name(entry.substr(0, entry.size() - (sizeof kBackup - 1)), name)) {
      // A backup belongs to a live run while its staged file, or the target
      // it became, is locked.
      const std::string staged = path.substr(0, path.size() - (sizeof kBackup - 1));
      struct stat ss;
      bool free;
      // A missing staged file may already have been renamed to the target, so the target's lock
      // decides. If neither exists, no run can hold the backup.
      if (::lstat(staged.c_str(), &ss) == 0)
        free = lock_is_free(staged);
      else
        free = ::lstat(target.c_str(), &ss) != 0 || lock_is_free(target);
      if (free) stale.push_back(path);
    }
  }
  ::closedir(d);
  for (const std::string& path : stale) {
    if (::unlink(path.c_str()) == 0)
      std::fprintf(stderr, "famexport: removed %s, left by an earlier run that did not finish\n",
                   path.c_str());
  }
}

}  // namespace

StagedFile::~StagedFile() {
  // Discarding comes before the lock is closed, so the file is never unlocked while it still waits
  // for removal.
  out_.discard();
  if (lock_ >= 0) ::close(lock_);
}

bool StagedFile::stage(const std::string& path, std::string& error) {
  path_ = path;
  if (out_.open(path, OutputFile::Mode::replace, kTag)) {
    if (out_.direct()) return true;
    // The lock must precede the sweep: the new file has a staging name too, and unlocked it would
    // count as stale.
    lock_ = open_locked(out_.write_path());
    remove_stale_staging(out_.target());
    return true;
  }
  if (out_.problem() == "is a folder, not a file")
    error = "output " + path + " is a folder";
  else
    error = "cannot write beside " + path + ": " + out_.problem();
  return false;
}

bool publish(const std::vector<StagedFile*>& files, const std::vector<bool>& index,
             std::string& error) {
  std::vector<Publication> moves;
  std::vector<StagedFile*> moved;
  for (size_t i = 0; i < files.size(); ++i) {
    StagedFile& f = *files[i];
    if (!f.out_.is_open()) continue;
    // Each file is finished in this loop before any is moved, so a write error here leaves all the
    // staged outputs in place.
    if (!f.out_.finish()) {
      error = "cannot write " + f.path_ + ": " + f.out_.problem();
      return false;
    }
    if (f.out_.direct()) continue;
    moves.push_back({f.out_.write_path(), f.out_.target(), f.out_.write_path() + kBackup,
                     index[i]});
    moved.push_back(&f);
  }
  if (!publish_files(moves, error)) return false;
  // Marked only after the moves succeeded; until then the destructors still discard the staged
  // files.
  for (StagedFile* f : moved) f->out_.published();
  return true;
}

bool write_text_file(const std::string& path, const std::string& text, StagedFile& out,
                     std::string& error) {
  if (!out.stage(path, error)) return false;
  std::FILE* f = std::fopen(out.write_path().c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // fclose runs even after a short write, and its result counts because buffered data may fail
  // only there, as on a full disk. Empty text passes (0 == 0) and gives an empty file.
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The leading :: selects the global function; without it this one would call itself.
bool same_file(const std::string& a, const std::string& b) { return ::same_file(a, b); }

}  // namespace famexport
