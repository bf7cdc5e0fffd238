"""The workflow's Python code imports the standard library, Snakemake and its
own scripts only, as workflow/README.md states."""

import ast
import os
import re
import sys
import unittest

WORKFLOW = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "workflow")
# What Snakemake brings: its own package (in the Snakefile and the rules);
# matplotlib draws the cohort QC picture (workflow/README.md names both).
ALLOWED_OUTSIDE = {"snakemake", "matplotlib"}


def imported_modules(source, name):
    """Top-level module names of every import statement of the source."""
    tree = ast.parse(source, filename=name)
    names = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            names.update(a.name.split(".")[0] for a in node.names)
        elif isinstance(node, ast.ImportFrom) and node.level == 0:
            names.add(node.module.split(".")[0])
    return names


def snakemake_imports(text):
    """The import lines of a Snakefile or rules file (Snakemake's grammar is
    not Python's, but its import statements are), one statement a line."""
    lines = [line.strip() for line in text.splitlines()]
    return "\n".join(line for line in lines if re.match(r"(import|from\s+\S+\s+import)\s", line))


class Dependencies(unittest.TestCase):
    def setUp(self):
        self.scripts = sorted(f for f in os.listdir(os.path.join(WORKFLOW, "scripts")) if f.endswith(".py"))
        self.own = {f[:-3] for f in self.scripts}

    def outside(self, names):
        stdlib = sys.stdlib_module_names
        return sorted(n for n in names if n not in stdlib and n not in self.own and n not in ALLOWED_OUTSIDE)

    def test_scripts_import_the_standard_library_and_each_other(self):
        self.assertIn("run_family.py", self.scripts)
        for name in self.scripts:
            with open(os.path.join(WORKFLOW, "scripts", name)) as f:
                found = imported_modules(f.read(), name)
            self.assertEqual(self.outside(found), [], f"scripts/{name} imports more than it states")

    def test_rules_import_the_standard_library_snakemake_and_the_scripts(self):
        files = ["Snakefile"] + sorted(os.path.join("rules", f) for f in os.listdir(os.path.join(WORKFLOW, "rules")))
        seen = set()
        for name in files:
            with open(os.path.join(WORKFLOW, name)) as f:
                found = imported_modules(snakemake_imports(f.read()), name)
            seen |= found
            self.assertEqual(self.outside(found), [], f"{name} imports more than it states")
        # The check reads the files it means to: the rules import the scripts.
        self.assertTrue({"sheets", "cohort_summary"} <= seen, sorted(seen))

    def test_a_foreign_import_is_caught(self):
        cases = [("import numpy\n", ["numpy"]), ("from yaml import safe_load\n", ["yaml"]),
                 ("import os.path, json\n", []), ("from . import x\n", []), ("import sheets\n", [])]
        for source, want in cases:
            with self.subTest(source=source):
                self.assertEqual(self.outside(imported_modules(source, "case")), want)


if __name__ == "__main__":
    unittest.main()
