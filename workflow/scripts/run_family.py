"""One family's calls, in the family's own working folder, by the pipeline
script (tools/pipeline/famcnv_pipeline.sh, installed beside the programs):

    famprep (VCF form, or genotypes from the signal files) -> velmora per
    chromosome -> one share list (with its member order) -> trelvo
    -> famexport (VCF, BED, rawcnv)

The script is started with an argument list (never through a shell) in
OUTDIR/FAMILY/work, with the programs' messages in OUTDIR/FAMILY/logs/STEP.log
and its own progress in logs/family.log. The family's results (calls.txt,
calls.vcf.gz, calls.bed, calls.rawcnv) are moved (with trelvo's
calls.txt.members.tsv) into OUTDIR/FAMILY only when every step has succeeded.

Whatever happens, the script ends by writing OUTDIR/FAMILY/status.tsv: `ok`,
or `failed` with the failing step and its log. It exits 0 in both cases, so
that one family's failure never keeps the cohort's summary from being
written; the summary reports it.

Run by Snakemake (the `family` rule); snakemake.params.job holds the family.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import familyfiles  # noqa: E402

RESULTS = ("calls.txt", "calls.txt.members.tsv", "calls.vcf.gz", "calls.vcf.gz.tbi", "calls.vcf.gz.csi",
           "calls.bed", "calls.rawcnv", "calls.txt.checks.tsv")
# trelvo looks for the marker map of its platform here unless it is given -pfb.
PLATFORM_MAPS = ("Illumina.550k.pfb", "Illumina.610k.pfb", "Illumina.660k.pfb")
PIPELINE = "famcnv_pipeline.sh"
# The logs the pipeline and the rules write in FAMILY/logs.
STEP_LOG = re.compile(r"[A-Za-z0-9_.-]+\.(log|txt)")
# The member order velmora writes beside a chromosome's share list.
SHARE_PART_MEMBERS = re.compile(r"share_chr[0-9]+\.txt\.members")
# Where the pipeline says why it stopped: step, log, message.
FAILURE_FILE = "pipeline_failure.tsv"


def signal_vcf_ending(path):
    """The VCF ending of a signal path (.vcf, .vcf.gz, .bcf), else ""."""
    return next((e for e in (".vcf.gz", ".vcf", ".bcf") if path.endswith(e)), "")


class StepFailed(Exception):
    def __init__(self, step, log, message):
        super().__init__(message)
        self.step, self.log = step, log


def pipeline_script(bin_dir):
    """The pipeline script beside the programs (a build or an installation
    copies it there), else the repository's."""
    beside = os.path.join(bin_dir, PIPELINE)
    if os.path.isfile(beside):
        return beside
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "tools", "pipeline", PIPELINE))


class Family:
    def __init__(self, job, famdir, threads, logfile):
        self.job = job
        self.famdir = os.path.abspath(famdir)
        self.work = os.path.join(self.famdir, "work")
        self.logs = os.path.join(self.famdir, "logs")
        self.threads = max(1, int(threads))
        self.bin = job["bin"]
        self.logfile = logfile
        self.set_aside = None

    def say(self, text):
        stamp = time.strftime("%H:%M:%S")
        with open(self.logfile, "a") as f:
            f.write(f"[{stamp}] {text}\n")

    def program(self, name):
        return os.path.join(self.bin, name)

    # -- preparation -------------------------------------------------------

    def clean(self):
        """Removes what an earlier run of this family left, so that nothing
        stale can pass for a result of this one: the results by name, the
        working folder, and the steps' logs. Only what the workflow makes in
        the family's folder goes; a symbolic link in its place (to a folder
        elsewhere) is refused, never followed."""
        for path in (self.famdir, self.work, self.logs):
            if os.path.islink(path):
                raise StepFailed("workflow", os.path.abspath(self.logfile),
                                 f"{path} is a symbolic link; the workflow clears only folders it made: "
                                 "remove the link")
        for name in RESULTS + ("members.tsv",):
            path = os.path.join(self.famdir, name)
            if os.path.lexists(path):
                os.remove(path)
        if os.path.lexists(self.work):
            shutil.rmtree(self.work)
        os.makedirs(self.work)
        os.makedirs(self.logs, exist_ok=True)
        for name in os.listdir(self.logs):
            path = os.path.join(self.logs, name)
            if (STEP_LOG.fullmatch(name) and path != os.path.abspath(self.logfile)
                    and (os.path.islink(path) or os.path.isfile(path))):
                os.remove(path)

    def write_filelist(self):
        """The file list, father, mother, children, with every signal file
        linked as signals/N.txt (a path in the file list must not hold a
        blank). An absent parent keeps its slot with a file that does not
        exist, so trelvo sees the members in their places. A VCF holding
        the members' LRR and BAF is linked once, as signals/vcfK with its
        own ending, and every member it holds names it, as the pipeline's
        --signal-vcf writes the list."""
        os.makedirs(os.path.join(self.work, "signals"))
        lines = []
        vcfs = {}
        for n, m in enumerate(self.job["filelist"], start=1):
            rel = f"signals/{n}.txt"
            ending = signal_vcf_ending(m["signal"])
            if ending:
                rel = vcfs.get(m["signal"])
                if rel is None:
                    rel = vcfs[m["signal"]] = f"signals/vcf{len(vcfs) + 1}{ending}"
                    os.symlink(m["signal"], os.path.join(self.work, rel))
            elif m["signal"]:
                os.symlink(m["signal"], os.path.join(self.work, rel))
            lines.append(f"{rel} {m['sample']}\n")
        with open(os.path.join(self.work, "filelist.txt"), "w") as f:
            f.writelines(lines)

    def stage_marker_map(self):
        os.makedirs(os.path.join(self.work, "configfile"))
        for name in PLATFORM_MAPS:
            os.symlink(self.job["pfb"], os.path.join(self.work, "configfile", name))

    def stage_genotypes(self):
        """The pipeline's genotype options: the folder form's files linked
        into the working folder; for the VCF form, the family's .fam lines
        and the VCF (famprep then writes into the working folder)."""
        if self.job["form"] in ("vcf", "signal"):
            fam = os.path.join(self.work, "family.fam")
            with open(fam, "w") as f:
                f.writelines(line + "\n" for line in self.job["fam_lines"])
            source = ["--vcf", self.job["genotypes"]] if self.job["form"] == "vcf" else ["--signal-genotypes"]
            args = source + ["--fam", fam, "--fam-id", self.job["family"]]
            if self.job["ibd"]:
                args += [self.job["ibd_kind"], self.job["ibd"]]
            return args
        geno = self.job["genotypes"]
        names = ["family.txt"] + [f"chr{c}.{e}" for c in self.job["chromosomes"] for e in ("map", "ped", "match")]
        for name in names:
            os.symlink(os.path.join(geno, name), os.path.join(self.work, name))
        return []

    # -- the chain -----------------------------------------------------------

    def pipeline_args(self, features):
        """The pipeline's command line (its genotype files staged)."""
        args = [pipeline_script(self.bin), "--failure-file", FAILURE_FILE, "--bin", self.bin,
                "--workdir", ".", "--logs", self.logs, "--allow-absent",
                "--chromosomes", ",".join(map(str, self.job["chromosomes"])),
                "--filelist", "filelist.txt", "--parafile", self.job["parameters"],
                "--outfile", "calls.txt", "--jobs", str(self.threads)]
        args += self.stage_genotypes()
        trelvo = []
        if "-pfb" in features:
            if self.job["form"] == "signal":
                # famprep places the markers of signal files without Chr and
                # Position by the map too; the pipeline gives trelvo -pfb.
                args += ["--pfb", self.job["pfb"]]
            else:
                trelvo += ["-pfb", self.job["pfb"]]
        if "-threads" in features:
            trelvo += ["-threads", str(self.threads)]
        pipeline_x, trelvo_x = x_options(self.job)
        args += pipeline_x
        args += ["--"] + trelvo + trelvo_x + list(self.job["trelvo_options"])
        return args

    def run_pipeline(self, features):
        args = self.pipeline_args(features)
        self.say(f"pipeline: {shlex.join(args)}")
        with open(self.logfile, "a") as log:
            try:
                status = subprocess.run(args, cwd=self.work, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=log).returncode
            except OSError as e:
                raise StepFailed("pipeline", os.path.abspath(self.logfile), f"cannot start {args[0]}: {e.strerror}")
        if status != 0:
            raise self.pipeline_failure(status)

    def pipeline_failure(self, status):
        """The step the pipeline stopped in, its log and its message."""
        try:
            with open(os.path.join(self.work, FAILURE_FILE)) as f:
                step, log, message = f.readline().rstrip("\n").split("\t", 2)
        except (OSError, ValueError):
            return StepFailed("pipeline", os.path.abspath(self.logfile),
                              f"the pipeline failed with exit status {status}")
        if step == "pipeline" or not log:
            log = os.path.abspath(self.logfile)
        return StepFailed(step, log, message)

    def check_member_order(self):
        """The joined share list carries the member order velmora wrote
        beside each chromosome's list (share.txt.members), so that trelvo
        checked its file list against it: every chromosome's order must be
        the joined list's, and the file list's."""
        parts = sorted(n for n in os.listdir(self.work) if SHARE_PART_MEMBERS.fullmatch(n))
        if not parts:
            return
        log = os.path.abspath(self.logfile)
        joined = os.path.join(self.work, "share.txt.members")
        if not os.path.isfile(joined):
            raise StepFailed("share", log, f"the chromosomes' share lists were made for different member orders "
                             f"({', '.join(parts)}), and the joined share list has no member order")
        order = familyfiles.read_member_order(joined)
        for name in parts:
            if familyfiles.read_member_order(os.path.join(self.work, name)) != order:
                raise StepFailed("share", log, f"{name} gives another member order than the joined share list's "
                                 f"{joined}")
        listed = [m["sample"] for m in self.job["filelist"]]
        if order != listed:
            raise StepFailed("share", log, f"the share list was made for the members {', '.join(order)}, "
                             f"the file list gives {', '.join(listed)}")
        self.say(f"share: member order {', '.join(order)} ({len(parts)} chromosomes)")

    def check_calls(self):
        """What the cohort asks beyond the pipeline: trelvo opened all its
        inputs, some member's data were used, the calls can be read."""
        self.check_member_order()
        log = os.path.join(self.logs, "trelvo.log")
        with open(log, errors="replace") as f:
            text = f.read()
        if "could not be opened" in text:
            raise StepFailed("trelvo", log, "trelvo could not open one of its inputs")
        self.set_aside = self.count_set_aside(text)
        genotyped = sum(1 for m in self.job["filelist"] if m["signal"])
        if self.set_aside >= genotyped:
            raise StepFailed("trelvo", log, f"every member was set aside ({self.set_aside} of {genotyped}); "
                             "no CNV can be called")
        try:
            lines = familyfiles.read_calls(os.path.join(self.work, "calls.txt"), len(self.job["filelist"]))
        except familyfiles.FormatError as e:
            raise StepFailed("trelvo", log, str(e))
        for name in ("calls.vcf.gz", "calls.bed", "calls.rawcnv"):
            if not os.path.isfile(os.path.join(self.work, name)):
                raise StepFailed("famexport", os.path.join(self.logs, "famexport.log"), f"famexport wrote no {name}")
        self.say(f"trelvo: {len(lines)} CNV lines, {self.set_aside} member(s) set aside")

    def count_set_aside(self, log_text):
        """Members with a signal file that trelvo did not use: from its
        members file (calls.txt.members.tsv: sample, status) when it writes
        one, otherwise from the bad-quality messages of its log."""
        members_file = os.path.join(self.work, RESULTS[1])
        if not os.path.isfile(members_file):
            return log_text.count("Data quality is bad")
        genotyped = {m["sample"] for m in self.job["filelist"] if m["signal"]}
        with open(members_file) as f:
            rows = [line.rstrip("\n").split("\t") for line in f][1:]
        return sum(1 for r in rows if len(r) >= 2 and r[0] in genotyped and r[1] != "used")

    def publish(self):
        for name in RESULTS:
            src = os.path.join(self.work, name)
            if os.path.isfile(src):
                os.replace(src, os.path.join(self.famdir, name))
        with open(os.path.join(self.famdir, "members.tsv"), "w") as f:
            f.write("position\tsample\trole\tgenotyped\n")
            for n, m in enumerate(self.job["filelist"], start=1):
                f.write(f"{n}\t{m['sample']}\t{m['role']}\t{'yes' if m['signal'] else 'no'}\n")

    def pipeline(self):
        self.clean()
        features = familyfiles.trelvo_features(self.program("trelvo"))
        self.say(f"family {self.job['family']}: {len(self.job['filelist'])} file-list members, "
                 f"{self.job['form']} form, chromosomes {','.join(map(str, self.job['chromosomes']))}, "
                 f"{self.threads} thread(s)")
        self.write_filelist()
        if "-pfb" not in features:
            self.stage_marker_map()
        self.run_pipeline(features)
        self.check_calls()
        self.publish()


def x_options(job):
    """The pipeline's and trelvo's words for chromosome X, both empty when X
    is not called: --par and --accept-sex for the pipeline, which passes them
    on (and its --fam as the sex file) only when the share index holds X rows.
    A family given as a folder has no --fam: its family.txt (a .fam) is then
    trelvo's -sex and, unless trelvo may call on the sexes the signal shows
    (accept_sex; the exports then take the calls' own), famexport's --sex;
    its folder holds chr23's files, so its share list has X rows whenever X
    is called."""
    x = job.get("x")
    if not x:
        return [], []
    pipeline = []
    if x["par"]:
        pipeline += ["--par", x["par"]]
    if x["accept_sex"]:
        pipeline.append("--accept-sex")
    trelvo = []
    if job["form"] == "dir":
        if not x["accept_sex"]:
            pipeline += ["--export-args", "--sex family.txt"]
        trelvo += ["-sex", "family.txt"]
    return pipeline, trelvo


def write_status(path, job, status, step="", log="", message="", set_aside=None):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write("family\tstatus\tstep\tlog\tmembers\tset_aside\tmessage\n")
        f.write("\t".join([job["family"], status, step or "-", log or "-", str(job["members"]),
                           "NA" if set_aside is None else str(set_aside),
                           " ".join((message or "-").split())]) + "\n")
    os.replace(tmp, path)


def main(job, famdir, status_path, threads, logfile):
    fam = Family(job, famdir, threads, logfile)
    os.makedirs(os.path.dirname(os.path.abspath(logfile)), exist_ok=True)
    open(logfile, "w").close()
    try:
        fam.pipeline()
    except StepFailed as e:
        fam.say(f"FAILED at {e.step}: {e} (see {e.log})")
        write_status(status_path, job, "failed", e.step, e.log, str(e), fam.set_aside)
        return
    except Exception as e:  # anything unforeseen still gives the family a status
        fam.say(f"FAILED: {type(e).__name__}: {e}")
        write_status(status_path, job, "failed", "workflow", os.path.abspath(logfile),
                     f"{type(e).__name__}: {e}")
        return
    fam.say("done")
    write_status(status_path, job, "ok", "-", os.path.abspath(logfile), "-", fam.set_aside)


if __name__ == "__main__":
    sm = globals()["snakemake"]  # noqa: F821 (set by Snakemake's script directive)
    main(sm.params.job, sm.params.famdir, sm.output.status, sm.threads, sm.log[0])
