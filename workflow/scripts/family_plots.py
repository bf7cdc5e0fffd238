"""Pictures of one family's calls with famplot: those with a de novo child
(`plots: denovo`) or all of them (`plots: all`), into OUTDIR/FAMILY/plots,
from the raw family matrices trelvo left in OUTDIR/FAMILY/work.

On a family whose share list holds rows of chromosome X (23), famplot is
also given the family's sex (work/family.txt, a .fam; not with `accept_sex`,
where trelvo may call on the sexes the signal shows and famplot takes the
calls' own) and the configuration's pseudo-autosomal regions (`par`, when
set), as the pipeline gives them to its own pictures.

A failed family gets an empty folder; famplot failing leaves the folder
empty and its messages in the log. The cohort goes on either way: the de
novo report then names no picture for the family's calls.

Run by Snakemake (the `family_plots` rule).
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cohort_summary import read_status  # noqa: E402
from callsvcf import chromosome_key  # noqa: E402
from sheets import accept_sex_setting, par_setting  # noqa: E402


def has_x_rows(share):
    """Whether a share list holds rows of chromosome X (23); famplot says
    itself what is wrong with a share list that cannot be read."""
    try:
        with open(share) as f:
            return any(chromosome_key(line.split(None, 1)[0]) == "23" for line in f if line.strip())
    except OSError:
        return False


def x_arguments(work, par, accept_sex=False):
    """famplot's --sex and --par for a family called on X, else none."""
    if not has_x_rows(os.path.join(work, "share.txt")):
        return []
    args = [] if accept_sex else ["--sex", os.path.join(work, "family.txt")]
    if par:
        args += ["--par", par]
    return args


def main(status_path, famplot, pfb, which, allnames, out, logfile, par="", accept_sex=False):
    famdir = os.path.dirname(os.path.abspath(status_path))
    work = os.path.join(famdir, "work")
    shutil.rmtree(out, ignore_errors=True)
    part = out + ".part"
    shutil.rmtree(part, ignore_errors=True)
    with open(logfile, "w") as log:
        if read_status(status_path)["status"] != "ok":
            log.write("the family was not called: no pictures\n")
            os.makedirs(out)
            return
        args = [famplot, "--workdir", work, "--calls", os.path.join(famdir, "calls.txt"),
                "--filelist", "filelist.txt", "--pfb", pfb,
                "--share", "share.txt", "--family", "family.txt", "--out", part]
        if which == "denovo":
            args.append("--denovo-only")
        if allnames:
            args.append("--allnames")
        args += x_arguments(work, par, accept_sex)
        log.write("$ " + " ".join(args) + "\n")
        log.flush()
        status = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT).returncode
        if status != 0:
            log.write(f"famplot failed with exit status {status}; no pictures for this family\n")
            shutil.rmtree(part, ignore_errors=True)
            os.makedirs(out)
            return
    os.replace(part, out)


if __name__ == "__main__":
    sm = globals()["snakemake"]  # noqa: F821 (set by Snakemake's script directive)
    # 'par' comes from the configuration itself (a BED file's path taken from
    # the folder Snakemake runs in), so that the rule's parameters stay those
    # of runs without X.
    par = par_setting(sm.config.get("par"))
    accept_sex = accept_sex_setting(sm.config.get("accept_sex"))
    main(sm.input.status, sm.params.famplot, sm.params.pfb, sm.params.which, sm.params.allnames, sm.output.plots,
         sm.log[0], par, accept_sex)
