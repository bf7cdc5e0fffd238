"""The cohort's VCF: the VCFs of the families that were called, merged with
bcftools into OUTDIR/cohort.vcf.gz (bgzipped, tabix index beside it).

bcftools merge joins records of different files that share a position and
alleles, so two families' deletions starting at one marker would become one
record with the first family's END. Every record therefore first gets an ID
unique in the cohort (FAMILY:CHROM:POS:END) and the files are merged by ID.

Every record also gets the CNV frequencies of cohort.frequencies.tsv as INFO
COHORTFAM (other families carrying an overlapping CNV of the same
direction, 50 % reciprocal overlap) and COHORTFOUNDERS (founders of other
families carrying one).

Run by Snakemake (the `cohort_vcf` rule).
"""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cohort_summary import read_status  # noqa: E402
from cohort_reports import read_frequencies  # noqa: E402

FREQUENCY_INFO = (
    '##INFO=<ID=COHORTFAM,Number=1,Type=Integer,Description="Other families of the cohort carrying '
    'an overlapping CNV of the same direction (50 % reciprocal overlap)">\n',
    '##INFO=<ID=COHORTFOUNDERS,Number=1,Type=Integer,Description="Founders of other families of the '
    'cohort carrying an overlapping CNV of the same direction (50 % reciprocal overlap)">\n',
)


def run(args, log):
    log.write("$ " + " ".join(args) + "\n")
    log.flush()
    status = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT).returncode
    if status != 0:
        raise SystemExit(f"cohort_vcf: {args[0]} {args[1]} failed with exit status {status} (see {log.name})")


def with_frequencies(family, vcf, counts, out):
    """The family's VCF as plain text with the INFO fields of the
    frequencies added to its header and to every record."""
    with gzip.open(vcf, "rt") as f, open(out, "w") as o:
        for line in f:
            if line.startswith("#CHROM"):
                o.writelines(FREQUENCY_INFO)
            elif not line.startswith("#"):
                fields = line.rstrip("\n").split("\t")
                end = next(int(x[4:]) for x in fields[7].split(";") if x.startswith("END="))
                key = (family, fields[0], int(fields[1]), end)
                if key not in counts:
                    raise SystemExit(f"cohort_vcf: {vcf}: the record at {fields[0]}:{fields[1]}-{end} "
                                     "is not in the frequencies")
                other_families, other_founders = counts[key]
                fields[7] += f";COHORTFAM={other_families};COHORTFOUNDERS={other_founders}"
                line = "\t".join(fields) + "\n"
            o.write(line)


def main(status_paths, frequencies, out_vcf, logfile, threads):
    vcfs = []
    for path in status_paths:
        status = read_status(path)
        vcf = os.path.join(os.path.dirname(path), "calls.vcf.gz")
        if status["status"] == "ok" and os.path.isfile(vcf):
            vcfs.append((status["family"], vcf))
    if not vcfs:
        raise SystemExit("cohort_vcf: no family has a calls.vcf.gz to merge")
    counts = read_frequencies(frequencies)
    tmp = tempfile.mkdtemp(prefix=".cohort_vcf.", dir=os.path.dirname(os.path.abspath(out_vcf)))
    try:
        with open(logfile, "w") as log:
            named = []
            for family, vcf in vcfs:
                # Family IDs are checked to hold only letters, digits, '.', '_' and '-'.
                dst = os.path.join(tmp, f"{family}.vcf.gz")
                plain = os.path.join(tmp, f"{family}.vcf")
                with_frequencies(family, vcf, counts, plain)
                run(["bcftools", "annotate", "--set-id", f"{family}:%CHROM:%POS:%INFO/END",
                     "-Oz", "-o", dst, plain], log)
                run(["bcftools", "index", "-f", dst], log)
                named.append(dst)
            partial = os.path.join(tmp, "cohort.vcf.gz")
            if len(named) == 1:
                shutil.copyfile(named[0], partial)
            else:
                listing = os.path.join(tmp, "files.txt")
                with open(listing, "w") as f:
                    f.writelines(p + "\n" for p in named)
                run(["bcftools", "merge", "--merge", "id", "--file-list", listing,
                     "--threads", str(max(1, threads - 1)), "-Oz", "-o", partial], log)
            run(["bcftools", "index", "-f", "-t", partial], log)
            os.replace(partial + ".tbi", out_vcf + ".tbi")
            os.replace(partial, out_vcf)
            log.write(f"merged {len(named)} family VCFs into {out_vcf}\n")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sm = globals()["snakemake"]  # noqa: F821 (set by Snakemake's script directive)
    main(list(sm.input.status), sm.input.frequencies, sm.output.vcf, sm.log[0], sm.threads)
