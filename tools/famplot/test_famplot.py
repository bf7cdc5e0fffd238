"""famplot on a simulated family: a PNG per CNV (as famexport joins them) and
overview.png, each a complete PNG; bad input ends with status 1; a failure (a
missing matrix, a failed move) leaves the earlier pictures as they were; '$'
in sample IDs is drawn as text.

Run by CTest with the build's programs folder in FAMCNV_BIN:
    FAMCNV_BIN=build/bin /usr/bin/python3 -m unittest discover -s tools/famplot
"""
import fcntl
import os
import shutil
import subprocess
import tempfile
import types
import unittest

BIN = os.environ.get("FAMCNV_BIN", "")
FAMPLOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "famplot")
MAP = "configfile/Illumina.550k.pfb"


def run(args, cwd):
    """The program with its arguments as separate words (no shell)."""
    return subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True)


def pngs(folder):
    return sorted(n for n in os.listdir(folder) if n.endswith(".png"))


def folder_files(folder):
    """Every file of a folder with its bytes."""
    files = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = f.read()
        else:
            files[name] = "(folder)"
    return files


def fault_injection_unavailable():
    """Why strace cannot make a call fail here, or "" when it can."""
    strace = shutil.which("strace")
    if not strace:
        return "strace is not installed (Debian: apt-get install strace)"
    if run([strace, "-f", "-o", "/dev/null", "/bin/sh", "-c", "cd /"], "/").returncode != 0:
        return "strace cannot trace here (ptrace not permitted?)"
    injected = run([strace, "-f", "-o", "/dev/null", "-e", "trace=chdir", "-e",
                    "inject=chdir:error=EIO:when=1", "/bin/sh", "-c", "cd /"], "/")
    if injected.returncode == 0:
        return "strace ran, but its injected failure did not reach the program"
    return ""


@unittest.skipUnless(BIN, "FAMCNV_BIN names no programs folder")
class Famplot(unittest.TestCase):
    """famsim (seed 3: three children, three chromosomes, one CNV that trelvo
    reports in two touching pieces) and the pipeline without exports, once
    for all tests, in a folder of its own."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="famplot-test-")
        cls.dir = cls.scratch.name
        sim = run([os.path.join(BIN, "famsim"), "--seed", "3", "--children", "3", "--chromosomes",
                   "3", "--markers", "3000", "--inherited", "4", "--denovo", "2", "--max-cnv",
                   "300", "--out", "."], cls.dir)
        if sim.returncode != 0:
            raise RuntimeError("famsim failed: " + sim.stderr)
        pipe = run(["/bin/bash", os.path.join(BIN, "famcnv_pipeline.sh"),
                    "--velmora", os.path.join(BIN, "velmora"),
                    "--orvane", os.path.join(BIN, "orvane"),
                    "--trelvo", os.path.join(BIN, "trelvo"), "--workdir", ".", "--no-export"],
                   cls.dir)
        if pipe.returncode != 0:
            raise RuntimeError("pipeline failed: " + pipe.stderr)
        cls.calls = [line for line in cls.read("cnv_calls.txt").split("\n") if line.strip()]

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    @classmethod
    def file(cls, name):
        return os.path.join(cls.dir, name)

    @classmethod
    def read(cls, name):
        with open(cls.file(name)) as f:
            return f.read()

    @classmethod
    def write(cls, name, text):
        with open(cls.file(name), "w") as f:
            f.write(text)

    def plot(self, more):
        args = [FAMPLOT, "--workdir", self.dir, "--calls", "cnv_calls.txt", "--filelist",
                "filelist.txt", "--pfb", MAP]
        return run(args + more, self.dir)

    def famexport(self, more):
        return run([os.path.join(BIN, "famexport"), "--calls", "cnv_calls.txt", "--filelist",
                    "filelist.txt", "--pfb", MAP] + more, self.dir)

    def bcftools(self, args):
        program = shutil.which("bcftools")
        self.assertTrue(program, "bcftools is not installed (scripts/install-deps.sh installs it)")
        r = run([program] + args, self.dir)
        self.assertEqual(r.returncode, 0, "bcftools failed: " + r.stderr)
        return r.stdout

    def write_calls(self, name, lines):
        """Calls lines of the simulated family, 1-based, as a calls file of their own."""
        self.write(name, "".join(self.calls[k - 1] + "\n" for k in lines))

    def link_matrices(self, filelist, chromosomes):
        """The family's raw matrices under the name trelvo gives them for the
        file list named filelist."""
        for c in chromosomes:
            for kind in ("LRR", "BAF"):
                name = "Family_%s.Raw." % kind
                to = self.file("%s%s.Chr.%d.txt" % (name, filelist, c))
                if os.path.lexists(to):
                    os.remove(to)
                os.symlink("%sfilelist.txt.Chr.%d.txt" % (name, c), to)

    def assert_png(self, path):
        """The PNG signature, an IHDR chunk first and an IEND chunk last."""
        with open(path, "rb") as f:
            data = f.read()
        self.assertGreater(len(data), 5000, path)
        self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n", path)
        self.assertEqual(data[12:16], b"IHDR", path)
        self.assertEqual(data[-8:-4], b"IEND", path)

    def test_a_picture_per_cnv_and_the_overview(self):
        self.assertEqual(self.famexport(["--vcf", "plots.vcf"]).returncode, 0)
        cnvs = len(self.bcftools(["view", "-H", "plots.vcf"]).splitlines())
        # A picture left by an earlier run of other calls would pass for this
        # run's: famplot removes it. Other files stay.
        os.makedirs(self.file("plots"), exist_ok=True)
        self.write("plots/call999_chr9_1-2.png", "old")
        self.write("plots/notes.txt", "mine")
        r = self.plot(["--out", self.file("plots")])
        self.assertEqual(r.returncode, 0, r.stderr)
        names = pngs(self.file("plots"))
        self.assertEqual(len(names), cnvs + 1)
        self.assertEqual(names[-1], "overview.png")
        self.assertTrue(names[0].startswith("call001_chr1_"), names[0])
        for n in names:
            self.assert_png(self.file("plots/" + n))
        self.assertTrue(os.path.exists(self.file("plots/notes.txt")))
        # The joined CNV of two calls lines is one picture.
        self.assertEqual(len(names), len(self.calls))

    def test_de_novo_only_draws_the_de_novo_calls_under_their_names(self):
        # With --denovo-only a picture is drawn for each VCF record with a de
        # novo child, under the name it has among all calls (callNNN, NNN the
        # record's number in the VCF), so a report can name it from the VCF.
        self.assertEqual(self.famexport(["--vcf", "denovo.vcf"]).returncode, 0)
        records = self.bcftools(["query", "-f", "%CHROM %POS %END %INFO/ORIGIN\n",
                                 "denovo.vcf"]).splitlines()
        expected = []
        for k, record in enumerate(records):
            w = record.split()
            self.assertEqual(len(w), 4, record)
            if "denovo" in w[3]:
                expected.append("call%03d_chr%s_%s-%s.png" % (k + 1, w[0], w[1], w[2]))
        self.assertTrue(expected, "the simulated family has de novo calls")
        self.assertLess(len(expected), len(records), "and inherited ones")
        expected.append("overview.png")
        r = self.plot(["--out", self.file("denovo_plots"), "--denovo-only"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(pngs(self.file("denovo_plots")), expected)

    def test_marker_map_with_a_title_line_and_chr_names_numbers_the_same_markers(self):
        # The map again, with a title line and chromosomes written chr1..chr3:
        # the markers and their indices are the same, so the raw matrices fit.
        lines = ["Name\tChr\tPosition\tPFB"]
        for line in self.read(MAP).splitlines():
            if line:
                name, rest = line.split("\t", 1)
                lines.append(name + "\tchr" + rest)
        self.write("titled.pfb", "\n".join(lines) + "\n")
        r = self.plot(["--out", self.file("titled"), "--pfb", "titled.pfb"])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(pngs(self.file("titled"))), len(self.calls))
        # A map of other markers does not fit the raw matrices.
        self.write("short.pfb", "rs1\t1\t100\t0.5\nrs2\t2\t100\t0.5\nrs3\t3\t100\t0.5\n")
        bad = self.plot(["--out", self.file("short"), "--pfb", "short.pfb"])
        self.assertEqual(bad.returncode, 1)
        self.assertIn("but the marker map has 1 markers on its chromosome", bad.stderr)

    def test_bad_input_ends_with_status_one(self):
        cases = [
            (["--out", self.file("p1"), "--filelist", "nothing.txt"], "file list"),
            (["--out", self.file("p2"), "--calls", "filelist.txt"], "filelist.txt line 1: 2 fields"),
            (["--out", self.file("p3"), "--pfb", "nothing.pfb"], "marker map"),
        ]
        for args, message in cases:
            with self.subTest(message=message):
                r = self.plot(args)
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)
        r = run([FAMPLOT, "--workdir", self.file("none"), "--calls", "c", "--filelist", "f",
                 "--pfb", "p", "--out", "o"], self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn("working directory", r.stderr)

    def test_a_failure_leaves_the_earlier_pictures_as_they_were(self):
        # The earlier run drew lines 1 and 7 (chromosomes 1 and 2).
        self.write_calls("earlier_calls.txt", [1, 7])
        out = ["--out", self.file("kept"), "--keep-pieces"]
        self.assertEqual(self.plot(["--calls", "earlier_calls.txt"] + out).returncode, 0)
        self.write("kept/notes.txt", "mine")
        earlier = folder_files(self.file("kept"))
        self.assertEqual(len(earlier), 4)

        # Calls of chromosomes 1 and 2 with the raw matrices of chromosome 2
        # missing: the picture of chromosome 1 is drawn, then the run stops.
        self.write_calls("new_calls.txt", [2, 8])
        self.write("list2.txt", self.read("filelist.txt"))
        self.link_matrices("list2.txt", [1])
        r = self.plot(["--calls", "new_calls.txt", "--filelist", "list2.txt"] + out)
        self.assertEqual(r.returncode, 1)
        self.assertIn("raw family matrix", r.stderr)
        self.assertEqual(folder_files(self.file("kept")), earlier)

        # Every move made to fail in turn: the earlier pictures stand each
        # time, until the first run with no move left to fail, which gives
        # the new set.
        why = fault_injection_unavailable()
        if why:
            self.skipTest("no injected failures: " + why)
        args = [FAMPLOT, "--workdir", self.dir, "--calls", "new_calls.txt", "--filelist",
                "filelist.txt", "--pfb", MAP] + out
        n = 1
        while n <= 12:
            f = run([shutil.which("strace"), "-f", "-o", "/dev/null", "-e", "trace=rename", "-e",
                     "inject=rename:error=EIO:when=%d" % n] + args, self.dir)
            if f.returncode == 0:
                break
            self.assertEqual(f.returncode, 1, f.stderr)
            self.assertIn("Input/output error (the earlier pictures are left as they were)",
                          f.stderr)
            self.assertEqual(folder_files(self.file("kept")), earlier, "move %d" % n)
            n += 1
        # Six moves: the two old call pictures aside, the two new ones in, the
        # old overview aside and the new one in.
        self.assertEqual(n, 7)
        now = folder_files(self.file("kept"))
        self.assertEqual(len(now), 4)
        self.assertIn("notes.txt", now)
        self.assertIn("overview.png", now)
        for name in earlier:
            if name.startswith("call"):
                self.assertNotIn(name, now)

    def test_dollar_signs_in_sample_ids_are_drawn_as_text(self):
        # Once "F$\frac{a$x" ended famplot with a traceback from matplotlib's
        # math parser, and "S$1_2$" was drawn as S with a subscript.
        ids = ["F$\\frac{a$x", "S$1_2$", "$", "C$$2", "C3"]
        lines = self.read("filelist.txt").splitlines()
        self.write("dollar.txt", "".join(line.split(" ")[0] + " " + sample + "\n"
                                         for line, sample in zip(lines, ids)))
        self.link_matrices("dollar.txt", [1, 2, 3])
        self.write_calls("dollar_calls.txt", [2])
        r = self.plot(["--calls", "dollar_calls.txt", "--filelist", "dollar.txt", "--out",
                       self.file("dollar")])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(pngs(self.file("dollar"))), 2)
        for n in pngs(self.file("dollar")):
            self.assert_png(self.file("dollar/" + n))

    def test_staging_folders_of_killed_runs_are_removed_nothing_else(self):
        out = self.file("staging")
        folders = [
            (".famplot-partial-a1b2_3c4", True),    # a killed run's
            (".famplot-partial-held0001", False),   # a run that is still drawing
            (".famplot-partial-a1b2c3", False),     # not of the pattern
            (".famplot-partial-A1B2C3D4", False),
            (".famplot-partial-a1b2c3d4e", False),
            ("x.famplot-partial-a1b2c3d4", False),
        ]
        for name, _ in folders:
            os.makedirs(os.path.join(out, name), exist_ok=True)
            with open(os.path.join(out, name, "call001_chr1_1-2.png"), "w") as f:
                f.write("kept")
        held = os.open(os.path.join(out, ".famplot-partial-held0001"), os.O_RDONLY | os.O_DIRECTORY)
        try:
            fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
            self.write_calls("one_call.txt", [2])
            r = self.plot(["--calls", "one_call.txt", "--out", out])
        finally:
            os.close(held)
        self.assertEqual(r.returncode, 0, r.stderr)
        for name, removed in folders:
            self.assertEqual(os.path.exists(os.path.join(out, name)), not removed, name)
            told = ("/" + name + ", left by an earlier run") in r.stderr
            self.assertEqual(told, removed, name + "\n" + r.stderr)
        self.assertEqual(len(pngs(out)), 2)


def load_famplot():
    """famplot as a module (its file has no .py ending)."""
    module = types.ModuleType("famplot_module")
    module.__file__ = FAMPLOT
    with open(FAMPLOT) as f:
        exec(compile(f.read(), FAMPLOT, "exec"), module.__dict__)
    return module


# Hand-made calls on X of a family of four (C1 a son: paternal label 2; C2 a
# daughter: label 1): a son's de novo loss in the first PAR (GRCh37), the
# father's loss of his X (CN 0) passed to the daughter (CN 1), the mother's
# gain (CN 3) passed to the son (CN 2); and one call on chromosome 1.
X_MAP = "".join("rs%d\t1\t%d\t0.5\n" % (k, 1000 * k) for k in range(1, 5)) + \
    "".join("rs1%d\tX\t%d\t0.5\n" % (k, p) for k, p in
            enumerate([100000, 200000, 300000, 5000000, 6000000, 7000000, 8000000, 9000000], 1))
X_CALLS = (
    "1\t2\t3\t2\t2000\t3000\t1001\trs2\trs3\t1 2 3 4 1 3 2 4\t0 1 1 1\t2 2\t1 2 1 2\t4000000\n"
    "23\t1\t2\t2\t100000\t200000\t100001\trs11\trs12\t1 2 3 4 1 3 2 4\t1 1 1 1\t1 2\t2 2 1 2\t"
    "3000000\n"
    "23\t4\t5\t2\t5000000\t6000000\t1000001\trs14\trs15\t1 2 3 4 2 3 1 4\t0 0 1 1\t2 2\t"
    "0 2 1 1\t5000000\n"
    "23\t7\t8\t2\t8000000\t9000000\t1000001\trs17\trs18\t1 2 3 4 2 3 1 4\t1 0 2 1\t2 2\t"
    "1 3 2 2\t6000000\n")
X_SAMPLES = ["F", "M", "C1", "C2"]


class FamplotX(unittest.TestCase):
    """Carriers on X relative to each member's normal copy number, and X in
    the pictures after 22."""

    def setUp(self):
        self.famplot = load_famplot()
        self.scratch = tempfile.TemporaryDirectory(prefix="famplot-x-")
        self.dir = self.scratch.name
        self.write("calls.txt", X_CALLS)
        self.write("map.pfb", X_MAP)
        self.write("filelist.txt", "".join("s/%s.txt %s\n" % (s, s) for s in X_SAMPLES))
        self.write("fam.fam", "FAM F 0 0 1 -9\nFAM M 0 0 2 -9\nFAM C1 F M 1 -9\nFAM C2 F M 2 -9\n")

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.dir, name), "w") as f:
            f.write(text)

    def calls(self, par="GRCh37", sex=None):
        ploidy = self.famplot.Ploidy(X_SAMPLES, self.famplot.read_par(par))
        if sex:
            ploidy.read_sex(os.path.join(self.dir, sex), X_SAMPLES)
        return self.famplot.read_calls(os.path.join(self.dir, "calls.txt"), 4, False, ploidy)

    def test_carriers_and_kinds_go_by_the_normal_copy_number(self):
        want = [
            ("1", [(0, 1, True), (2, 1, True)], "DEL"),
            ("X", [(2, 1, True)], "DEL"),                  # PAR: the son is diploid
            ("X", [(0, 0, True), (3, 1, True)], "DEL"),    # the son's CN 1 is normal
            ("X", [(1, 3, False), (2, 2, False)], "DUP"),  # the son's CN 2 is a gain
        ]
        for sex in (None, "fam.fam"):  # the calls' labels tell the sexes as the .fam does
            got = [(self.famplot.chromosome_label(c.chr), c.carriers(), c.kind())
                   for c in self.calls(sex=sex)]
            self.assertEqual(got, want, sex)

    def test_without_pars_the_start_of_x_is_single_copy_for_males(self):
        # The declared sex keeps C1 a son where his labels look like a
        # daughter's: his CN 1 there is normal, the father's CN 2 a gain.
        got = [c.carriers() for c in self.calls(par="none", sex="fam.fam")]
        self.assertEqual(got[1], [(0, 2, False)])

    def test_pictures_name_x_and_the_overview_shows_it(self):
        for chr_, count in (("1", 4), ("23", 8)):
            for kind in ("LRR", "BAF"):
                self.write("Family_%s.Raw.filelist.txt.Chr.%s.txt" % (kind, chr_),
                           "".join("0.0\t0.5\t0.0\t0.5\n" for _ in range(count)))
        out = os.path.join(self.dir, "plots")
        r = run([FAMPLOT, "--workdir", self.dir, "--calls", "calls.txt", "--filelist",
                 "filelist.txt", "--pfb", "map.pfb", "--out", out, "--sex",
                 os.path.join(self.dir, "fam.fam"), "--par", "GRCh37"], self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(pngs(out), ["call001_chr1_2000-3000.png", "call002_chrX_100000-200000.png",
                                     "call003_chrX_5000000-6000000.png",
                                     "call004_chrX_8000000-9000000.png", "overview.png"])
        for name in pngs(out):
            with open(os.path.join(out, name), "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n", name)

    def test_a_bad_par_ends_with_status_one(self):
        r = run([FAMPLOT, "--workdir", self.dir, "--calls", "calls.txt", "--filelist",
                 "filelist.txt", "--pfb", "map.pfb", "--out", "plots", "--par", "hg18"], self.dir)
        self.assertEqual(r.returncode, 1)
        self.assertIn('pseudo-autosomal regions "hg18"', r.stderr)


if __name__ == "__main__":
    unittest.main()
