"""One family's calls, step by step, in the family's own working folder.

    famprep (VCF form) -> velmora per chromosome -> one share list -> trelvo
    -> famexport (VCF, BED, rawcnv)

Every program is started with an argument list (never through a shell), in
OUTDIR/FAMILY/work, with its messages in OUTDIR/FAMILY/logs/STEP.log. The
family's results (calls.txt, calls.vcf.gz, calls.bed, calls.rawcnv) are moved
(with trelvo's calls.txt.members.tsv) into OUTDIR/FAMILY only when every
step has succeeded.

Whatever happens, the script ends by writing OUTDIR/FAMILY/status.tsv: `ok`,
or `failed` with the failing step and its log. It exits 0 in both cases, so
that one family's failure never keeps the cohort's summary from being
written; the summary reports it.

Run by Snakemake (the `family` rule); snakemake.params.job holds the family.
"""

import os
import shlex
import shutil
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import familyfiles  # noqa: E402

RESULTS = ("calls.txt", "calls.txt.members.tsv", "calls.vcf.gz", "calls.vcf.gz.tbi", "calls.vcf.gz.csi",
           "calls.bed", "calls.rawcnv")
# trelvo looks for the marker map of its platform here unless it is given -pfb.
PLATFORM_MAPS = ("Illumina.550k.pfb", "Illumina.610k.pfb", "Illumina.660k.pfb")


class StepFailed(Exception):
    def __init__(self, step, log, message):
        super().__init__(message)
        self.step, self.log = step, log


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
        self.log_lock = threading.Lock()  # velmora's chromosomes run side by side

    def say(self, text):
        stamp = time.strftime("%H:%M:%S")
        with self.log_lock, open(self.logfile, "a") as f:
            f.write(f"[{stamp}] {text}\n")

    def program(self, name):
        return os.path.join(self.bin, name)

    def run(self, step, args, log):
        """Runs one program in the working folder; its output goes to log.
        Returns the exit status; a program that cannot be started fails the
        step."""
        self.say(f"{step}: {shlex.join(args)} (log {os.path.relpath(log, self.famdir)})")
        with open(log, "w") as out:
            try:
                return subprocess.run(args, cwd=self.work, stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=subprocess.STDOUT).returncode
            except OSError as e:
                out.write(f"cannot start {args[0]}: {e.strerror}\n")
                raise StepFailed(step, log, f"cannot start {args[0]}: {e.strerror}")

    # -- preparation -------------------------------------------------------

    def clean(self):
        """Removes what an earlier run of this family left, so that nothing
        stale can pass for a result of this one."""
        for name in RESULTS + ("members.tsv",):
            path = os.path.join(self.famdir, name)
            if os.path.lexists(path):
                os.remove(path)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        os.makedirs(self.logs, exist_ok=True)
        for name in os.listdir(self.logs):
            path = os.path.join(self.logs, name)
            if path != os.path.abspath(self.logfile) and os.path.isfile(path):
                os.remove(path)

    def write_filelist(self):
        """The file list, father, mother, children, with every signal file
        linked as signals/N.txt (a path in the file list must not hold a
        blank). An absent parent keeps its slot with a file that does not
        exist, so trelvo sees the members in their places."""
        os.makedirs(os.path.join(self.work, "signals"))
        lines = []
        for n, m in enumerate(self.job["filelist"], start=1):
            rel = f"signals/{n}.txt"
            if m["signal"]:
                os.symlink(m["signal"], os.path.join(self.work, rel))
            lines.append(f"{rel} {m['sample']}\n")
        with open(os.path.join(self.work, "filelist.txt"), "w") as f:
            f.writelines(lines)

    def stage_marker_map(self, use_pfb_option):
        if use_pfb_option:
            return
        os.makedirs(os.path.join(self.work, "configfile"))
        for name in PLATFORM_MAPS:
            os.symlink(self.job["pfb"], os.path.join(self.work, "configfile", name))

    # -- steps -------------------------------------------------------------

    def famprep(self):
        """The VCF form: famprep writes velmora's inputs into work/prep."""
        log = os.path.join(self.logs, "famprep.log")
        fam = os.path.join(self.work, "family.fam")
        with open(fam, "w") as f:
            f.writelines(line + "\n" for line in self.job["fam_lines"])
        prep = os.path.join(self.work, "prep")
        args = [self.program("famprep"), "--vcf", self.job["genotypes"], "--fam", fam,
                "--family", self.job["family"], "--out", prep,
                "--chromosomes", ",".join(map(str, self.job["chromosomes"]))]
        if self.job["ibd"]:
            args += [self.job["ibd_kind"], self.job["ibd"]]
        status = self.run("famprep", args, log)
        if status != 0:
            raise StepFailed("famprep", log, f"famprep failed with exit status {status}")
        needed = ["family.txt"] + [f"chr{c}.{e}" for c in self.job["chromosomes"] for e in ("map", "ped", "match")]
        missing = [n for n in needed if not os.path.isfile(os.path.join(prep, n))]
        if missing:
            raise StepFailed("famprep", log, f"famprep wrote no {', '.join(missing[:4])} in {prep}")
        return prep

    def velmora(self, geno):
        members = len(self.job["filelist"])
        want = 3 + 2 * members

        def one(c):
            step = f"velmora_chr{c}"
            log = os.path.join(self.logs, f"{step}.log")
            part = f"share_chr{c}.txt"
            args = [self.program("velmora")] + [os.path.join(geno, f"chr{c}.{e}") for e in ("map", "ped", "match")] \
                + [os.path.join(geno, "family.txt"), "filelist.txt", part]
            status = self.run(step, args, log)
            if status != 0:
                raise StepFailed(step, log, f"velmora failed on chromosome {c} with exit status {status}")
            path = os.path.join(self.work, part)
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                raise StepFailed(step, log, f"velmora wrote no share list for chromosome {c}")
            with open(path) as f:
                for number, line in enumerate(f, start=1):
                    n = len(line.split())
                    if n != want:
                        raise StepFailed(step, log,
                                         f"{part} line {number}: {n} fields, expected {want} (chromosome, "
                                         f"two SNPs, a label pair for each of {members} file-list members); "
                                         "some member's haplotypes were not inferred")
            return path

        with ThreadPoolExecutor(max_workers=self.threads) as pool:
            futures = [pool.submit(one, c) for c in self.job["chromosomes"]]
        parts = []
        for fut in futures:  # the first failing chromosome in order is reported
            parts.append(fut.result())
        share = os.path.join(self.work, "share.txt")
        rows = 0
        with open(share, "w") as out:
            for part in parts:
                with open(part) as f:
                    for line in f:
                        out.write(line)
                        rows += 1
        self.say(f"share list: {len(parts)} chromosomes, {rows} rows")
        return rows

    def trelvo(self, share_rows, features):
        log = os.path.join(self.logs, "trelvo.log")
        args = [self.program("trelvo"), "-share", "share.txt", "-filelist", "filelist.txt",
                "-parafile", self.job["parameters"], "-outfile", "calls.txt"]
        if "-pfb" in features:
            args += ["-pfb", self.job["pfb"]]
        if "-threads" in features:
            args += ["-threads", str(self.threads)]
        args += self.job["trelvo_options"]
        status = self.run("trelvo", args, log)
        if status != 0:
            raise StepFailed("trelvo", log, f"trelvo failed with exit status {status}")
        with open(log, errors="replace") as f:
            text = f.read()
        index = os.path.join(self.work, "share.txt.SHTemp")
        if not os.path.isfile(index):
            raise StepFailed("trelvo", log, "orvane left no share index file share.txt.SHTemp")
        with open(index) as f:
            index_rows = sum(1 for _ in f)
        if index_rows != share_rows:
            raise StepFailed("trelvo", log, f"share index file has {index_rows} rows for {share_rows} share rows")
        if "could not be opened" in text:
            raise StepFailed("trelvo", log, "trelvo could not open one of its inputs")
        calls = os.path.join(self.work, "calls.txt")
        if not os.path.isfile(calls):
            raise StepFailed("trelvo", log, "trelvo wrote no calls.txt")
        self.set_aside = self.count_set_aside(text)
        genotyped = sum(1 for m in self.job["filelist"] if m["signal"])
        if self.set_aside >= genotyped:
            raise StepFailed("trelvo", log, f"every member was set aside ({self.set_aside} of {genotyped}); "
                             "no CNV can be called")
        try:
            lines = familyfiles.read_calls(calls, len(self.job["filelist"]))
        except familyfiles.FormatError as e:
            raise StepFailed("trelvo", log, str(e))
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

    def famexport(self):
        log = os.path.join(self.logs, "famexport.log")
        args = [self.program("famexport"), "--calls", "calls.txt", "--filelist", "filelist.txt",
                "--pfb", self.job["pfb"], "--vcf", "calls.vcf.gz", "--bed", "calls.bed",
                "--rawcnv", "calls.rawcnv"]
        status = self.run("famexport", args, log)
        if status != 0:
            raise StepFailed("famexport", log, f"famexport failed with exit status {status}")
        for name in ("calls.vcf.gz", "calls.bed", "calls.rawcnv"):
            if not os.path.isfile(os.path.join(self.work, name)):
                raise StepFailed("famexport", log, f"famexport wrote no {name}")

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
        self.stage_marker_map("-pfb" in features)
        geno = self.famprep() if self.job["form"] == "vcf" else self.job["genotypes"]
        rows = self.velmora(geno)
        self.trelvo(rows, features)
        if self.job["export"]:
            self.famexport()
        self.publish()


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
