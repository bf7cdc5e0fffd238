"""A family's CNVs as famexport writes them in its VCF, read by the cohort
steps: one record per CNV (touching pieces already joined by famexport), the
copy number of every member and the origin of every child.

The cohort's tables are made from these records, so that a CNV has the same
extent, pieces and origin in cohort.calls.tsv, in the family's BED and in the
VCFs. Origins are famexport's words: `paternal`, `maternal`, `biparental`,
`denovo` (several joined by `+` when a CNV's pieces differ) for a child; a
parent's own call has the origin `parent`.

A member's normal copy number on a record is its genotype's ploidy: 2 on the
autosomes, 1 for a male on chromosome X outside the pseudo-autosomal regions
(famexport writes his GT haploid). A member at its normal copy number is no
carrier.
"""

import gzip
from dataclasses import dataclass, field


class FormatError(Exception):
    pass


@dataclass
class Record:
    line: int            # line of the VCF
    chrom: str
    pos: int             # first position
    end: int             # last position
    markers: int
    score: int
    first_marker: str
    last_marker: str
    cn: list             # per sample, None when the member's data were not used
    origins: list        # per child (third sample on)
    info: dict = field(default_factory=dict)
    normal: list = field(default_factory=list)  # per sample: normal copy number (GT ploidy)

    def normal_cn(self, k):
        return self.normal[k] if k < len(self.normal) else 2

    def changed(self, k):
        """Whether member k's copy number is known and not its normal one."""
        return self.cn[k] is not None and self.cn[k] != self.normal_cn(k)

    def direction(self, k):
        return direction(self.cn[k], self.normal_cn(k))

    def directions(self):
        """'loss' and/or 'gain': the directions of the members' changes."""
        return {self.direction(k) for k in range(len(self.cn)) if self.changed(k)}


@dataclass
class MemberCall:
    member: int          # sample position, 0-based
    record: int          # index of the record in the family's VCF
    chrom: str
    start: int
    end: int
    markers: int
    copies: int
    origin: str
    score: int


def chromosome_key(name):
    """A chromosome's name as trelvo numbers it in its calls and matrices:
    "chr" dropped, X (and XY, 25) as 23."""
    name = str(name).removeprefix("chr")
    return "23" if name in ("X", "XY", "25") else name


def direction(cn, normal=2):
    return "loss" if cn < normal else "gain"


def open_text(path):
    with open(path, "rb") as f:
        gzipped = f.read(2) == b"\x1f\x8b"
    return gzip.open(path, "rt") if gzipped else open(path)


def read_vcf(path):
    """(samples, records) of a famexport VCF (bgzipped or plain); raises
    FormatError naming the file and line."""
    samples, records = None, []
    try:
        with open_text(path) as f:
            for number, raw in enumerate(f, start=1):
                raw = raw.rstrip("\r\n")
                if raw.startswith("##") or not raw:
                    continue
                fields = raw.split("\t")
                if raw.startswith("#CHROM"):
                    samples = fields[9:]
                    continue
                if samples is None:
                    raise FormatError(f"{path} line {number}: a record before the #CHROM line")
                records.append(parse_record(path, number, fields, samples))
    except (OSError, EOFError, UnicodeDecodeError) as e:
        raise FormatError(f"{path}: cannot be read ({e})")
    if samples is None:
        raise FormatError(f"{path}: no #CHROM line")
    return samples, records


def parse_record(path, number, fields, samples):
    where = f"{path} line {number}"
    if len(fields) != 9 + len(samples):
        raise FormatError(f"{where}: {len(fields)} fields for {len(samples)} samples")
    info = {}
    for item in fields[7].split(";"):
        key, _, value = item.partition("=")
        info[key] = value
    try:
        pos, end = int(fields[1]), int(info["END"])
        markers, score = int(info["NMARKERS"]), int(info["SCORE"])
    except (KeyError, ValueError):
        raise FormatError(f"{where}: END, NMARKERS or SCORE missing or not a whole number")
    keys = fields[8].split(":")
    if "CN" not in keys:
        raise FormatError(f"{where}: no CN in FORMAT")
    at = keys.index("CN")
    gt = keys.index("GT") if "GT" in keys else None
    cn, normal = [], []
    for value in fields[9:]:
        parts = value.split(":")
        alleles = parts[gt] if gt is not None and gt < len(parts) else ""
        normal.append(alleles.count("/") + alleles.count("|") + 1 if alleles else 2)
        word = parts[at] if at < len(parts) else "."
        if word == ".":
            cn.append(None)
            continue
        try:
            cn.append(int(word))
        except ValueError:
            raise FormatError(f"{where}: copy number '{word}' is not a whole number")
    children = len(samples) - 2
    origins = info.get("ORIGIN", "").split(",") if children > 0 else []
    if len(origins) != children:
        raise FormatError(f"{where}: ORIGIN gives {len(origins)} values for {children} children")
    return Record(number, fields[0], pos, end, markers, score, info.get("FIRSTMARKER", ""),
                  info.get("LASTMARKER", ""), cn, origins, info, normal)


def member_calls(records):
    """One call per member whose copy number on a record is known and not its
    normal one, in record order, members in sample order."""
    calls = []
    for i, r in enumerate(records):
        for k, cn in enumerate(r.cn):
            if not r.changed(k):
                continue
            origin = "parent" if k < 2 else r.origins[k - 2]
            calls.append(MemberCall(k, i, r.chrom, r.pos, r.end, r.markers, cn, origin, r.score))
    return calls


def is_denovo(origin):
    return "denovo" in origin.split("+")
