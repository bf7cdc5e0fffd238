"""What one family's job hands the pipeline: the file list with a signal VCF,
the words for chromosome X, and the member order the joined share list must
carry; and famplot's words on X."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "workflow", "scripts"))
import family_plots  # noqa: E402
import run_family  # noqa: E402

MEMBERS = ["F_f", "F_m", "F_c1", "F_c2"]


def job(form="dir", signals=("f.txt", "m.txt", "c1.txt", "c2.txt"), x=None):
    j = {"family": "F", "form": form, "filelist": [
        {"sample": s, "role": r, "signal": p} for s, r, p in zip(MEMBERS, ("father", "mother", "child", "child"), signals)]}
    if x is not None:
        j["x"] = x
    return j


class FamilyJob(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def family(self, j):
        fam = run_family.Family(dict(j, bin=self.dir), self.dir, 1, os.path.join(self.dir, "family.log"))
        os.makedirs(fam.work)
        return fam

    def test_file_list_names_one_vcf_for_its_members(self):
        vcf = os.path.join(self.dir, "family.vcf.gz")
        other = os.path.join(self.dir, "other.bcf")
        # The father absent (his slot kept), the mother and a child in one
        # VCF, the other child in a BCF of its own.
        fam = self.family(job(signals=("", vcf, vcf, other)))
        fam.write_filelist()
        with open(os.path.join(fam.work, "filelist.txt")) as f:
            self.assertEqual(f.read(), "signals/1.txt F_f\nsignals/vcf1.vcf.gz F_m\nsignals/vcf1.vcf.gz F_c1\n"
                                       "signals/vcf2.bcf F_c2\n")
        self.assertEqual(sorted(os.listdir(os.path.join(fam.work, "signals"))), ["vcf1.vcf.gz", "vcf2.bcf"])
        self.assertEqual(os.readlink(os.path.join(fam.work, "signals", "vcf1.vcf.gz")), vcf)

    def test_x_words_only_when_x_is_called(self):
        cases = [
            # (job, pipeline words, trelvo words)
            (job(), [], []),
            (job("vcf"), [], []),
            (job("vcf", x={"par": "", "accept_sex": False}), [], []),
            (job("signal", x={"par": "GRCh38", "accept_sex": True}), ["--par", "GRCh38", "--accept-sex"], []),
            (job("dir", x={"par": "/r/par.bed", "accept_sex": False}),
             ["--par", "/r/par.bed", "--export-args", "--sex family.txt"], ["-sex", "family.txt"]),
            # the exports take the calls' sexes where trelvo may call on the signal's
            (job("dir", x={"par": "", "accept_sex": True}), ["--accept-sex"], ["-sex", "family.txt"]),
        ]
        for j, pipeline, trelvo in cases:
            with self.subTest(form=j["form"], x=j.get("x")):
                self.assertEqual(run_family.x_options(j), (pipeline, trelvo))

    def test_pipeline_command(self):
        base = {"chromosomes": [1, 2], "parameters": "/p/par.txt", "pfb": "/p/map.pfb", "trelvo_options": ["-lam", "8"],
                "genotypes": "/g", "fam_lines": ["F F_f 0 0 1 -9"], "ibd": "", "ibd_kind": ""}
        head = ["--failure-file", "pipeline_failure.tsv", "--bin", self.dir, "--workdir", ".", "--logs",
                os.path.join(self.dir, "logs"), "--allow-absent", "--chromosomes", "1,2", "--filelist", "filelist.txt",
                "--parafile", "/p/par.txt", "--outfile", "calls.txt", "--jobs", "1"]
        fam = os.path.join(self.dir, "work", "family.fam")
        cases = [
            # (form, X settings, the words after the common head)
            ("dir", None, ["--", "-pfb", "/p/map.pfb", "-threads", "1", "-lam", "8"]),
            ("vcf", None, ["--vcf", "/g", "--fam", fam, "--fam-id", "F",
                           "--", "-pfb", "/p/map.pfb", "-threads", "1", "-lam", "8"]),
            ("signal", None, ["--signal-genotypes", "--fam", fam, "--fam-id", "F", "--pfb", "/p/map.pfb",
                              "--", "-threads", "1", "-lam", "8"]),
            ("dir", {"par": "none", "accept_sex": False},
             ["--par", "none", "--export-args", "--sex family.txt",
              "--", "-pfb", "/p/map.pfb", "-threads", "1", "-sex", "family.txt", "-lam", "8"]),
        ]
        for form, x, tail in cases:
            with self.subTest(form=form, x=x):
                fam_obj = self.family(dict(job(form, x=x), **base))
                args = fam_obj.pipeline_args({"-pfb", "-threads"})
                self.assertEqual(args[1:], head + tail)
                for name in os.listdir(fam_obj.work):
                    os.remove(os.path.join(fam_obj.work, name))
                os.rmdir(fam_obj.work)

    def write(self, name, ids):
        with open(os.path.join(self.dir, "work", name), "w") as f:
            f.write("# sample\n" + "".join(i + "\n" for i in ids))

    def test_joined_share_list_carries_the_member_order(self):
        swapped = ["F_f", "F_m", "F_c2", "F_c1"]
        cases = [
            # (per-chromosome orders, joined order or None, expected message part or None)
            ([], None, None),  # a velmora that writes no order: run as before
            ([MEMBERS, MEMBERS], MEMBERS, None),
            ([MEMBERS, MEMBERS], None, "the joined share list has no member order"),
            ([MEMBERS, swapped], MEMBERS, "share_chr2.txt.members gives another member order"),
            ([swapped, swapped], swapped, "the share list was made for the members F_f, F_m, F_c2, F_c1, "
                                          "the file list gives F_f, F_m, F_c1, F_c2"),
        ]
        for parts, joined, message in cases:
            with self.subTest(message=message, parts=len(parts)):
                fam = self.family(job())
                for c, ids in enumerate(parts, start=1):
                    self.write(f"share_chr{c}.txt.members", ids)
                if joined is not None:
                    self.write("share.txt.members", joined)
                if message is None:
                    fam.check_member_order()
                else:
                    with self.assertRaises(run_family.StepFailed) as caught:
                        fam.check_member_order()
                    self.assertEqual(caught.exception.step, "share")
                    self.assertIn(message, str(caught.exception))
                for name in os.listdir(fam.work):
                    os.remove(os.path.join(fam.work, name))
                os.rmdir(fam.work)

    def test_famplot_gets_sex_and_regions_on_x(self):
        share = os.path.join(self.dir, "share.txt")
        rows = "22\trs1 rs9 \t 1 2  3 4  1 3  2 4 \n"
        x_row = "23\trs10 rs19 \t 1 2  3 4  1 3  2 4 \n"
        sex = ["--sex", os.path.join(self.dir, "family.txt")]
        cases = [
            # (share list, par, accept_sex, famplot's further words)
            (rows, "GRCh37", False, []),
            (rows + x_row, "GRCh37", False, sex + ["--par", "GRCh37"]),
            (x_row, "", False, sex),
            (rows + x_row.replace("23", "chrX", 1), "", False, sex),
            (x_row, "GRCh38", True, ["--par", "GRCh38"]),  # the calls' own sexes
        ]
        for text, par, accept, expected in cases:
            with self.subTest(text=text, par=par, accept=accept):
                with open(share, "w") as f:
                    f.write(text)
                self.assertEqual(family_plots.x_arguments(self.dir, par, accept), expected)
        os.remove(share)
        self.assertEqual(family_plots.x_arguments(self.dir, "GRCh37"), [])


if __name__ == "__main__":
    unittest.main()
