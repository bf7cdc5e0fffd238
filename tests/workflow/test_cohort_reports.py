"""The cohort reports' rules on hand-made families: reciprocal overlap, the
frequency counts, means over a raw family matrix, the checks file's flags
and the QC table's flagged samples."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "workflow", "scripts"))
import callsvcf  # noqa: E402
import cohort_qc as cq  # noqa: E402
import cohort_reports as cr  # noqa: E402


def family(name, records, absent=()):
    """A called family of four; records: (chrom, start, end, [cn per member])."""
    members = [(f"{name}_{r}", r if r in ("father", "mother") else "child", r not in absent)
               for r in ("father", "mother", "child1", "child2")]
    recs = [callsvcf.Record(i + 1, c, s, e, 10, 100, "rsA", "rsB", cn, ["none", "none"])
            for i, (c, s, e, cn) in enumerate(records)]
    return cr.CalledFamily(name, "/nowhere/" + name, members, recs)


class Overlap(unittest.TestCase):
    def test_half_of_each_length(self):
        cases = [
            ((100, 199, 150, 249), True),   # 50 of 100 each
            ((100, 199, 151, 250), False),  # 49
            ((100, 199, 120, 170), True),   # all of the shorter, 51 of the longer
            ((100, 199, 130, 160), False),  # 31 of the longer
            ((100, 199, 200, 299), False),  # touching
            ((5, 5, 5, 5), True),
        ]
        for (a, b, c, d), expected in cases:
            with self.subTest(regions=(a, b, c, d)):
                self.assertEqual(cr.reciprocal_overlap(a, b, c, d), expected)
                self.assertEqual(cr.reciprocal_overlap(c, d, a, b), expected)


class Frequencies(unittest.TestCase):
    def test_other_families_and_their_founders_by_direction(self):
        a = family("A", [("1", 1000, 2000, [1, 2, 1, 2]),     # the father's loss, passed to child 1
                         ("1", 5000, 6000, [2, 2, 3, 2])])    # a child's gain
        b = family("B", [("1", 1100, 2100, [2, 1, 2, 1]),     # the mother's loss: counts for A's first
                         ("1", 5000, 6000, [2, 2, 1, 2])])    # a loss: not A's gain
        c = family("C", [("1", 1000, 4000, [1, 2, 2, 2]),     # too long: 1001 of 3001
                         ("1", 5200, 5900, [2, 3, 2, 2])])    # a founder's gain over A's child gain
        d = family("D", [("2", 1000, 2000, [1, 2, 2, 2]),     # another chromosome
                         ("1", 1000, 2000, [2, 2, 1, 2])], absent=())
        counts = cr.frequencies([a, b, c, d])
        self.assertEqual(counts[(0, 0)], (2, 1))  # B (its mother) and D (a child, no founder)
        self.assertEqual(counts[(0, 1)], (1, 1))  # C's mother
        self.assertEqual(counts[(1, 0)], (2, 1))  # A (its father) and D
        self.assertEqual(counts[(1, 1)], (0, 0))
        self.assertEqual(counts[(2, 0)], (0, 0))
        self.assertEqual(counts[(3, 0)], (0, 0))
        lines = cr.frequency_lines([a, b, c, d], counts)
        self.assertEqual(lines[0], "A\t1\t1000\t2000\t.\t10\t2\t2\t1\t4\t8\t0.7500\n")

    def test_an_absent_parents_slot_carries_nothing(self):
        a = family("A", [("1", 1000, 2000, [1, 2, 1, 2])])
        b = family("B", [("1", 1000, 2000, [1, 2, 2, 2])], absent=("father",))
        self.assertEqual(cr.frequencies([a, b])[(0, 0)], (0, 0))
        self.assertEqual(cr.founders_with_data([a, b]), 3)


class Files(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_means_leave_out_missing_values(self):
        lrr = self.write("Family_LRR.Raw.filelist.txt.Chr.1.txt",
                         "9 9 9\n0.2 -1000 1\n0.4 -0.5 -1000\n9 9 9\n")
        baf = self.write("Family_BAF.Raw.filelist.txt.Chr.1.txt",
                         "0.5 0.5 0.5\n0 -1000 0.5\n1 2 0.25\n0.5 0.5 0.5\n")
        means = cr.mean_values(lrr, 2, 3, 3)
        self.assertAlmostEqual(means[0], 0.3)
        self.assertAlmostEqual(means[1], -0.5)
        self.assertAlmostEqual(means[2], 1.0)
        self.assertEqual(cr.mean_values(baf, 2, 3, 3)[:2], [0.5, None])
        with self.assertRaises(cr.ReportError) as caught:
            cr.mean_values(lrr, 3, 6, 3)
        self.assertIn("4 lines, the call ends at marker 6", str(caught.exception))

    def test_flags_by_title_within_the_call(self):
        path = self.write("checks.tsv", "flag\tLast\tchr\tfirst\tnote\n"
                                        "low_baf\t30\tchr1\t12\tx\n"        # marker indices within 10-40
                                        "parent_noise,low_baf\t5500\t1\t5100\t\n"  # positions within 5000-6000
                                        "elsewhere\t90\t1\t41\t\n"          # past the call
                                        "other_chr\t30\t2\t12\t\n")
        checks = cr.read_checks(path)
        record = callsvcf.Record(1, "1", 5000, 6000, 31, 9, "rsA", "rsB", [2, 2, 1], ["denovo"])
        self.assertEqual(cr.flags_of(checks, record, 10, 40), "low_baf,parent_noise")
        self.assertEqual(cr.flags_of([], record, 10, 40), "-")
        bad = self.write("bad.tsv", "chr\tfirst\tflag\n1\t2\tx\n")
        with self.assertRaises(cr.ReportError) as caught:
            cr.read_checks(bad)
        self.assertIn("no column titled last", str(caught.exception))

    def test_qc_rows_read_the_members_files_by_title(self):
        a = family("A", [])
        a.member_titles = ["status", "snp_lrr_spread", "lrr_sd", "qc_flag", "qc"]
        a.member_rows = {
            "A_father": {"sample": "A_father", "status": "used", "snp_lrr_spread": "0.2", "lrr_sd": "0.21", "qc_flag": ".",
                         "qc": "pass"},
            "A_mother": {"sample": "A_mother", "status": "bad_quality", "snp_lrr_spread": "0.5", "lrr_sd": "0.45",
                         "qc_flag": ".", "qc": "lrr_sd"},
            "A_child1": {"sample": "A_child1", "status": "used", "snp_lrr_spread": "0.2", "lrr_sd": "0.2",
                         "qc_flag": "baf_drift", "qc": "pass"},
            "A_child2": {"sample": "A_child2", "status": "used", "snp_lrr_spread": "0.2", "lrr_sd": "0.2",
                         "qc_flag": ".", "qc": "wf"},
        }
        b = family("B", [])
        b.member_titles = ["status", "snp_lrr_spread"]
        b.member_rows = {"B_father": {"status": "used", "snp_lrr_spread": "0.1"}}
        sheet = [("A", "A_father", "father"), ("A", "A_mother", "mother"), ("A", "A_child1", "child"),
                 ("A", "A_child2", "child"), ("A", "A_child3", "child"), ("B", "B_father", "father"), ("C", "C_father", "father")]
        titles, rows = cq.qc_rows(sheet, {"A": a, "B": b}, {"A": "ok", "B": "ok", "C": "failed"})
        self.assertEqual(titles, ["family", "sample", "role", "family_status", "status", "snp_lrr_spread",
                                  "lrr_sd", "qc_flag", "qc", "flagged"])
        self.assertEqual(rows, [
            ["A", "A_father", "father", "ok", "used", "0.2", "0.21", ".", "pass", "no"],
            ["A", "A_mother", "mother", "ok", "bad_quality", "0.5", "0.45", ".", "lrr_sd", "yes"],
            ["A", "A_child1", "child", "ok", "used", "0.2", "0.2", "baf_drift", "pass", "yes"],
            ["A", "A_child2", "child", "ok", "used", "0.2", "0.2", ".", "wf", "yes"],
            ["A", "A_child3", "child", "ok", "NA", "NA", "NA", "NA", "NA", "no"],
            ["B", "B_father", "father", "ok", "used", "0.1", "NA", "NA", "NA", "no"],
            ["C", "C_father", "father", "failed", "NA", "NA", "NA", "NA", "NA", "no"],
        ])
        self.assertEqual(cq.find_column(titles, "lrr", "sd"), "lrr_sd")
        picture = os.path.join(self.dir.name, "qc.png")
        cq.qc_picture(titles, rows, picture)
        with open(picture, "rb") as f:
            self.assertEqual(f.read(4), b"\x89PNG")


if __name__ == "__main__":
    unittest.main()
