"""The cohort's summary and its table of member calls, from every family's
status file and famexport's VCF of its calls.

summary.tsv:        family status members calls inherited denovo set_aside log
cohort.calls.tsv:   family sample role chromosome start end markers
                    copy_number origin score

A family counts as `ok` when its pipeline succeeded and its calls can be
read; otherwise it is `failed`, and `log` names the log of the failing step.
Counts that a failed family does not have are NA. A member call is a member
whose copy number is not 2 on a record of calls.vcf.gz, so CNVs are joined
as famexport joins them and the table holds the BED's lines; members whose
data trelvo did not use (and a parent absent from the sheet) have none.
Origins are famexport's: `parent`, or for a child `paternal`, `maternal`,
`biparental`, `denovo`. `calls` counts member calls, `inherited` and
`denovo` the children's among them, `set_aside` the members trelvo set
aside.

Run by Snakemake (the `summary` rule).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import callsvcf  # noqa: E402
import familyfiles  # noqa: E402

SUMMARY_HEADER = "family\tstatus\tmembers\tcalls\tinherited\tdenovo\tset_aside\tlog\n"
CALLS_HEADER = "family\tsample\trole\tchromosome\tstart\tend\tmarkers\tcopy_number\torigin\tscore\n"


def read_status(path):
    with open(path) as f:
        lines = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    if len(lines) != 2 or len(lines[0]) != len(lines[1]):
        raise familyfiles.FormatError(f"{path}: not a status file")
    return dict(zip(lines[0], lines[1]))


def read_members(path):
    """(sample, role, in the sheet) per file-list position."""
    with open(path) as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    return [(r[1], r[2], r[3] == "yes") for r in rows[1:]]


def family_records(famdir):
    """The members (sample, role, in the sheet) and famexport's records of
    an `ok` family's folder; the VCF must name the members in their order."""
    members = read_members(os.path.join(famdir, "members.tsv"))
    vcf = os.path.join(famdir, "calls.vcf.gz")
    samples, records = callsvcf.read_vcf(vcf)
    if samples != [m[0] for m in members]:
        raise familyfiles.FormatError(f"{vcf}: samples {' '.join(samples)}, but the family's members are "
                                      f"{' '.join(m[0] for m in members)}")
    return members, records


def family_rows(status_path, members=None):
    """(summary fields, member-call lines) of one family. A family without a
    status file (its job was killed, or never ran because the run stopped)
    is failed, with its own log when it has one; `members` then gives its
    member count."""
    famdir = os.path.dirname(status_path)
    if not os.path.isfile(status_path) and members is not None:
        log = os.path.join(famdir, "logs", "family.log")
        return [os.path.basename(famdir), "failed", str(members), "NA", "NA", "NA", "NA",
                log if os.path.isfile(log) else "-"], []
    status = read_status(status_path)
    family = status["family"]
    if status["status"] != "ok":
        return [family, "failed", status["members"], "NA", "NA", "NA", status["set_aside"], status["log"]], []
    try:
        members, records = family_records(famdir)
    except (OSError, familyfiles.FormatError, callsvcf.FormatError, IndexError) as e:
        print(f"cohort_summary: family {family}: {e}", file=sys.stderr)
        return [family, "failed", status["members"], "NA", "NA", "NA", status["set_aside"], status_path], []
    # A parent absent from the sheet keeps its slot in the calls; what the
    # model says of it is no call of a sample of the cohort.
    calls = [c for c in callsvcf.member_calls(records) if members[c.member][2]]
    out = []
    for c in calls:
        sample, role, _ = members[c.member]
        out.append("\t".join(map(str, [family, sample, role, c.chrom, c.start, c.end, c.markers,
                                       c.copies, c.origin, c.score])) + "\n")
    denovo = sum(1 for c in calls if c.member >= 2 and callsvcf.is_denovo(c.origin))
    inherited = sum(1 for c in calls if c.member >= 2) - denovo
    return [family, "ok", status["members"], str(len(calls)), str(inherited), str(denovo),
            status["set_aside"], status["log"]], out


def write_atomically(path, header, lines):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(header)
        f.writelines(lines)
    os.replace(tmp, path)


def main(status_paths, summary_path, calls_path, members=None):
    """Writes both tables; `members` (one count per status path) allows
    families without a status file."""
    summary, calls = [], []
    for i, path in enumerate(status_paths):
        row, lines = family_rows(path, None if members is None else members[i])
        summary.append("\t".join(row) + "\n")
        calls.extend(lines)
    write_atomically(calls_path, CALLS_HEADER, calls)
    write_atomically(summary_path, SUMMARY_HEADER, summary)
    failed = [line.split("\t")[0] for line in summary if line.split("\t")[1] == "failed"]
    print(f"cohort_summary: {len(summary) - len(failed)} of {len(summary)} families ok, "
          f"{len(calls)} member calls" + (f"; failed: {' '.join(failed)}" if failed else ""),
          file=sys.stderr)


if __name__ == "__main__":
    sm = globals()["snakemake"]  # noqa: F821 (set by Snakemake's script directive)
    main(list(sm.input.status), sm.output.summary, sm.output.calls)
