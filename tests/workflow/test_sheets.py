"""The cohort sheets' checks: each bad sheet gives a message naming its line."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "workflow", "scripts"))
import sheets  # noqa: E402

FAMILIES_HEADER = "family\tgenotypes\tibd\n"
SAMPLES_HEADER = "family\tsample\trole\tsignal\n"


class SheetChecks(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.old_cwd = os.getcwd()
        os.chdir(self.dir)
        # One genotype folder for chromosome 1, a VCF and a few signal files.
        os.mkdir("geno")
        for name in ("family.txt", "chr1.map", "chr1.ped", "chr1.match"):
            open(os.path.join("geno", name), "w").close()
        for name in ("f.vcf.gz", "seg.ibd.gz", "seg.match", "s1.txt", "s2.txt", "s3.txt"):
            open(name, "w").close()
        with open("cohort.fam", "w") as f:
            f.write("V V_f 0 0 1 -9\nV V_m 0 0 2 -9\nV V_c V_f V_m 1 -9\n")

    def tearDown(self):
        os.chdir(self.old_cwd)
        self.tmp.cleanup()

    def load(self, families, samples, fam=None):
        with open("families.tsv", "w") as f:
            f.write(families)
        with open("samples.tsv", "w") as f:
            f.write(samples)
        return sheets.load_cohort("samples.tsv", "families.tsv", [1], fam)

    def test_good_sheets(self):
        families, warnings = self.load(
            FAMILIES_HEADER + "A\tgeno\t\nV\tf.vcf.gz\tseg.ibd.gz\n",
            SAMPLES_HEADER + "A\ta_c\tchild\ts3.txt\nA\ta_f\tfather\ts1.txt\nA\ta_m\tmother\ts2.txt\r\n"
            "V\tV_f\tfather\ts1.txt\nV\tV_m\tmother\ts2.txt\nV\tV_c\tchild\ts3.txt\n",
            fam="cohort.fam")
        self.assertEqual(warnings, [])
        self.assertEqual(list(families), ["A", "V"])
        a, v = families["A"], families["V"]
        self.assertEqual(a.form, "dir")
        self.assertEqual([m.sample for m in a.ordered_members()], ["a_f", "a_m", "a_c"])
        self.assertEqual(v.form, "vcf")
        self.assertEqual((v.ibd_kind, os.path.basename(v.ibd)), ("--ibd", "seg.ibd.gz"))
        self.assertEqual(v.fam_lines, ["V V_f 0 0 1 -9", "V V_m 0 0 2 -9", "V V_c V_f V_m 1 -9"])
        self.assertEqual(a.members[0].signal, os.path.join(self.dir, "s3.txt"))

    def test_errors_name_the_line(self):
        good_family = FAMILIES_HEADER + "A\tgeno\t\n"
        trio = "A\ta_f\tfather\ts1.txt\nA\ta_m\tmother\ts2.txt\nA\ta_c\tchild\ts3.txt\n"
        cases = [
            # (families sheet, samples sheet, expected message part)
            (good_family, SAMPLES_HEADER + trio + "A\ta_x\tuncle\ts3.txt\n",
             "samples.tsv line 5: unknown role 'uncle' of sample a_x"),
            (good_family, SAMPLES_HEADER + trio + "A\ta_c\tchild\ts3.txt\n",
             "samples.tsv line 5: sample a_c is listed twice (first at line 4)"),
            (good_family, SAMPLES_HEADER + trio + "A\ta_d\tchild\tnone.txt\n",
             "samples.tsv line 5: signal file"),
            (good_family, SAMPLES_HEADER + trio + "A\ta_f2\tfather\ts1.txt\n",
             "samples.tsv line 5: family A has a second father line (first at line 2)"),
            (good_family, SAMPLES_HEADER + trio + "B\tb_c\tchild\ts3.txt\n",
             "samples.tsv line 5: family B of sample b_c is not in the families sheet"),
            (good_family, SAMPLES_HEADER + trio + "A\ta c\tchild\ts3.txt\n",
             "samples.tsv line 5: sample ID 'a c' is empty or holds a blank"),
            (good_family + "A\tgeno\t\n", SAMPLES_HEADER + trio,
             "families.tsv line 3: family A is listed twice (first at line 2)"),
            (good_family + "../up\tgeno\t\n", SAMPLES_HEADER + trio,
             "families.tsv line 3: family ID '../up' may hold only"),
            (good_family + "C\tnowhere\t\n", SAMPLES_HEADER + trio,
             "families.tsv line 3: genotypes"),
            (good_family + "C\tgeno\t\n", SAMPLES_HEADER + trio,
             "families.tsv line 3: family C has no line in the samples sheet"),
            (good_family + "C\ts1.txt\t\n", SAMPLES_HEADER + trio,
             "families.tsv line 3: genotypes"),
            (FAMILIES_HEADER + "A\tgeno\tseg.match\n", SAMPLES_HEADER + trio,
             "families.tsv line 2: an ibd file is used with a VCF only"),
            (FAMILIES_HEADER + "V\tf.vcf.gz\t\n", SAMPLES_HEADER + "V\tV_f\tfather\ts1.txt\nV\tV_c\tchild\ts3.txt\n",
             "families.tsv line 2: family V has a VCF; the configuration needs 'fam'"),
            (FAMILIES_HEADER + "A\tgeno\t\n", SAMPLES_HEADER + "A\ta_f\tfather\ts1.txt\n",
             "families.tsv line 2: family A has no child line"),
            (FAMILIES_HEADER + "A\tgeno\t\n", "family\tsample\tsignal\n",
             "samples.tsv line 1: the header lacks the column(s) role"),
        ]
        for families, samples, expected in cases:
            with self.subTest(expected=expected):
                with self.assertRaises(sheets.SheetError) as caught:
                    self.load(families, samples)
                self.assertIn(expected, str(caught.exception))

    def test_id_length_and_shape(self):
        trio = "A\ta_f\tfather\ts1.txt\nA\ta_m\tmother\ts2.txt\nA\ta_c\tchild\ts3.txt\n"
        long_family = "F" + "0123456789" * 26  # 261 characters
        cases = [
            # (family ID on line 3, expected message part)
            (long_family, "families.tsv line 3: family ID 'F012345678901234567890123456789012345678...' "
                          "(261 characters) is longer than 64 characters"),
            ("A" * 65, "is longer than 64 characters"),
            ("FAM" + "1" * 20, "families.tsv line 3: family ID 'FAM11111111111111111111' repeats '1' 20 times in a row"),
            ("F" + "ab" * 20 + "x", "repeats 'ab' 20 times in a row"),
        ]
        for fid, expected in cases:
            with self.subTest(fid=fid[:20]):
                with self.assertRaises(sheets.SheetError) as caught:
                    self.load(FAMILIES_HEADER + f"A\tgeno\t\n{fid}\tgeno\t\n", SAMPLES_HEADER + trio + f"{fid}\tx_c\tchild\ts3.txt\n")
                message = str(caught.exception)
                self.assertIn(expected, message)
                self.assertLess(max(len(line) for line in message.split("\n")), 300)
        # The limits themselves pass: 64 characters, 19 repeats.
        for fid in ("B" * 19 + "0123456789" * 4 + "abcde", "FAM" + "1" * 19):
            with self.subTest(fid=fid):
                families, _ = self.load(FAMILIES_HEADER + f"{fid}\tgeno\t\n", SAMPLES_HEADER + f"{fid}\tx_c\tchild\ts3.txt\n")
                self.assertEqual(list(families), [fid])
        samples = [
            ("s" * 129, "samples.tsv line 5: sample ID 'ssssssssssssssssssssssssssssssssssssssss...' (129 characters) "
                        "is longer than 128 characters"),
            ("a\x01b", "samples.tsv line 5: sample ID 'a\x01b' is empty or holds a blank, a control character"),
            ("a/b", "samples.tsv line 5: sample ID 'a/b' is empty"),
        ]
        for sid, expected in samples:
            with self.subTest(sid=sid[:20]):
                with self.assertRaises(sheets.SheetError) as caught:
                    self.load(FAMILIES_HEADER + "A\tgeno\t\n", SAMPLES_HEADER + trio + f"A\t{sid}\tchild\ts3.txt\n")
                self.assertIn(expected, str(caught.exception))
        families, _ = self.load(FAMILIES_HEADER + "A\tgeno\t\n", SAMPLES_HEADER + trio + f"A\t{'s' * 128}\tchild\ts3.txt\n")
        self.assertEqual(len(families["A"].members), 4)

    def test_signal_from_a_vcf_and_genotypes_from_the_signal(self):
        # One VCF with the members' LRR and BAF, named as the genotypes and
        # as every member's signal; and a family whose genotypes are its
        # signal files' GType columns.
        with open("cohort.fam", "a") as f:
            f.write("G G_f 0 0 1 -9\nG G_m 0 0 2 -9\nG G_c G_f G_m 2 -9\n")
        families, warnings = self.load(
            FAMILIES_HEADER + "V\tf.vcf.gz\t\nG\tsignal\tseg.ibd.gz\n",
            SAMPLES_HEADER + "V\tV_f\tfather\tf.vcf.gz\nV\tV_m\tmother\tf.vcf.gz\nV\tV_c\tchild\tf.vcf.gz\n"
            "G\tG_f\tfather\ts1.txt\nG\tG_m\tmother\ts2.txt\nG\tG_c\tchild\ts3.txt\n",
            fam="cohort.fam")
        self.assertEqual(warnings, [])
        v, g = families["V"], families["G"]
        self.assertEqual([m.signal_is_vcf() for m in v.members], [True, True, True])
        self.assertEqual((g.form, g.genotypes, g.ibd_kind), ("signal", "", "--ibd"))
        self.assertEqual(g.fam_lines, ["G G_f 0 0 1 -9", "G G_m 0 0 2 -9", "G G_c G_f G_m 2 -9"])
        self.assertFalse(any(m.signal_is_vcf() for m in g.members))
        trio = "G\tG_f\tfather\ts1.txt\nG\tG_m\tmother\ts2.txt\nG\tG_c\tchild\t{}\n"
        cases = [
            # (samples sheet, .fam, expected message part)
            (trio.format("f.vcf.gz"), "cohort.fam",
             "samples.tsv line 4: family G takes its genotypes from the GType columns of its signal files, "
             "but the signal of G_c is a VCF"),
            (trio.format("s3.txt"), None,
             "families.tsv line 2: family G has its genotypes in its signal files; the configuration needs 'fam'"),
            (trio.format("s3.txt").replace("G_c", "G_z"), "cohort.fam",
             "samples.tsv line 4: sample G_z is not a member of family G"),
        ]
        for samples, fam, expected in cases:
            with self.subTest(expected=expected):
                with self.assertRaises(sheets.SheetError) as caught:
                    self.load(FAMILIES_HEADER + "G\tsignal\t\n", SAMPLES_HEADER + samples, fam=fam)
                self.assertIn(expected, str(caught.exception))
        # A folder named signal keeps its meaning, with a warning.
        os.rename("geno", "signal")
        families, warnings = self.load(FAMILIES_HEADER + "A\tsignal\t\n", SAMPLES_HEADER + "A\ta_c\tchild\ts3.txt\n")
        self.assertEqual((families["A"].form, families["A"].genotypes), ("dir", os.path.join(self.dir, "signal")))
        self.assertIn("families.tsv line 2: genotypes 'signal' is taken as", warnings[0])

    def test_vcf_family_members_must_be_in_the_fam(self):
        with self.assertRaises(sheets.SheetError) as caught:
            self.load(FAMILIES_HEADER + "V\tf.vcf.gz\t\n",
                      SAMPLES_HEADER + "V\tV_f\tfather\ts1.txt\nV\tV_z\tchild\ts3.txt\n", fam="cohort.fam")
        self.assertIn("samples.tsv line 3: sample V_z is not a member of family V", str(caught.exception))

    def test_a_missing_chromosome_file_is_named(self):
        with open("families.tsv", "w") as f:
            f.write(FAMILIES_HEADER + "A\tgeno\t\n")
        with open("samples.tsv", "w") as f:
            f.write(SAMPLES_HEADER + "A\ta_c\tchild\ts3.txt\n")
        with self.assertRaises(sheets.SheetError) as caught:
            sheets.load_cohort("samples.tsv", "families.tsv", [1, 2])
        self.assertIn("families.tsv line 2: genotype folder", str(caught.exception))
        self.assertIn("lacks chr2.map, chr2.ped, chr2.match", str(caught.exception))

    def test_absent_parents_are_warned_not_refused(self):
        families, warnings = self.load(FAMILIES_HEADER + "A\tgeno\t\n",
                                       SAMPLES_HEADER + "# a comment\n\nA\ta_m\tmother\ts2.txt\nA\ta_c\tchild\ts3.txt\n")
        self.assertEqual(len(warnings), 1)
        self.assertIn("families.tsv line 2: family A has no father line", warnings[0])
        self.assertEqual([m.sample for m in families["A"].ordered_members()], ["a_m", "a_c"])

    def test_chromosome_lists(self):
        cases = [(None, list(range(1, 23))), ("1-3", [1, 2, 3]), ([5, 1], [5, 1]), (7, [7]),
                 ("1, 2 4-5", [1, 2, 4, 5]),
                 # X is chromosome 23, after 22
                 ("X", [23]), ("1-2,chrX", [1, 2, 23]), ([1, "X", 23], [1, 23]), ("21-23", [21, 22, 23])]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(sheets.parse_chromosomes(value), expected)
        # The pseudo-autosomal regions: a build as given, else a BED file's path.
        for value, expected in ((None, ""), ("GRCh38", "GRCh38"), ("hg19", "hg19"), ("none", "none"),
                                ("par.bed", os.path.join(self.dir, "par.bed"))):
            with self.subTest(par=value):
                self.assertEqual(sheets.par_setting(value), expected)
        for value, expected in ((None, False), (True, True), (False, False), ("true", True), ("False", False)):
            with self.subTest(accept_sex=value):
                self.assertEqual(sheets.accept_sex_setting(value), expected)
        for value in ("yes", 1, "1"):
            with self.subTest(accept_sex=value):
                with self.assertRaises(ValueError):
                    sheets.accept_sex_setting(value)
        for value in ("0", "24", "Y", "22-24", "3-1", ""):
            with self.subTest(value=value):
                with self.assertRaises(ValueError):
                    sheets.parse_chromosomes(value)


if __name__ == "__main__":
    unittest.main()
