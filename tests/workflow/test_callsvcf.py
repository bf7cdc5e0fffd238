"""famexport's VCF read back as member calls, on hand-made records of a
family of four (father, mother, two children)."""

import gzip
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "workflow", "scripts"))
import callsvcf  # noqa: E402

HEADER = ("##fileformat=VCFv4.2\n"
          "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tF_father\tF_mother\tF_child1\tF_child2\n")


def record(chrom, pos, end, markers, score, origin, cns):
    """A record as famexport writes it; cns per member, '.' for missing."""
    gts = {0: "1/1", 1: "0/1", 2: "0/0", 3: "0/1", 4: "1/1", ".": "./."}
    samples = "\t".join(f"{gts[c]}:{c}" for c in cns)
    return (f"{chrom}\t{pos}\t.\tN\t<DEL>\t.\tPASS\tEND={end};SVTYPE=DEL;NMARKERS={markers};"
            f"FIRSTMARKER=rsA;LASTMARKER=rsB;SCORE={score};ORIGIN={origin}\tGT:CN\t{samples}\n")


class MemberCalls(unittest.TestCase):
    def read(self, text, gz=True):
        with tempfile.NamedTemporaryFile(suffix=".vcf.gz" if gz else ".vcf", delete=False) as f:
            f.write(gzip.compress(text.encode()) if gz else text.encode())
        try:
            return callsvcf.read_vcf(f.name)
        finally:
            os.unlink(f.name)

    def test_one_call_per_member_change_with_famexports_origins(self):
        text = HEADER + "".join([
            # the mother's loss passed to child 1
            record(1, 1000, 5000, 12, 700, "maternal,none", [2, 1, 1, 2]),
            # a de novo gain of child 2; the father's data not used
            record(2, 300, 900, 5, 80, "none,denovo", [".", 2, 2, 3]),
            # pieces of differing origin in child 1, both parents' losses in child 2
            record(3, 10, 20, 3, 9, "paternal+denovo,biparental", [1, 1, 1, 0]),
        ])
        for gz in (True, False):
            with self.subTest(gzipped=gz):
                samples, records = self.read(text, gz)
                self.assertEqual(samples, ["F_father", "F_mother", "F_child1", "F_child2"])
                calls = [(c.member, c.record, c.chrom, c.start, c.end, c.markers, c.copies, c.origin, c.score)
                         for c in callsvcf.member_calls(records)]
                self.assertEqual(calls, [
                    (1, 0, "1", 1000, 5000, 12, 1, "parent", 700),
                    (2, 0, "1", 1000, 5000, 12, 1, "maternal", 700),
                    (3, 1, "2", 300, 900, 5, 3, "denovo", 80),
                    (0, 2, "3", 10, 20, 3, 1, "parent", 9),
                    (1, 2, "3", 10, 20, 3, 1, "parent", 9),
                    (2, 2, "3", 10, 20, 3, 1, "paternal+denovo", 9),
                    (3, 2, "3", 10, 20, 3, 0, "biparental", 9),
                ])
                self.assertEqual([r.directions() for r in records], [{"loss"}, {"gain"}, {"loss"}])
        self.assertTrue(callsvcf.is_denovo("paternal+denovo"))
        self.assertFalse(callsvcf.is_denovo("biparental"))

    def test_a_males_normal_x_is_no_call(self):
        # Chromosome X outside the pseudo-autosomal regions: the father and
        # the son (child 2) haploid, their normal copy number 1. The father's
        # copy 1 is no call; the mother's and the daughter's copy 1 is a
        # loss, the son's copy 0 a loss, copy 2 a gain.
        line = ("X\t100\t.\tN\t<DEL>\t.\tPASS\tEND=900;SVTYPE=DEL;NMARKERS=7;FIRSTMARKER=rsA;LASTMARKER=rsB;"
                "SCORE=50;ORIGIN=maternal,maternal\tGT:CN\t0:1\t0/1:1\t0/1:1\t1:0\n")
        gain = line.replace("\t1:0\n", "\t1:2\n").replace("0/1:1\t0/1:1", "0/0:2\t0/0:2")
        _, records = self.read(HEADER + line + gain)
        self.assertEqual([(r.chrom, r.normal) for r in records], [("X", [1, 2, 2, 1])] * 2)
        calls = [(c.member, c.record, c.copies, c.origin) for c in callsvcf.member_calls(records)]
        self.assertEqual(calls, [(1, 0, 1, "parent"), (2, 0, 1, "maternal"), (3, 0, 0, "maternal"),
                                 (3, 1, 2, "maternal")])
        self.assertEqual([r.directions() for r in records], [{"loss"}, {"gain"}])
        self.assertEqual([callsvcf.chromosome_key(c) for c in ("X", "chrX", "23", "chr7", "XY")],
                         ["23", "23", "23", "7", "23"])

    def test_bad_records_name_the_file_and_line(self):
        good = record(1, 1000, 5000, 12, 700, "maternal,none", [2, 1, 1, 2])
        cases = [
            (good.rsplit("\t", 1)[0] + "\n", "line 3: 12 fields for 4 samples"),
            (good.replace("END=5000;", ""), "line 3: END, NMARKERS or SCORE missing"),
            (good.replace("0/1:1\t0/1:1", "0/1:x\t0/1:1"), "line 3: copy number 'x' is not a whole number"),
            (good.replace("ORIGIN=maternal,none", "ORIGIN=maternal"), "line 3: ORIGIN gives 1 values for 2 children"),
        ]
        for line, expected in cases:
            with self.subTest(expected=expected):
                with self.assertRaises(callsvcf.FormatError) as caught:
                    self.read(HEADER + line)
                self.assertIn(expected, str(caught.exception))
        with self.assertRaises(callsvcf.FormatError) as caught:
            self.read(good)
        self.assertIn("line 1: a record before the #CHROM line", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
