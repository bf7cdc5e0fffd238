"""A family's files as the cohort steps read them: trelvo's CNV calls turned
into one record per member call, and what the installed trelvo accepts.

A CNV line of trelvo (tab-separated; n children, m = n + 2 members):
    chromosome, first and last marker, markers, first and last position,
    length, first and last marker name, the haplotype labels (one field:
    " l1 l2 ..." two per member, father's 1 2, mother's 3 4), the four founder
    haplotype states, n de novo digits (2: none), m copy numbers (father,
    mother, children), the confidence score: 17 + 2n fields.
"""

import subprocess
from dataclasses import dataclass

ROLE_OF_POSITION = ("father", "mother")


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


@dataclass
class MemberCall:
    member: int  # file-list position, 0-based
    chrom: int
    first: int
    last: int
    start: int
    end: int
    copies: int
    origin: str
    score: int

    @property
    def markers(self):
        return self.last - self.first + 1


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


def origin(line, member):
    """Where a member's changed copy number comes from: a parent's own call is
    `parent`; a child's is `de_novo`, or `inherited_father`,
    `inherited_mother` or `inherited_both` after the founder haplotypes
    whose state is not 1 among the child's two labels."""
    if member < 2:
        return "parent"
    child = member - 2
    if line.denovo[child] != 2:
        return "de_novo"
    sources = set()
    for label in line.labels[2 * member:2 * member + 2]:
        if 1 <= label <= 4 and line.states[label - 1] != 1:
            sources.add("father" if label <= 2 else "mother")
    if sources == {"father"}:
        return "inherited_father"
    if sources == {"mother"}:
        return "inherited_mother"
    return "inherited_both"


def member_calls(lines, members):
    """One record per member whose copy number is not 2 on a CNV line.
    trelvo writes a CNV that crosses a share-row boundary as one line per
    row; a member's pieces that touch (the next starts at the marker after
    the last) with the same copy number and origin are joined into one call,
    which keeps the highest confidence."""
    calls = []
    open_call = [None] * members
    for line in lines:
        for k in range(members):
            cn = line.copies[k]
            if cn == 2:
                continue
            o = origin(line, k)
            prev = open_call[k]
            if (prev is not None and prev.chrom == line.chrom and line.first == prev.last + 1
                    and prev.copies == cn and prev.origin == o):
                prev.last, prev.end = line.last, line.end
                prev.score = max(prev.score, line.score)
                continue
            call = MemberCall(k, line.chrom, line.first, line.last, line.start, line.end, cn, o, line.score)
            calls.append(call)
            open_call[k] = call
    calls.sort(key=lambda c: (c.chrom, c.start, c.member))
    return calls


def trelvo_features(trelvo):
    """The optional trelvo options this build knows: '-pfb' (a marker map
    given by path) and '-threads'. Found in the usage text, or as option
    words in the program itself; unknown when it cannot be read."""
    found = set()
    try:
        usage = subprocess.run([trelvo], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=30).stdout
        with open(trelvo, "rb") as f:
            image = f.read()
    except (OSError, subprocess.SubprocessError):
        return found
    for option in ("-pfb", "-threads"):
        word = option.encode()
        if word + b" " in usage or word + b"\t" in usage or word + b"\0" in image:
            found.add(option)
    return found
