"""The cohort's reports, from the families that were called (status `ok`):

cohort.frequencies.tsv  per CNV (record of a family's calls.vcf.gz): how many
                        other families, and how many founders of other
                        families, carry an overlapping CNV of the same
                        direction (50 % reciprocal overlap); the cohort VCF
                        gets the two counts as INFO COHORTFAM and COHORTFOUNDERS
cohort.denovo.tsv       one line per de novo call of a child: region, copy
                        number, markers, score, the mean LRR and BAF of
                        father, mother and child over the region (trelvo's
                        normalised values), each member's status in trelvo's
                        members file, the counts above, the flags of
                        calls.txt.checks.tsv when the family has one, and the
                        path of the call's picture (relative to the results
                        folder; `-` when none was drawn)
Run by Snakemake (the rules `cohort_frequencies` and `denovo_report`; the
QC table is cohort_qc.py's); the functions are tested on hand-made families.
"""

import bisect
import os
import sys
from dataclasses import dataclass, field

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import callsvcf  # noqa: E402
import familyfiles  # noqa: E402
from cohort_summary import read_members, read_status  # noqa: E402

MISSING_LRR = -999.0  # trelvo's raw matrices write -1000 for a missing LRR
FREQUENCY_HEADER = ("family\tchromosome\tstart\tend\tsvtype\tmarkers\tcarriers\tother_families\t"
                    "other_founders\tfamilies\tfounders\tfamily_share\n")
DENOVO_HEADER = ("family\tchild\tchromosome\tstart\tend\tcopy_number\tmarkers\tscore\t"
                 "father_lrr\tfather_baf\tmother_lrr\tmother_baf\tchild_lrr\tchild_baf\t"
                 "father_status\tmother_status\tchild_status\tother_families\tother_founders\t"
                 "flags\tpicture\n")


class ReportError(Exception):
    pass


@dataclass
class CalledFamily:
    name: str
    folder: str
    members: list        # (sample, role, in the sheet) per file-list position
    records: list        # callsvcf.Record, in the VCF's order
    member_rows: dict = field(default_factory=dict)   # sample -> {title: value} of trelvo's members file
    member_titles: list = field(default_factory=list)

    def used(self, k):
        """Whether member k is a sample of the sheet (not an absent parent's slot)."""
        return self.members[k][2]

    def has_data(self, k):
        """A sample of the sheet whose data trelvo used."""
        key = status_title(self.member_titles)
        row = self.member_rows.get(self.members[k][0], {})
        return self.used(k) and (not key or row.get(key, "used") == "used")


def read_table(path):
    """(titles, rows as dicts) of a tab-separated file with a title line."""
    with open(path, errors="replace") as f:
        lines = [line.rstrip("\r\n").split("\t") for line in f if line.strip()]
    if not lines:
        return [], []
    titles = [t.strip() for t in lines[0]]
    return titles, [dict(zip(titles, row)) for row in lines[1:]]


def load_family(status_path):
    """The called family of a status file; None for a failed family."""
    status = read_status(status_path)
    if status["status"] != "ok":
        return None
    folder = os.path.dirname(os.path.abspath(status_path))
    members = read_members(os.path.join(folder, "members.tsv"))
    vcf = os.path.join(folder, "calls.vcf.gz")
    samples, records = callsvcf.read_vcf(vcf)
    if samples != [m[0] for m in members]:
        raise ReportError(f"{vcf}: samples {' '.join(samples)}, but the family's members are "
                          f"{' '.join(m[0] for m in members)}")
    fam = CalledFamily(status["family"], folder, members, records)
    members_file = os.path.join(folder, "calls.txt.members.tsv")
    if os.path.isfile(members_file):
        titles, rows = read_table(members_file)
        key = sample_title(titles)
        fam.member_titles = [t for t in titles if t != key]
        fam.member_rows = {r.get(key, ""): r for r in rows}
    return fam


def load_families(status_paths):
    out = []
    for path in status_paths:
        fam = load_family(path)
        if fam is not None:
            out.append(fam)
    return out


def sample_title(titles):
    for t in titles:
        if t.lower() in ("sample", "sample_id", "id"):
            return t
    return titles[0] if titles else "sample"


def status_title(titles):
    for t in titles:
        if t.lower() in ("status", "used"):
            return t
    return None


# ---------------------------------------------------------------- frequencies


def reciprocal_overlap(a_start, a_end, b_start, b_end, share=0.5):
    """Whether two regions (inclusive ends) overlap by at least `share` of
    each one's length."""
    overlap = min(a_end, b_end) - max(a_start, b_start) + 1
    if overlap <= 0:
        return False
    return overlap >= share * (a_end - a_start + 1) and overlap >= share * (b_end - b_start + 1)


@dataclass
class Carrier:
    family: int
    member: int
    founder: bool
    start: int
    end: int
    direction: str


def carriers_by_chromosome(families):
    """Every member change of every record (members whose data were used),
    per chromosome, sorted by start."""
    by_chrom = {}
    for f, fam in enumerate(families):
        for r in fam.records:
            for k, cn in enumerate(r.cn):
                if not r.changed(k) or not fam.used(k):
                    continue
                by_chrom.setdefault(r.chrom, []).append(
                    Carrier(f, k, k < 2, r.pos, r.end, r.direction(k)))
    for entries in by_chrom.values():
        entries.sort(key=lambda e: (e.start, e.end))
    return by_chrom


def frequencies(families):
    """Per family index and record index: (other families, founders of
    other families) carrying an overlapping CNV of the record's direction."""
    by_chrom = carriers_by_chromosome(families)
    starts = {c: [e.start for e in entries] for c, entries in by_chrom.items()}
    out = {}
    for f, fam in enumerate(families):
        for i, r in enumerate(fam.records):
            directions = {r.direction(k) for k in range(len(r.cn)) if r.changed(k) and fam.used(k)}
            entries = by_chrom.get(r.chrom, [])
            # A region overlapping this one by half of both lengths is at
            # most twice as long and starts at most its length before it.
            length = r.end - r.pos + 1
            lo = bisect.bisect_left(starts.get(r.chrom, []), r.pos - 2 * length)
            hi = bisect.bisect_right(starts.get(r.chrom, []), r.end)
            other_families, other_founders = set(), set()
            for e in entries[lo:hi]:
                if e.family == f or e.direction not in directions:
                    continue
                if reciprocal_overlap(r.pos, r.end, e.start, e.end):
                    other_families.add(e.family)
                    if e.founder:
                        other_founders.add((e.family, e.member))
            out[(f, i)] = (len(other_families), len(other_founders))
    return out


def founders_with_data(families):
    return sum(1 for fam in families for k in (0, 1) if fam.has_data(k))


def frequency_lines(families, counts):
    n_families = len(families)
    n_founders = founders_with_data(families)
    lines = []
    for f, fam in enumerate(families):
        for i, r in enumerate(fam.records):
            carriers = sum(1 for k in range(len(r.cn)) if r.changed(k) and fam.used(k))
            other_fam, other_founders = counts[(f, i)]
            share = f"{(other_fam + 1) / n_families:.4f}"
            lines.append("\t".join(map(str, [fam.name, r.chrom, r.pos, r.end, r.info.get("SVTYPE", "."),
                                             r.markers, carriers, other_fam, other_founders, n_families,
                                             n_founders, share])) + "\n")
    return lines


def read_frequencies(path):
    """(family, chromosome, start, end) -> (other families, other founders)
    of a cohort.frequencies.tsv."""
    _, rows = read_table(path)
    return {(r["family"], r["chromosome"], int(r["start"]), int(r["end"])):
            (int(r["other_families"]), int(r["other_founders"])) for r in rows}


# ---------------------------------------------------------------- de novo report


def marker_span(fam, record, lines):
    """The record's first and last marker index (1-based, the chromosome's
    markers in map order) from the family's calls lines."""
    first = last = None
    for line in lines:
        if str(line.chrom) != callsvcf.chromosome_key(record.chrom):
            continue
        if line.start == record.pos and first is None:
            first = line.first
        if line.end == record.end:
            last = line.last
    if first is None or last is None or last < first:
        raise ReportError(f"{fam.folder}/calls.txt: no calls lines from {record.chrom}:{record.pos} "
                          f"to {record.end} (record of line {record.line} of calls.vcf.gz)")
    return first, last


def raw_matrix(fam, kind, chrom):
    return os.path.join(fam.folder, "work", f"Family_{kind}.Raw.filelist.txt.Chr.{chrom}.txt")


def mean_values(path, first, last, members):
    """Per member, the mean of the valid values of markers first..last of a
    raw family matrix: LRR above -999, BAF within 0..1; None when none."""
    sums, counts = [0.0] * members, [0] * members
    baf = "_BAF." in os.path.basename(path)
    number = 0
    with open(path) as f:
        for number, line in enumerate(f, start=1):
            if number < first:
                continue
            if number > last:
                break
            values = line.split()
            for k in range(min(members, len(values))):
                try:
                    v = float(values[k])
                except ValueError:
                    continue
                if (0.0 <= v <= 1.0) if baf else v > MISSING_LRR:
                    sums[k] += v
                    counts[k] += 1
        else:
            if number < last:
                raise ReportError(f"{path}: {number} lines, the call ends at marker {last}")
    return [sums[k] / counts[k] if counts[k] else None for k in range(members)]


def checks_file(fam):
    for where in (fam.folder, os.path.join(fam.folder, "work")):
        path = os.path.join(where, "calls.txt.checks.tsv")
        if os.path.isfile(path):
            return path
    return None


def read_checks(path):
    """The flagged calls records of a checks file, read by the titles chr,
    first, last and flag (any case): (chromosome, first, last, flag)."""
    titles, rows = read_table(path)
    lower = {t.lower(): t for t in titles}
    missing = [t for t in ("chr", "first", "last", "flag") if t not in lower]
    if missing:
        raise ReportError(f"{path}: no column titled {', '.join(missing)}")
    out = []
    for number, r in enumerate(rows, start=2):
        try:
            first, last = int(r.get(lower["first"], "")), int(r.get(lower["last"], ""))
        except ValueError:
            raise ReportError(f"{path} line {number}: first and last must be whole numbers")
        out.append((callsvcf.chromosome_key(r.get(lower["chr"], "")), first, last, r.get(lower["flag"], "")))
    return out


def flags_of(checks, record, first, last):
    """Flags of the checks rows that lie within the record: by the marker
    indices of its calls lines, or by its positions."""
    flags = []
    chrom = callsvcf.chromosome_key(record.chrom)
    for c, a, b, flag in checks:
        if c != chrom or not flag:
            continue
        if (first <= a and b <= last) or (record.pos <= a and b <= record.end):
            for word in flag.split(","):
                if word and word not in flags:
                    flags.append(word)
    return ",".join(flags) if flags else "-"


def picture_name(index, record):
    """famplot's name of the picture of the record at `index` (0-based)."""
    return f"call{index + 1:03d}_chr{record.chrom.removeprefix('chr')}_{record.pos}-{record.end}.png"


def number(x):
    return "NA" if x is None else f"{x:.4f}"


def denovo_lines(fam, outdir, counts):
    lines_path = os.path.join(fam.folder, "calls.txt")
    calls = familyfiles.read_calls(lines_path, len(fam.members))
    checks_path = checks_file(fam)
    checks = read_checks(checks_path) if checks_path else []
    status_key = status_title(fam.member_titles)
    status = [fam.member_rows.get(m[0], {}).get(status_key, "NA") if status_key else "NA"
              for m in fam.members]
    for k, m in enumerate(fam.members):
        if not m[2]:
            status[k] = "absent"
    out = []
    means = {}
    for i, r in enumerate(fam.records):
        children = [k for k in range(2, len(fam.members))
                    if r.cn[k] not in (None, 2) and callsvcf.is_denovo(r.origins[k - 2])]
        if not children:
            continue
        first, last = marker_span(fam, r, calls)
        if (r.chrom, first, last) not in means:
            chrom = callsvcf.chromosome_key(r.chrom)
            values = []
            for kind in ("LRR", "BAF"):
                try:
                    values.append(mean_values(raw_matrix(fam, kind, chrom), first, last, len(fam.members)))
                except OSError as e:  # the working folder was cleared: no means, the rest stands
                    print(f"cohort_reports: {fam.name}: {e}", file=sys.stderr)
                    values.append([None] * len(fam.members))
            means[(r.chrom, first, last)] = values
        lrr, baf = means[(r.chrom, first, last)]
        picture = os.path.join(fam.folder, "plots", picture_name(i, r))
        picture = os.path.relpath(picture, outdir) if os.path.isfile(picture) else "-"
        flags = flags_of(checks, r, first, last)
        other_fam, other_founders = counts.get((fam.name, r.chrom, r.pos, r.end), ("NA", "NA"))
        for k in children:
            out.append("\t".join(map(str, [
                fam.name, fam.members[k][0], r.chrom, r.pos, r.end, r.cn[k], r.markers, r.score,
                number(lrr[0]), number(baf[0]), number(lrr[1]), number(baf[1]), number(lrr[k]), number(baf[k]),
                status[0], status[1], status[k], other_fam, other_founders, flags, picture])) + "\n")
    return out


# ---------------------------------------------------------------- writing


def write_atomically(path, header, lines):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(header)
        f.writelines(lines)
    os.replace(tmp, path)


def write_frequencies(status_paths, out):
    families = load_families(status_paths)
    counts = frequencies(families)
    write_atomically(out, FREQUENCY_HEADER, frequency_lines(families, counts))


def write_denovo(status_paths, frequencies_path, out):
    families = load_families(status_paths)
    counts = read_frequencies(frequencies_path)
    outdir = os.path.dirname(os.path.abspath(out))
    lines = []
    for fam in families:
        lines += denovo_lines(fam, outdir, counts)
    write_atomically(out, DENOVO_HEADER, lines)
    print(f"cohort_reports: {len(lines)} de novo calls in {out}", file=sys.stderr)


if __name__ == "__main__":
    sm = globals()["snakemake"]  # noqa: F821 (set by Snakemake's script directive)
    if sm.rule == "cohort_frequencies":
        write_frequencies(list(sm.input.status), sm.output.table)
    else:
        write_denovo(list(sm.input.status), sm.input.frequencies, sm.output.table)
