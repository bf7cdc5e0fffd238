"""The cohort's VCF: the VCFs of the families that were called, merged with
bcftools into OUTDIR/cohort.vcf.gz (bgzipped, tabix index beside it).

The bcftools steps write no header lines of their own (--no-version): those
name the time of day and the run's temporary folder, and the merged VCF must
be the same bytes whenever the same families are merged.

bcftools merge joins records of different files that share a position and
alleles, so two families' deletions starting at one marker would become one
record with the first family's END. Every record therefore first gets an ID
unique in the cohort (FAMILY:CHROM:POS:END) and the files are merged by ID.

Run by Snakemake (the `cohort_vcf` rule).
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cohort_summary import read_status  # noqa: E402


def run(args, log):
    log.write("$ " + " ".join(args) + "\n")
    log.flush()
    status = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT).returncode
    if status != 0:
        raise SystemExit(f"cohort_vcf: {args[0]} {args[1]} failed with exit status {status} (see {log.name})")


def main(status_paths, out_vcf, logfile, threads):
    vcfs = []
    for path in status_paths:
        status = read_status(path)
        vcf = os.path.join(os.path.dirname(path), "calls.vcf.gz")
        if status["status"] == "ok" and os.path.isfile(vcf):
            vcfs.append((status["family"], vcf))
    if not vcfs:
        raise SystemExit("cohort_vcf: no family has a calls.vcf.gz to merge")
    tmp = tempfile.mkdtemp(prefix=".cohort_vcf.", dir=os.path.dirname(os.path.abspath(out_vcf)))
    try:
        with open(logfile, "w") as log:
            named = []
            for family, vcf in vcfs:
                # Family IDs are checked to hold only letters, digits, '.', '_' and '-'.
                dst = os.path.join(tmp, f"{family}.vcf.gz")
                run(["bcftools", "annotate", "--no-version", "--set-id", f"{family}:%CHROM:%POS:%INFO/END",
                     "-Oz", "-o", dst, vcf], log)
                run(["bcftools", "index", "-f", dst], log)
                named.append(dst)
            partial = os.path.join(tmp, "cohort.vcf.gz")
            if len(named) == 1:
                shutil.copyfile(named[0], partial)
            else:
                listing = os.path.join(tmp, "files.txt")
                with open(listing, "w") as f:
                    f.writelines(p + "\n" for p in named)
                run(["bcftools", "merge", "--no-version", "--merge", "id", "--file-list", listing,
                     "--threads", str(max(1, threads - 1)), "-Oz", "-o", partial], log)
            run(["bcftools", "index", "-f", "-t", partial], log)
            os.replace(partial + ".tbi", out_vcf + ".tbi")
            os.replace(partial, out_vcf)
            log.write(f"merged {len(named)} family VCFs into {out_vcf}\n")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sm = globals()["snakemake"]  # noqa: F821 (set by Snakemake's script directive)
    main(list(sm.input.status), sm.output.vcf, sm.log[0], sm.threads)
