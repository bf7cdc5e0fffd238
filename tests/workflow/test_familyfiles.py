"""trelvo's CNV lines as the workflow checks them, on hand-made lines of a
family of four (father, mother, two children)."""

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


class CallsLines(unittest.TestCase):
    def calls(self, text, members=4):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write(text)
        try:
            lines = familyfiles.read_calls(f.name, members)
        finally:
            os.unlink(f.name)
        return [(c.chrom, c.first, c.last, c.copies, c.score) for c in lines]

    def test_fields_of_a_line(self):
        text = cnv_line(1, 10, 20, FOUNDERS + [1, 3, 2, 4], [1, 1, 0, 1], [2, 2], [2, 1, 1, 2], 500)
        self.assertEqual(self.calls(text), [(1, 10, 20, [2, 1, 1, 2], 500)])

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
