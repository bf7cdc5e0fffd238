"""The cohort VCF: identical runs give identical files, a failed move leaves
the previous VCF and index as they were, and merge folders of killed jobs
are removed (only those)."""

import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "workflow", "scripts"))
import cohort_vcf  # noqa: E402

HEADER = ("##fileformat=VCFv4.2\n##contig=<ID=1>\n"
          "##INFO=<ID=END,Number=1,Type=Integer,Description=\"End\">\n"
          "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
          "##FORMAT=<ID=CN,Number=1,Type=Integer,Description=\"Copy number\">\n"
          "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\t{0}_f\t{0}_m\t{0}_c\n")


def family_vcf(folder, family, records):
    os.makedirs(folder)
    text = HEADER.format(family) + "".join(
        f"1\t{pos}\t.\tN\t<DEL>\t.\tPASS\tEND={end}\tGT:CN\t0/1:1\t0/0:2\t0/1:1\n"
        for pos, end in records)
    with open(os.path.join(folder, "calls.vcf"), "w") as f:
        f.write(text)
    subprocess.run(["bcftools", "view", "--no-version", "-Oz", "-o",
                    os.path.join(folder, "calls.vcf.gz"), os.path.join(folder, "calls.vcf")],
                   check=True)
    with open(os.path.join(folder, "status.tsv"), "w") as f:
        f.write(f"family\tstatus\n{family}\tok\n")
    return os.path.join(folder, "status.tsv")


def read(path):
    with open(path, "rb") as f:
        return f.read()


@unittest.skipIf(shutil.which("bcftools") is None, "bcftools is not installed")
class CohortVcf(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.status = [family_vcf(os.path.join(self.dir, "A"), "A", [(100, 500), (900, 1200)]),
                       family_vcf(os.path.join(self.dir, "B"), "B", [(100, 700)])]

    def tearDown(self):
        self.tmp.cleanup()

    def merge(self, out, status=None):
        os.makedirs(out, exist_ok=True)
        # The cohort frequencies of the records (the merge adds them as INFO).
        frequencies = os.path.join(out, "cohort.frequencies.tsv")
        with open(frequencies, "w") as f:
            f.write("family\tchromosome\tstart\tend\tother_families\tother_founders\n"
                    "A\t1\t100\t500\t1\t1\nA\t1\t900\t1200\t0\t0\nB\t1\t100\t700\t1\t1\n")
        cohort_vcf.main(status or self.status, frequencies, os.path.join(out, "cohort.vcf.gz"),
                        os.path.join(out, "cohort_vcf.log"), 2)
        return [read(os.path.join(out, n)) for n in ("cohort.vcf.gz", "cohort.vcf.gz.tbi")]

    def test_identical_runs_give_identical_files(self):
        # Once bcftools wrote its command line (the merge folder's random
        # name) and the date into the header.
        for status in (self.status, self.status[:1]):
            first = self.merge(os.path.join(self.dir, "one"), status)
            second = self.merge(os.path.join(self.dir, "two"), status)
            again = self.merge(os.path.join(self.dir, "one"), status)
            self.assertEqual(first, second)
            self.assertEqual(first, again)
            header = subprocess.run(["bcftools", "view", "--no-version", "-h",
                                     os.path.join(self.dir, "one", "cohort.vcf.gz")],
                                    capture_output=True, text=True, check=True).stdout
            self.assertNotIn("##bcftools_", header)
            self.assertEqual([n for n in os.listdir(os.path.join(self.dir, "one")) if n.startswith(".")], [])

    def test_merge_folders_of_killed_jobs_are_removed_nothing_else(self):
        out = os.path.join(self.dir, "out")
        folders = {".cohort_vcf.a1b2_3c4": True,    # a killed job's
                   ".cohort_vcf.held0001": False,   # a job that is still merging
                   ".cohort_vcf.a1b2c3": False,     # not of the pattern
                   ".cohort_vcf.A1B2C3D4": False,
                   "x.cohort_vcf.a1b2c3d4": False}
        for name in folders:
            os.makedirs(os.path.join(out, name))
            with open(os.path.join(out, name, "files.txt"), "w") as f:
                f.write("kept\n")
        held = os.open(os.path.join(out, ".cohort_vcf.held0001"), os.O_RDONLY | os.O_DIRECTORY)
        fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
        try:
            self.merge(out)
        finally:
            os.close(held)
        for name, removed in folders.items():
            self.assertEqual(os.path.exists(os.path.join(out, name)), not removed, name)

    @unittest.skipIf(shutil.which("strace") is None, "strace is not installed")
    def test_a_failed_move_leaves_the_previous_pair_as_it_was(self):
        out = os.path.join(self.dir, "out")
        earlier = self.merge(out, self.status[:1])
        script = ("import sys; sys.path.insert(0, %r); import cohort_vcf; "
                  "cohort_vcf.main(%r, %r, %r, %r, 2)" % (os.path.dirname(cohort_vcf.__file__), self.status,
                                                         os.path.join(out, "cohort.frequencies.tsv"),
                                                         os.path.join(out, "cohort.vcf.gz"),
                                                         os.path.join(out, "cohort_vcf.log")))
        probe = subprocess.run(["strace", "-f", "-o", "/dev/null", "true"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("strace cannot trace here (ptrace not permitted?)")
        for n in (1, 2):
            r = subprocess.run(["strace", "-f", "-o", "/dev/null", "-e", "trace=rename", "-e",
                                f"inject=rename:error=EIO:when={n}", sys.executable, "-c", script],
                               capture_output=True, text=True)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn("Input/output error (the previous", r.stderr)
            self.assertEqual([read(os.path.join(out, n)) for n in ("cohort.vcf.gz", "cohort.vcf.gz.tbi")],
                             earlier, f"move {n}")
            self.assertEqual([n for n in os.listdir(out) if n.startswith(".")], [])


if __name__ == "__main__":
    unittest.main()
