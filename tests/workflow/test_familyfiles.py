"""trelvo's CNV lines turned into member calls: origins and joined pieces,
on hand-made lines of a family of four (father, mother, two children)."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "workflow", "scripts"))
import familyfiles  # noqa: E402


def cnv_line(chrom, first, last, labels, states, denovo, copies, score):
    """A calls line as trelvo writes it; positions are 1000 x marker index."""
    fields = [chrom, first, last, last - first + 1, 1000 * first, 1000 * last,
              1000 * (last - first) + 1, f"rs{first}", f"rs{last}"]
    head = "\t".join(map(str, fields)) + "\t" + "".join(f" {v}" for v in labels)
    return head + "".join(f"\t{v}" for v in states + denovo + copies + [score]) + "\n"


FOUNDERS = [1, 2, 3, 4]


class MemberCalls(unittest.TestCase):
    def calls(self, text, members=4):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write(text)
        try:
            lines = familyfiles.read_calls(f.name, members)
        finally:
            os.unlink(f.name)
        return [(c.member, c.chrom, c.first, c.last, c.start, c.end, c.copies, c.origin, c.score)
                for c in familyfiles.member_calls(lines, members)]

    def test_origins(self):
        cases = [
            # mother's haplotype 3 lost; child 1 carries 3, child 2 carries 4
            ("inherited from the mother",
             cnv_line(1, 10, 20, FOUNDERS + [1, 3, 2, 4], [1, 1, 0, 1], [2, 2], [2, 1, 1, 2], 500),
             [(1, 1, 10, 20, 10000, 20000, 1, "parent", 500), (2, 1, 10, 20, 10000, 20000, 1, "inherited_mother", 500)]),
            # father's haplotype 2 doubled, carried by child 2
            ("inherited from the father",
             cnv_line(2, 5, 9, FOUNDERS + [1, 3, 2, 4], [1, 2, 1, 1], [2, 2], [3, 2, 2, 3], 70),
             [(0, 2, 5, 9, 5000, 9000, 3, "parent", 70), (3, 2, 5, 9, 5000, 9000, 3, "inherited_father", 70)]),
            # both parents' carried haplotypes lost in child 1
            ("inherited from both",
             cnv_line(3, 1, 4, FOUNDERS + [1, 3, 2, 4], [0, 1, 0, 1], [2, 2], [1, 1, 0, 2], 9),
             [(0, 3, 1, 4, 1000, 4000, 1, "parent", 9), (1, 3, 1, 4, 1000, 4000, 1, "parent", 9),
              (2, 3, 1, 4, 1000, 4000, 0, "inherited_both", 9)]),
            # a de novo gain in child 2
            ("de novo",
             cnv_line(4, 30, 40, FOUNDERS + [1, 3, 2, 4], [1, 1, 1, 1], [2, 3], [2, 2, 2, 3], 12),
             [(3, 4, 30, 40, 30000, 40000, 3, "de_novo", 12)]),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.calls(text), expected)

    def test_touching_pieces_are_joined(self):
        # The mother's loss crosses a share-row boundary (child 1 switches
        # from haplotype 3 to 4): her two pieces become one call with the
        # higher score; child 1 carries the first piece only.
        text = (cnv_line(1, 10, 20, FOUNDERS + [1, 3, 2, 4], [1, 1, 0, 1], [2, 2], [2, 1, 1, 2], 400)
                + cnv_line(1, 21, 30, FOUNDERS + [1, 4, 2, 4], [1, 1, 0, 1], [2, 2], [2, 1, 2, 2], 900)
                # a gap of one marker: not joined
                + cnv_line(1, 32, 35, FOUNDERS + [1, 4, 2, 4], [1, 1, 0, 1], [2, 2], [2, 1, 2, 2], 50)
                # touching, but another copy number: not joined
                + cnv_line(1, 36, 40, FOUNDERS + [1, 4, 2, 4], [1, 1, 0, 0], [2, 2], [2, 0, 1, 1], 60))
        self.assertEqual(self.calls(text), [
            (1, 1, 10, 30, 10000, 30000, 1, "parent", 900),
            (2, 1, 10, 20, 10000, 20000, 1, "inherited_mother", 400),
            (1, 1, 32, 35, 32000, 35000, 1, "parent", 50),
            (1, 1, 36, 40, 36000, 40000, 0, "parent", 60),
            (2, 1, 36, 40, 36000, 40000, 1, "inherited_mother", 60),
            (3, 1, 36, 40, 36000, 40000, 1, "inherited_mother", 60),
        ])

    def test_bad_lines_name_the_file_and_line(self):
        good = cnv_line(1, 10, 20, FOUNDERS + [1, 3, 2, 4], [1, 1, 0, 1], [2, 2], [2, 1, 1, 2], 500)
        cases = [
            (good + good.rsplit("\t", 1)[0] + "\n", "line 2: 20 fields, a family of 4 members gives 21"),
            (good.replace("\t500", "\tmany"), "line 1: a field that should be a whole number is not"),
            (good.replace(" 1 2 3 4 1 3 2 4", " 1 2 3 4 1 3"), "line 1: 6 haplotype labels for 4 members"),
        ]
        for text, expected in cases:
            with self.subTest(expected=expected):
                with self.assertRaises(familyfiles.FormatError) as caught:
                    self.calls(text)
                self.assertIn(expected, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
