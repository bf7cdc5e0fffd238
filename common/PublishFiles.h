// Moving a set of finished files into place together, and finding staging
// files that a run which was killed left behind.
//
// A program that writes several files which belong together (a VCF and its
// index, a folder of per-chromosome inputs) stages every one beside its
// place and then calls publish_files(). Each file that would be replaced is
// first kept under a backup name (a hard link, so the old file stays where it
// is meanwhile); when a move fails, every file already moved is put back, so
// the previous set stands as it was. An index is taken away before any data
// file is replaced and put in place last: whatever moment a run is killed at,
// an index never stands beside data it was not built for (a reader then finds
// no index, which it says, rather than a wrong one, which it would not).
//
// Staging files carry a lock (flock) for as long as the run that made them
// lives; a later run removes those whose lock is free.
#ifndef COMMON_PUBLISHFILES_H
#define COMMON_PUBLISHFILES_H

#include <string>
#include <vector>

struct Publication {
  std::string staged;  // the finished file
  std::string target;  // where it goes
  std::string backup;  // a free name beside target for the file it replaces
  bool index = false;  // an index of data published with it
};

// Moves every staged file onto its target; true when all are in place and the
// backups are gone. false, with error, when a move failed: every target is
// then as it was (error also says when putting one back failed).
bool publish_files(const std::vector<Publication>& files, std::string& error);

// Takes an exclusive lock on the open file or folder fd for as long as it
// stays open; false when another process holds it.
bool lock_descriptor(int fd);

// Opens path (a file or a folder) and takes its lock: the descriptor to keep
// open, or -1 when the lock is held elsewhere or path cannot be opened.
int open_locked(const std::string& path);

// True when path exists and no live process holds its lock.
bool lock_is_free(const std::string& path);

#endif
