"""A family's files as the cohort steps read them: trelvo's CNV calls
(checked line by line), and what the installed trelvo accepts. Member calls
come from famexport's VCF (callsvcf.py), which joins the pieces of a CNV.

A CNV line of trelvo (tab-separated; n children, m = n + 2 members):
    chromosome, first and last marker, markers, first and last position,
    length, first and last marker name, the haplotype labels (one field:
    " l1 l2 ..." two per member, father's 1 2, mother's 3 4), the four founder
    haplotype states, n de novo digits (2: none), m copy numbers (father,
    mother, children), the confidence score: 17 + 2n fields.
"""

import subprocess
from dataclasses import dataclass


class FormatError(Exception):
    pass


@dataclass
class CnvLine:
    chrom: int
    first: int
    last: int
    start: int
    end: int
    labels: list
    states: list
    denovo: list
    copies: list
    score: int


def read_calls(path, members):
    """The CNV lines of a calls file for a family of `members` file-list
    members; raises FormatError naming the file and line."""
    children = members - 2
    want = 17 + 2 * children
    lines = []
    with open(path) as f:
        for number, raw in enumerate(f, start=1):
            raw = raw.rstrip("\r\n")
            if not raw.strip():
                continue
            fields = raw.split("\t")
            if len(fields) != want:
                raise FormatError(f"{path} line {number}: {len(fields)} fields, a family of "
                                  f"{members} members gives {want}")
            try:
                ints = [int(fields[i]) for i in (0, 1, 2, 4, 5)]
                labels = [int(v) for v in fields[9].split()]
                rest = [int(v) for v in fields[10:]]
            except ValueError:
                raise FormatError(f"{path} line {number}: a field that should be a whole number is not")
            if len(labels) != 2 * members:
                raise FormatError(f"{path} line {number}: {len(labels)} haplotype labels for {members} members")
            lines.append(CnvLine(ints[0], ints[1], ints[2], ints[3], ints[4], labels,
                                 rest[0:4], rest[4:4 + children], rest[4 + children:4 + children + members],
                                 rest[-1]))
    return lines


def trelvo_features(trelvo, options=("-pfb", "-threads")):
    """The optional trelvo options this build knows, of `options` ('-pfb', a
    marker map given by path, and '-threads' by default). Found in the usage
    text, or as option words in the program itself; unknown when it cannot
    be read."""
    found = set()
    try:
        usage = subprocess.run([trelvo], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=30).stdout
        with open(trelvo, "rb") as f:
            image = f.read()
    except (OSError, subprocess.SubprocessError):
        return found
    for option in options:
        word = option.encode()
        if word + b" " in usage or word + b"\t" in usage or word + b"\0" in image:
            found.add(option)
    return found


def x_support_missing(pipeline, trelvo):
    """What the programs lack for calling chromosome X, or "": the pipeline
    script's --par and --accept-sex (seen in its usage text) and trelvo's
    -sex, -par and -acceptsex."""
    try:
        usage = subprocess.run(["bash", pipeline, "--help"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=30).stdout
    except (OSError, subprocess.SubprocessError):
        usage = b""
    missing = []
    lacks = [o for o in ("--par", "--accept-sex") if o.encode() + b" " not in usage]
    if lacks:
        missing.append(f"the pipeline script {pipeline} has no {', '.join(lacks)}")
    known = trelvo_features(trelvo, ("-sex", "-par", "-acceptsex"))
    lacks = [o for o in ("-sex", "-par", "-acceptsex") if o not in known]
    if lacks:
        missing.append(f"{trelvo} has no {', '.join(lacks)}")
    return " and ".join(missing)


def read_member_order(path):
    """The sample IDs of a share list's member-order file (SHARE.members:
    a title line beginning with '#', then one ID a line)."""
    with open(path) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]
