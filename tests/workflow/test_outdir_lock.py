"""The output folder's lock and the clearing of what a killed run left in
Snakemake's records."""

import base64
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "workflow", "scripts")
sys.path.insert(0, SCRIPTS)
import outdir_lock  # noqa: E402


def mark(workdir, target, chunk=None):
    """A Snakemake incomplete mark for target: its URL-safe base64 name,
    cut into '@' folders of `chunk` characters when given."""
    name = base64.urlsafe_b64encode(target.encode()).decode()
    parts = [name] if chunk is None else [name[i:i + chunk] for i in range(0, len(name), chunk)]
    parts = ["@" + p for p in parts[:-1]] + parts[-1:]
    path = os.path.join(workdir, ".snakemake", "incomplete", *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    open(path, "w").close()
    return path


class OutdirLockTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.out = os.path.join(self.tmp.name, "results")

    def tearDown(self):
        self.tmp.cleanup()

    def test_a_second_holder_is_refused_and_told_the_first(self):
        first = outdir_lock.OutdirLock(self.out)
        first.acquire()
        with open(os.path.join(self.out, ".famcnv.lock")) as f:
            holder = f.read()
        self.assertRegex(holder, rf"^process {os.getpid()} on .*, started .* UTC, run from {os.getcwd()}\n$")
        # Another process, as a second run would be.
        code = ("import sys; sys.path.insert(0, sys.argv[1]); import outdir_lock\n"
                "try:\n    outdir_lock.OutdirLock(sys.argv[2]).acquire()\n"
                "except outdir_lock.Busy as e:\n    print(e); sys.exit(3)\n")
        second = subprocess.run([sys.executable, "-c", code, SCRIPTS, self.out], capture_output=True, text=True)
        self.assertEqual(second.returncode, 3)
        self.assertEqual(second.stdout, holder)
        self.assertEqual(outdir_lock.is_busy(self.out), holder.strip())
        first.release()
        self.assertFalse(os.path.lexists(os.path.join(self.out, ".famcnv.lock")))
        self.assertEqual(outdir_lock.is_busy(self.out), "")
        again = outdir_lock.OutdirLock(self.out)
        again.acquire()
        again.release()

    def test_a_dead_holder_leaves_the_lock_free(self):
        # A holder killed with SIGKILL: its file is left, its lock is not.
        code = ("import os, sys; sys.path.insert(0, sys.argv[1]); import outdir_lock\n"
                "outdir_lock.OutdirLock(sys.argv[2]).acquire(); os.kill(os.getpid(), 9)\n")
        subprocess.run([sys.executable, "-c", code, SCRIPTS, self.out])
        self.assertTrue(os.path.exists(os.path.join(self.out, ".famcnv.lock")))
        lock = outdir_lock.OutdirLock(self.out)
        lock.acquire()
        with open(os.path.join(self.out, ".famcnv.lock")) as f:
            self.assertIn(f"process {os.getpid()} ", f.read())
        lock.release()

    def test_a_linked_lock_file_is_not_followed(self):
        os.makedirs(self.out)
        elsewhere = os.path.join(self.tmp.name, "elsewhere.txt")
        with open(elsewhere, "w") as f:
            f.write("keep\n")
        os.symlink(elsewhere, os.path.join(self.out, ".famcnv.lock"))
        with self.assertRaises(OSError):
            outdir_lock.OutdirLock(self.out).acquire()
        with open(elsewhere) as f:
            self.assertEqual(f.read(), "keep\n")

    def test_stale_records_of_the_outputs_are_cleared(self):
        work = self.tmp.name
        status = os.path.join(self.out, "FAMA", "status.tsv")
        plots = os.path.join(self.out, "FAMA", "plots")
        summary = os.path.join(self.out, "summary.tsv")
        other = os.path.join(self.tmp.name, "other", "x.txt")  # another workflow's output
        for path in (status, summary, other):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write("half")
        os.makedirs(os.path.join(plots, "sub"))
        locks = os.path.join(work, ".snakemake", "locks")
        os.makedirs(locks)
        for n, listed in ((0, [status, summary]), (1, [other])):
            with open(os.path.join(locks, f"{n}.output.lock"), "w") as f:
                f.write("\n".join(listed) + "\n")
            with open(os.path.join(locks, f"{n}.input.lock"), "w") as f:
                f.write("/in/put\n")
        marks = [mark(work, status), mark(work, plots, chunk=8), mark(work, other)]
        outputs = {status, plots, summary}
        done = outdir_lock.clear_stale(work, outputs)
        self.assertEqual(sorted(os.listdir(locks)), ["1.input.lock", "1.output.lock"])
        self.assertFalse(os.path.lexists(status))
        self.assertFalse(os.path.lexists(plots))
        self.assertTrue(os.path.exists(summary), "an output without a mark is left")
        self.assertTrue(os.path.exists(other))
        self.assertEqual([os.path.exists(m) for m in marks], [False, False, True])
        self.assertEqual(len(done), 3)
        self.assertIn(f"removed {status}, left unfinished", "\n".join(done))
        self.assertEqual(outdir_lock.clear_stale(work, outputs), [])


if __name__ == "__main__":
    unittest.main()
