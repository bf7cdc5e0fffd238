"""The output folder's lock, and what a killed run leaves behind.

Snakemake locks the folder it runs in, not the output folder: two runs from
two working folders into one `outdir` would each clear the other's family
folders. So a run takes OUTDIR/.famcnv.lock (an flock, held until the run
ends and released by the kernel however it ends, even by SIGKILL); a second
run into the same folder is refused and told which run holds it. The lock
file names its holder while it runs and is removed when the run ends.

Holding the lock also shows that no other run of the workflow is writing
the folder. What Snakemake's records in the working folder still say of the
folder's outputs -- the locks of a killed run, the marks of the jobs it was
running -- is then stale: the locks are removed, and a marked output is
removed with its mark, so that its job runs again (what --rerun-incomplete
does). Only the workflow's own outputs, listed by the caller, are removed.
"""

import base64
import errno
import fcntl
import os
import re
import shutil
import socket
import time

LOCK_NAME = ".famcnv.lock"
# At most this much of the holder's line is read and shown.
HOLDER_BYTES = 1024


class Busy(Exception):
    """Another run holds the lock; str() describes it."""


class OutdirLock:
    def __init__(self, outdir):
        self.outdir = outdir
        self.path = os.path.join(outdir, LOCK_NAME)
        self.fd = None

    def acquire(self):
        """Takes the lock or raises Busy (or OSError when the folder cannot
        be made or locked)."""
        os.makedirs(self.outdir, exist_ok=True)
        while True:
            fd = os.open(self.path, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o644)
            try:
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError as e:
                holder = read_holder(fd)
                os.close(fd)
                if e.errno in (errno.EWOULDBLOCK, errno.EAGAIN, errno.EACCES):
                    raise Busy(holder or "another run (it has not yet said which)")
                raise
            # The previous holder removes the file when it ends: a file
            # opened just before that is no longer the lock.
            try:
                named = os.stat(self.path, follow_symlinks=False)
            except FileNotFoundError:
                named = None
            mine = os.fstat(fd)
            if named is not None and (named.st_dev, named.st_ino) == (mine.st_dev, mine.st_ino):
                break
            os.close(fd)
        self.fd = fd
        started = time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime())
        text = f"process {os.getpid()} on {socket.gethostname()}, started {started}, run from {os.getcwd()}\n"
        os.ftruncate(fd, 0)
        os.write(fd, text.encode())

    def release(self):
        """Removes the lock file, then lets go of the lock."""
        if self.fd is None:
            return
        try:
            os.unlink(self.path)
        except OSError:
            pass
        os.close(self.fd)
        self.fd = None


def read_holder(fd):
    try:
        data = os.pread(fd, HOLDER_BYTES, 0)
    except OSError:
        return ""
    line = data.decode(errors="replace").split("\n")[0].strip()
    return "".join(c if c.isprintable() else "?" for c in line)


def is_busy(outdir):
    """The holder's description when another run holds the lock of outdir,
    else "" (the lock is not taken)."""
    path = os.path.join(outdir, LOCK_NAME)
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_CLOEXEC)
    except OSError:
        return ""
    try:
        fcntl.flock(fd, fcntl.LOCK_SH | fcntl.LOCK_NB)
    except OSError:
        return read_holder(fd) or "another run"
    finally:
        os.close(fd)
    return ""


def snakemake_id(record_path, top):
    """The file a Snakemake record names: its path below top is the file's
    URL-safe base64 name, cut into folders marked '@' when it is long."""
    parts = os.path.relpath(record_path, top).split(os.sep)
    encoded = "".join(p[1:] if p.startswith("@") else p for p in parts)
    try:
        return base64.urlsafe_b64decode(encoded.encode()).decode()
    except (ValueError, UnicodeDecodeError):
        return None


def stale_records(workdir, outputs):
    """What Snakemake's records in workdir/.snakemake still hold of the
    outputs (a set of normalised absolute paths): ([lock files], [(mark,
    output)]). Only for a caller that holds the output folder's lock."""
    meta = os.path.join(workdir, ".snakemake")
    locks = []
    lockdir = os.path.join(meta, "locks")
    try:
        names = sorted(os.listdir(lockdir))
    except OSError:
        names = []
    for name in names:
        m = re.fullmatch(r"(\d+)\.output\.lock", name)
        if not m:
            continue
        try:
            with open(os.path.join(lockdir, name), errors="replace") as f:
                listed = {os.path.normpath(line.strip()) for line in f if line.strip()}
        except OSError:
            continue
        if listed & outputs:
            locks += [os.path.join(lockdir, f"{m.group(1)}.{kind}.lock") for kind in ("input", "output")]
    marks = []
    top = os.path.join(meta, "incomplete")
    for folder, _, files in os.walk(top):
        for name in files:
            record = os.path.join(folder, name)
            target = snakemake_id(record, top)
            if target is not None and os.path.isabs(target) and os.path.normpath(target) in outputs:
                marks.append((record, os.path.normpath(target)))
    return locks, sorted(marks)


def clear_stale(workdir, outputs):
    """Removes the stale locks, and the marked outputs with their marks;
    returns what was done, one line each."""
    locks, marks = stale_records(workdir, outputs)
    done = []
    for path in locks:
        if os.path.lexists(path):
            os.remove(path)
    if locks:
        done.append(f"removed the Snakemake lock of a run that has ended ({len(locks) // 2} lock)")
    for record, target in marks:
        if os.path.isdir(target) and not os.path.islink(target):
            shutil.rmtree(target)
            done.append(f"removed {target}, left unfinished by a run that was stopped")
        elif os.path.lexists(target):
            os.remove(target)
            done.append(f"removed {target}, left unfinished by a run that was stopped")
        os.remove(record)
    return done
