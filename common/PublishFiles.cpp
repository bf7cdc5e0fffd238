#include "PublishFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// What became of one file of the set.
struct Step {
  const Publication* file = nullptr;
  bool existed = false;  // a file stood at the target
  bool linked = false;   // ... and the backup is a second name of it
  bool moved = false;    // ... or it was renamed to the backup
  bool removed = false;  // an index taken away before the data moved
  bool placed = false;   // the staged file is at the target
};

std::string problem(const std::string& what, const std::string& from, const std::string& to) {
  return "could not " + what + " " + from + (to.empty() ? "" : " to " + to) + ": " +
         std::strerror(errno);
}

// Keeps the file at the target under its backup name without moving it.
void keep(Step& s) {
  struct stat st;
  s.existed = ::lstat(s.file->target.c_str(), &st) == 0;
  if (!s.existed) return;
  if (::link(s.file->target.c_str(), s.file->backup.c_str()) == 0) {
    s.linked = true;
    return;
  }
  // A backup of a run that was killed under the same name goes; a folder
  // that cannot take a second name (some network and FAT file systems) gets
  // the old file renamed to the backup when it is replaced instead.
  if (errno == EEXIST && ::unlink(s.file->backup.c_str()) == 0 &&
      ::link(s.file->target.c_str(), s.file->backup.c_str()) == 0)
    s.linked = true;
}

// Puts every target back as it was; the problems met, or "".
std::string roll_back(std::vector<Step>& steps) {
  std::string problems;
  for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
    const Publication& f = *s->file;
    if (s->existed && (s->removed || s->placed || s->moved)) {
      if (::rename(f.backup.c_str(), f.target.c_str()) != 0)
        problems += (problems.empty() ? "" : "; ") + problem("move back", f.backup, f.target);
    } else if (s->placed) {
      if (::unlink(f.target.c_str()) != 0)
        problems += (problems.empty() ? "" : "; ") + problem("remove", f.target, "");
    } else if (s->linked) {
      ::unlink(f.backup.c_str());
    }
  }
  return problems;
}

bool fail_and_roll_back(std::vector<Step>& steps, const std::string& what, std::string& error) {
  error = what;
  const std::string problems = roll_back(steps);
  if (problems.empty())
    error += " (the previous files are left as they were)";
  else
    error += "; putting the previous files back failed too: " + problems;
  return false;
}

bool place(Step& s, std::vector<Step>& steps, std::string& error) {
  const Publication& f = *s.file;
  if (s.existed && !s.linked && !s.moved) {
    if (::rename(f.target.c_str(), f.backup.c_str()) != 0)
      return fail_and_roll_back(steps, problem("move", f.target, f.backup), error);
    s.moved = true;
  }
  if (::rename(f.staged.c_str(), f.target.c_str()) != 0)
    return fail_and_roll_back(steps, problem("move", f.staged, f.target), error);
  s.placed = true;
  return true;
}

}  // namespace

bool publish_files(const std::vector<Publication>& files, std::string& error) {
  std::vector<Step> steps(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    steps[i].file = &files[i];
    keep(steps[i]);
  }
  // The indexes go first, so that no moment shows an index beside other data.
  for (Step& s : steps) {
    if (!s.file->index || !s.existed) continue;
    const Publication& f = *s.file;
    if (s.linked ? ::unlink(f.target.c_str()) != 0
                 : ::rename(f.target.c_str(), f.backup.c_str()) != 0)
      return fail_and_roll_back(steps, problem("remove", f.target, ""), error);
    s.removed = true;
    s.moved = !s.linked;
  }
  for (bool indexes : {false, true})
    for (Step& s : steps)
      if (s.file->index == indexes && !place(s, steps, error)) return false;
  for (const Step& s : steps)
    if (s.existed) ::unlink(s.file->backup.c_str());
  return true;
}

bool lock_descriptor(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

int open_locked(const std::string& path) {
  // O_NONBLOCK: a pipe under a staging name must not hold the run up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) ||
      !lock_descriptor(fd)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool lock_is_free(const std::string& path) {
  const int fd = open_locked(path);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}
