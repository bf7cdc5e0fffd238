"""The cohort's two sheets, read and checked before anything runs.

samples:  family  sample  role  signal     one line per member
families: family  genotypes  ibd           one line per family

A member's signal is its signal file, or a VCF/BCF holding its LRR and BAF
in the FORMAT fields LRR and BAF (read by the member's sample ID). A
family's genotypes are a phased VCF/BCF, a folder of velmora's inputs, or
the word `signal`: the GType (or Allele1/Allele2) columns of the members'
signal files, which famprep phases by transmission.

Every problem is reported with the sheet and the line it is on; all problems
are collected, so one pass over the sheets shows them all. Problems that make
a family impossible to run are errors; a family without a father or a mother
line is run and reported as a warning.

Paths in the sheets are taken relative to the folder Snakemake runs in, as
the paths of the configuration file are.

Run alone, the module checks two sheets:
    python3 sheets.py SAMPLES.tsv FAMILIES.tsv [--fam COHORT.fam]
        [--chromosomes 1-22]
"""

import argparse
import os
import re
import sys
from dataclasses import dataclass, field

ROLES = ("father", "mother", "child")
SAMPLE_COLUMNS = ("family", "sample", "role", "signal")
FAMILY_COLUMNS = ("family", "genotypes", "ibd")
# Family IDs become folder names and Snakemake wildcard values: at most
# FAMILY_ID_MAX characters, and no piece repeated REPEAT_LIMIT times in a row
# (Snakemake takes a wildcard value ending so for an endless recursion).
FAMILY_ID = re.compile(r"^[A-Za-z0-9][A-Za-z0-9._-]*$")
FAMILY_ID_MAX = 64
REPEAT_LIMIT = 20
REPEATED = re.compile(r"(.+?)\1{%d,}" % (REPEAT_LIMIT - 1))
# Sample IDs go into whitespace-separated file lists, tables and messages.
SAMPLE_ID = re.compile(r"^[^\s/\x00-\x1f\x7f]+$")
SAMPLE_ID_MAX = 128
# Longer values are cut short in messages.
SHOWN_MAX = 40
VCF_SUFFIXES = (".vcf", ".vcf.gz", ".bcf")
# The genotypes column's word for genotypes read from the signal files.
SIGNAL_GENOTYPES = "signal"
# Chromosome X is number 23 inside the toolkit.
CHROMOSOME_X = 23
X_NAMES = ("X", "chrX", "23")
# The builds whose pseudo-autosomal regions of X the programs know; any other
# value of 'par' is a BED file of the regions.
PAR_BUILDS = ("grch37", "hg19", "b37", "grch38", "hg38", "none")
NO_VALUE = ("", "-", "NA", ".")


class SheetError(Exception):
    """One or more problems that stop the run; str() lists them, one a line."""


@dataclass
class Member:
    sample: str
    role: str
    signal: str  # absolute path
    line: int  # line in the samples sheet

    def signal_is_vcf(self):
        """Whether the signal is a VCF/BCF (FORMAT LRR and BAF)."""
        return self.signal.endswith(VCF_SUFFIXES)


@dataclass
class Family:
    family: str
    line: int  # line in the families sheet
    genotypes: str  # absolute path: a VCF/BCF file or a folder; "" for the signal form
    form: str  # "vcf", "dir" or "signal" (genotypes from the signal files)
    ibd: str = ""  # absolute path or ""
    ibd_kind: str = ""  # "--ibd" or "--match"
    members: list = field(default_factory=list)
    fam_lines: list = field(default_factory=list)  # the family's .fam lines (VCF form)

    def ordered_members(self):
        """Father, mother, then the children in sheet order."""
        by_role = {r: [m for m in self.members if m.role == r] for r in ROLES}
        return by_role["father"] + by_role["mother"] + by_role["child"]

    def parent(self, role):
        for m in self.members:
            if m.role == role:
                return m
        return None


def shown(value):
    """A value for a message: quoted, cut short when long."""
    if len(value) <= SHOWN_MAX:
        return f"'{value}'"
    return f"'{value[:SHOWN_MAX]}...' ({len(value)} characters)"


def brief(value):
    """A value as it is, or quoted and cut short when long."""
    return value if len(value) <= SHOWN_MAX else shown(value)


def family_id_problem(fid):
    """What is wrong with a family ID, or None."""
    if len(fid) > FAMILY_ID_MAX:
        return f"family ID {shown(fid)} is longer than {FAMILY_ID_MAX} characters (it names a folder)"
    if not FAMILY_ID.match(fid):
        return (f"family ID {shown(fid)} may hold only letters, digits, '.', '_' and '-', and must start "
                "with a letter or digit (it names a folder)")
    m = REPEATED.search(fid)
    if m:
        return (f"family ID {shown(fid)} repeats '{m.group(1)}' {len(m.group(0)) // len(m.group(1))} times "
                f"in a row; at most {REPEAT_LIMIT - 1} repeats of one piece are allowed (Snakemake "
                "refuses such a folder name)")
    return None


def sample_id_problem(sid):
    """What is wrong with a sample ID, or None."""
    if len(sid) > SAMPLE_ID_MAX:
        return f"sample ID {shown(sid)} is longer than {SAMPLE_ID_MAX} characters"
    if not SAMPLE_ID.match(sid):
        return f"sample ID {shown(sid)} is empty or holds a blank, a control character or '/'"
    return None


def parse_chromosomes(value):
    """A list of chromosome numbers 1..22, and 23 for X, from a list, a
    number or a text such as "1-22", "1-22,X" or "1,2,5" (or "1 2 5");
    raises ValueError."""
    if value is None:
        return list(range(1, 23))
    if isinstance(value, int):
        items = [str(value)]
    elif isinstance(value, (list, tuple)):
        items = [str(v) for v in value]
    else:
        items = re.split(r"[,\s]+", str(value).strip())
    chroms = []
    for item in items:
        if not item:
            continue
        if item in X_NAMES:
            item = str(CHROMOSOME_X)
        m = re.fullmatch(r"(\d+)(?:-(\d+))?", item)
        if not m:
            raise ValueError(f"'{item}' is not a chromosome number or range")
        lo = int(m.group(1))
        hi = int(m.group(2)) if m.group(2) else lo
        if not (1 <= lo <= hi <= CHROMOSOME_X):
            raise ValueError(f"'{item}' is not within chromosomes 1 to 22 and X (23)")
        for c in range(lo, hi + 1):
            if c not in chroms:
                chroms.append(c)
    if not chroms:
        raise ValueError("no chromosome given")
    return chroms


def par_setting(value):
    """The configuration's 'par' as the programs take it: a build name as
    given, else a BED file's path made absolute (relative to the folder
    Snakemake runs in); "" when not set."""
    if value in (None, ""):
        return ""
    value = str(value)
    if value.lower() in PAR_BUILDS:
        return value
    return os.path.abspath(os.path.expanduser(value))


def accept_sex_setting(value):
    """The configuration's 'accept_sex': true or false (also as the words
    'true' and 'false', which --config on the command line gives as text);
    False when not set. Raises ValueError otherwise."""
    if value is None:
        return False
    if isinstance(value, str) and value.lower() in ("true", "false"):
        return value.lower() == "true"
    if isinstance(value, bool):
        return value
    raise ValueError(f"'{value}' is neither true nor false")


def read_table(path, columns, errors):
    """Rows of a tab-separated sheet with the named columns (any order, other
    columns ignored) as (line number, {column: value}); blank lines and lines
    starting with '#' are skipped."""
    try:
        with open(path, newline="") as f:
            text = f.read()
    except OSError as e:
        errors.append(f"{path}: cannot be read ({e.strerror})")
        return []
    rows = []
    header = None
    for number, raw in enumerate(text.splitlines(), start=1):
        line = raw.rstrip("\r")
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        fields = [v.strip() for v in line.split("\t")]
        if header is None:
            header = fields
            missing = [c for c in columns if c not in header]
            if missing:
                errors.append(
                    f"{path} line {number}: the header lacks the column(s) "
                    f"{', '.join(missing)} (expected: {' '.join(columns)}, tab-separated)")
                return []
            index = {c: header.index(c) for c in columns}
            continue
        if len(fields) < len(header):
            fields += [""] * (len(header) - len(fields))
        elif len(fields) > len(header):
            errors.append(f"{path} line {number}: {len(fields)} fields, the header has {len(header)}")
            continue
        rows.append((number, {c: fields[i] for c, i in index.items()}))
    if header is None:
        errors.append(f"{path}: no header line (expected: {' '.join(columns)})")
    return rows


def read_fam(path, errors):
    """The cohort .fam as {family: [(line number, fields)]}."""
    fams = {}
    try:
        with open(path, newline="") as f:
            lines = f.read().splitlines()
    except OSError as e:
        errors.append(f"fam {path}: cannot be read ({e.strerror})")
        return fams
    for number, raw in enumerate(lines, start=1):
        fields = raw.split()
        if not fields:
            continue
        if len(fields) < 6:
            errors.append(f"{path} line {number}: {len(fields)} fields, a .fam line has 6 "
                          "(family, individual, father, mother, sex, phenotype)")
            continue
        fams.setdefault(fields[0], []).append((number, fields))
    return fams


def absolute(path):
    return os.path.abspath(os.path.expanduser(path))


def check_genotype_folder(family, where, chromosomes, errors):
    folder = family.genotypes
    needed = ["family.txt"] + [f"chr{c}.{ext}" for c in chromosomes for ext in ("map", "ped", "match")]
    missing = [n for n in needed if not os.path.isfile(os.path.join(folder, n))]
    if missing:
        shown = ", ".join(missing[:6]) + (f" and {len(missing) - 6} more" if len(missing) > 6 else "")
        errors.append(f"{where}: genotype folder {folder} lacks {shown}")


def genotypes_form(geno, where, errors):
    """"dir" or "vcf" for the genotypes a families line names, else None
    (the error noted)."""
    if os.path.isdir(geno):
        return "dir"
    if os.path.isfile(geno):
        if geno.endswith(VCF_SUFFIXES):
            return "vcf"
        errors.append(f"{where}: genotypes {geno} is neither a folder nor a VCF/BCF "
                      f"({', '.join(VCF_SUFFIXES)})")
        return None
    errors.append(f"{where}: genotypes {geno} does not exist")
    return None


def read_families(family_rows, families_path, chromosomes, errors, warnings):
    """{family: Family} of the families sheet's usable lines, in order."""
    families = {}
    for number, row in family_rows:
        where = f"{families_path} line {number}"
        fid = row["family"]
        problem = family_id_problem(fid)
        if problem:
            errors.append(f"{where}: {problem}")
            continue
        if fid in families:
            errors.append(f"{where}: family {fid} is listed twice (first at line {families[fid].line})")
            continue
        if row["genotypes"] in NO_VALUE:
            errors.append(f"{where}: family {fid} names no genotypes")
            continue
        if row["genotypes"] == SIGNAL_GENOTYPES and os.path.lexists(SIGNAL_GENOTYPES):
            # A folder or file of that name keeps the meaning it had before
            # the word did.
            geno = absolute(row["genotypes"])
            warnings.append(f"{where}: genotypes '{SIGNAL_GENOTYPES}' is taken as {geno}, which exists; the "
                            "word for genotypes in the signal files is then unusable: rename it")
            form = genotypes_form(geno, where, errors)
        elif row["genotypes"] == SIGNAL_GENOTYPES:
            geno, form = "", "signal"
        else:
            geno = absolute(row["genotypes"])
            form = genotypes_form(geno, where, errors)
        if form is None:
            continue
        fam = Family(fid, number, geno, form)
        if row["ibd"] not in NO_VALUE:
            ibd = absolute(row["ibd"])
            if form == "dir":
                errors.append(f"{where}: an ibd file is used with a VCF only; the folder "
                              f"{geno} already holds the MATCH files")
            elif not os.path.isfile(ibd):
                errors.append(f"{where}: ibd file {ibd} does not exist")
            else:
                fam.ibd = ibd
                fam.ibd_kind = "--match" if ibd.endswith(".match") else "--ibd"
        if form == "dir":
            check_genotype_folder(fam, where, chromosomes, errors)
        families[fid] = fam
    return families


def add_samples(sample_rows, family_rows, families, samples_path, families_path, errors):
    """Each usable line of the samples sheet becomes a member of its family."""
    seen_samples = {}
    parent_lines = {}
    for number, row in sample_rows:
        where = f"{samples_path} line {number}"
        fid, sid, role, signal = row["family"], row["sample"], row["role"], row["signal"]
        problem = sample_id_problem(sid)
        if problem:
            errors.append(f"{where}: {problem}")
            continue
        if sid in seen_samples:
            errors.append(f"{where}: sample {sid} is listed twice (first at line {seen_samples[sid]})")
            continue
        seen_samples[sid] = number
        if role not in ROLES:
            errors.append(f"{where}: unknown role {shown(role)} of sample {sid} (father, mother or child)")
            continue
        if fid not in families:
            known = any(fid == r["family"] for _, r in family_rows)
            errors.append(f"{where}: family {brief(fid)} of sample {sid} is "
                          + ("not usable (see the families sheet)" if known
                             else f"not in the families sheet {families_path}"))
            continue
        if role in ("father", "mother"):
            key = (fid, role)
            if key in parent_lines:
                errors.append(f"{where}: family {fid} has a second {role} line "
                              f"(first at line {parent_lines[key]})")
                continue
            parent_lines[key] = number
        if signal in NO_VALUE:
            errors.append(f"{where}: sample {sid} names no signal file")
            continue
        path = absolute(signal)
        if not os.path.isfile(path):
            errors.append(f"{where}: signal file {path} of sample {sid} does not exist")
            continue
        families[fid].members.append(Member(sid, role, path, number))


def check_members(families, sample_rows, fams, samples_path, families_path, fam_path, errors, warnings):
    """Every family has a child, its parents (or a warning), and, with a VCF,
    its members in the .fam (fams: the .fam's lines by family)."""
    for fam in families.values():
        where = f"{families_path} line {fam.line}"
        if not fam.members:
            if not any(r["family"] == fam.family for _, r in sample_rows):
                errors.append(f"{where}: family {fam.family} has no line in the samples sheet {samples_path}")
            continue
        if not any(m.role == "child" for m in fam.members):
            errors.append(f"{where}: family {fam.family} has no child line in {samples_path}")
        if fam.form == "signal":
            for m in fam.members:
                if m.signal_is_vcf():
                    errors.append(f"{samples_path} line {m.line}: family {fam.family} takes its genotypes from "
                                  f"the GType columns of its signal files, but the signal of {m.sample} is a VCF "
                                  f"({m.signal}); name that VCF as the family's genotypes instead")
        for role in ("father", "mother"):
            if fam.parent(role) is None:
                warnings.append(f"{where}: family {fam.family} has no {role} line in {samples_path}; "
                                f"it is run with the {role}'s slot empty")
        if fam.form in ("vcf", "signal") and fams is not None:
            lines = fams.get(fam.family)
            if not lines:
                errors.append(f"{where}: family {fam.family} is not in the fam file {absolute(fam_path)}")
                continue
            fam.fam_lines = [" ".join(fields) for _, fields in lines]
            in_fam = {fields[1] for _, fields in lines}
            for m in fam.members:
                if m.sample not in in_fam:
                    errors.append(f"{samples_path} line {m.line}: sample {m.sample} is not a member "
                                  f"of family {fam.family} in {absolute(fam_path)}")


def load_cohort(samples_path, families_path, chromosomes, fam_path=None):
    """Reads and checks both sheets. Returns ({family: Family} in sheet
    order, [warnings]); raises SheetError listing every error."""
    errors, warnings = [], []
    family_rows = read_table(families_path, FAMILY_COLUMNS, errors)
    sample_rows = read_table(samples_path, SAMPLE_COLUMNS, errors)
    if errors:
        raise SheetError("\n".join(errors))

    families = read_families(family_rows, families_path, chromosomes, errors, warnings)
    add_samples(sample_rows, family_rows, families, samples_path, families_path, errors)
    fams = None
    if any(f.form in ("vcf", "signal") for f in families.values()):
        if not fam_path:
            first = next(f for f in families.values() if f.form in ("vcf", "signal"))
            has = "a VCF" if first.form == "vcf" else "its genotypes in its signal files"
            errors.append(f"{families_path} line {first.line}: family {first.family} has {has}; "
                          "the configuration needs 'fam', the cohort's PLINK .fam")
        else:
            fams = read_fam(absolute(fam_path), errors)
    check_members(families, sample_rows, fams, samples_path, families_path, fam_path, errors, warnings)
    if errors:
        raise SheetError("\n".join(errors))
    return families, warnings


def main(argv=None):
    parser = argparse.ArgumentParser(description="Checks the cohort's samples and families sheets.")
    parser.add_argument("samples")
    parser.add_argument("families")
    parser.add_argument("--fam")
    parser.add_argument("--chromosomes", default="1-22")
    args = parser.parse_args(argv)
    try:
        chroms = parse_chromosomes(args.chromosomes)
        families, warnings = load_cohort(args.samples, args.families, chroms, args.fam)
    except (SheetError, ValueError) as e:
        print(f"sheets: error: {e}".replace("\n", "\nsheets: error: "), file=sys.stderr)
        return 1
    for w in warnings:
        print(f"sheets: warning: {w}", file=sys.stderr)
    members = sum(len(f.members) for f in families.values())
    print(f"sheets: {len(families)} families, {members} members: sheets are fine", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
