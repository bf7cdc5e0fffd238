# The configuration and the sheets, read and checked when the workflow is
# loaded, before any job is planned; and what the rules ask of them.

import atexit
import math
import os
import shlex
import sys

from snakemake.common import Mode
from snakemake.logging import logger

sys.path.insert(0, os.path.join(workflow.basedir, "scripts"))
import sheets  # noqa: E402
import cohort_summary  # noqa: E402
import run_family  # noqa: E402
import familyfiles  # noqa: E402
import outdir_lock  # noqa: E402

CONFIG_KEYS = ("samples", "families", "fam", "pfb", "parameters", "chromosomes",
               "trelvo_options", "threads", "bin", "outdir", "mem_mb", "plots", "par", "accept_sex")
# Which calls of a family get a picture.
PLOT_CHOICES = ("denovo", "all", "none")
# Set by the workflow for every family; a trelvo option word matches by its
# first characters, so '-sharefile' counts as '-share'.
WORKFLOW_TRELVO_OPTIONS = ("-share", "-filelist", "-parafile", "-outfile", "-pfb", "-threads", "-sta", "-end")
# On chromosome X the workflow sets these from 'par', 'accept_sex' and the
# family's .fam.
X_TRELVO_OPTIONS = ("-sex", "-par", "-acceptsex")

# Names of the cohort's own files and folders in OUTDIR, never a family's.
RESERVED_NAMES = ("summary.tsv", "cohort.calls.tsv", "cohort.vcf.gz", "cohort.vcf.gz.tbi", "logs",
                  "cohort.frequencies.tsv", "cohort.denovo.tsv", "cohort.qc.tsv", "cohort.qc.png")
# The parameter file shipped with the programs, used when none is given:
# installed as BIN/../share/famcnv/, or in the repository's share/.
SHIPPED_PARAMETERS = (os.path.join("..", "share", "famcnv", "illumina_parameters.txt"),
                      os.path.join(workflow.basedir, "..", "share", "illumina_parameters.txt"))


def stop(messages):
    """Ends the run before anything is planned. (An exception here would make
    Snakemake print a traceback of the workflow's own code after the
    messages; these are the user's mistakes, not the workflow's.)"""
    for m in messages:
        print(f"cohort: error: {m}", file=sys.stderr)
    sys.stderr.flush()
    sys.stdout.flush()
    os._exit(1)


def config_path(key, problems=None):
    """The key's path made absolute; "" when it is not given, which is a
    problem when `problems` (the list to report it in) is passed."""
    value = config.get(key)
    if value in (None, ""):
        if problems is not None:
            problems.append(f"the configuration needs '{key}' (see workflow/config.example.yaml)")
        return ""
    return os.path.abspath(os.path.expanduser(str(value)))


def default_bin():
    """The programs beside the workflow: build/bin of the repository it sits
    in, or PREFIX/bin when it was installed as PREFIX/share/famcnv/workflow."""
    places = [os.path.join(workflow.basedir, "..", "build", "bin"),
              os.path.join(workflow.basedir, "..", "..", "..", "bin")]
    places = [os.path.normpath(p) for p in places]
    return next((p for p in places if os.access(os.path.join(p, "trelvo"), os.X_OK)), places[0])


def read_x_settings(s, problems):
    """'par' (a build, none, or a BED file of the pseudo-autosomal regions)
    and 'accept_sex' (run on the sex the X signal shows where the declared
    one is unknown or contradicted). Used only when chromosome X (23) is
    called; there the pipeline and trelvo must know the options."""
    par = config.get("par")
    s["par"] = sheets.par_setting(par)
    if s["par"] and s["par"].lower() not in sheets.PAR_BUILDS:
        if not os.path.isfile(s["par"]):
            problems.append(f"par: '{par}' is neither a genome build ({', '.join(sheets.PAR_BUILDS)}) "
                            f"nor an existing BED file ({s['par']} does not exist)")
    try:
        s["accept_sex"] = sheets.accept_sex_setting(config.get("accept_sex"))
    except ValueError as e:
        problems.append(f"accept_sex: {e}")
        s["accept_sex"] = False
    if sheets.CHROMOSOME_X not in s.get("chromosomes", []):
        return
    script = run_family.pipeline_script(s["bin"])
    missing = familyfiles.x_support_missing(script, os.path.join(s["bin"], "trelvo"))
    if missing:
        problems.append(f"chromosomes: X (23) is asked for, but {missing}; call chromosomes 1-22, "
                        "or build programs that call X")


def read_settings():
    problems = []
    unknown = sorted(k for k in config if k not in CONFIG_KEYS)
    if unknown:
        problems.append(f"unknown configuration key(s) {', '.join(unknown)} (known: {', '.join(CONFIG_KEYS)})")
    s = {}
    for key in ("samples", "families", "pfb"):
        s[key] = config_path(key, problems)
    s["fam"] = config_path("fam")
    s["bin"] = config_path("bin") or default_bin()
    s["outdir"] = config_path("outdir") or os.path.abspath("results")
    try:
        s["chromosomes"] = sheets.parse_chromosomes(config.get("chromosomes"))
    except ValueError as e:
        problems.append(f"chromosomes: {e}")
    try:
        s["threads"] = int(config.get("threads", 1))
        if s["threads"] < 1:
            raise ValueError
    except (TypeError, ValueError):
        problems.append(f"threads: '{config.get('threads')}' is not a whole number of at least 1")
    s["plots"] = str(config.get("plots", "denovo"))
    if s["plots"] not in PLOT_CHOICES:
        problems.append(f"plots: '{s['plots']}' is not one of {', '.join(PLOT_CHOICES)}")
    s["mem_mb"] = config.get("mem_mb")
    if s["mem_mb"] is not None and (not isinstance(s["mem_mb"], int) or s["mem_mb"] < 1):
        problems.append(f"mem_mb: '{s['mem_mb']}' is not a whole number of megabytes")
    options = config.get("trelvo_options", [])
    if isinstance(options, str):
        try:
            options = shlex.split(options)
        except ValueError as e:
            problems.append(f"trelvo_options: {e}")
            options = []
    elif isinstance(options, (list, tuple)):
        options = [str(o) for o in options]
    else:
        problems.append("trelvo_options: give a text or a list of words")
        options = []
    for word in options:
        taken = [o for o in WORKFLOW_TRELVO_OPTIONS if word.startswith(o)]
        if taken:
            problems.append(f"trelvo_options: '{word}' is set by the workflow ({taken[0]})")
        elif word in X_TRELVO_OPTIONS:
            problems.append(f"trelvo_options: '{word}' is set by the workflow on chromosome X "
                            "(configuration keys par and accept_sex, the sex from the family's .fam)")
    s["trelvo_options"] = options
    read_x_settings(s, problems)
    s["parameters"] = config_path("parameters")
    if not s["parameters"]:
        shipped = [os.path.normpath(os.path.join(s["bin"], n)) for n in SHIPPED_PARAMETERS]
        s["parameters"] = next((p for p in shipped if os.path.isfile(p)), "")
        if not s["parameters"]:
            problems.append(f"parameters: none given, and no shipped parameter file ({' or '.join(shipped)})")
    for key in ("pfb", "parameters", "samples", "families"):
        if s[key] and not os.path.isfile(s[key]):
            problems.append(f"{key}: {s[key]} does not exist")
    # The family's chain is the pipeline script's; the cohort's tables are
    # made from famexport's VCFs.
    for prog in ("velmora", "orvane", "trelvo", "famexport"):
        path = os.path.join(s["bin"], prog)
        if not os.access(path, os.X_OK):
            problems.append(f"{path} is missing; build the programs (cmake --build build) or set 'bin'")
    if s.get("plots") != "none" and not os.access(os.path.join(s["bin"], "famplot"), os.X_OK):
        problems.append(f"{os.path.join(s['bin'], 'famplot')} is missing; it draws the de novo calls "
                        "(or set plots: none)")
    if not os.path.isfile(run_family.pipeline_script(s["bin"])):
        problems.append(f"no pipeline script {run_family.pipeline_script(s['bin'])}")
    if problems:
        stop(problems)
    return s


SETTINGS = read_settings()
OUTDIR = SETTINGS["outdir"]

try:
    FAMILIES, _warnings = sheets.load_cohort(SETTINGS["samples"], SETTINGS["families"],
                                            SETTINGS["chromosomes"], SETTINGS["fam"] or None)
except sheets.SheetError as e:
    stop(str(e).split("\n"))
for _w in _warnings:
    print(f"cohort: warning: {_w}", file=sys.stderr)
_reserved = [f for f in FAMILIES if f in RESERVED_NAMES]
if _reserved:
    stop([f"family ID {f} is the name of a cohort file in {OUTDIR}" for f in _reserved])
if any(f.form in ("vcf", "signal") for f in FAMILIES.values()) and not os.access(os.path.join(SETTINGS["bin"], "famprep"), os.X_OK):
    stop([f"{os.path.join(SETTINGS['bin'], 'famprep')} is missing; the families with a VCF or with "
          "genotypes in their signal files need it"])

wildcard_constraints:
    family=sheets.FAMILY_ID.pattern[1:-1],


def family_file_parents(fam):
    """The parents the family file names for the sheet's children, by role."""
    if fam.form in ("vcf", "signal"):
        lines = fam.fam_lines
    else:
        with open(os.path.join(fam.genotypes, "family.txt")) as f:
            lines = f.read().splitlines()
    children = {m.sample for m in fam.members if m.role == "child"}
    parents = {}
    for line in lines:
        fields = line.split()
        if len(fields) >= 4 and fields[1] in children:
            for role, value in (("father", fields[2]), ("mother", fields[3])):
                if value != "0":
                    parents.setdefault(role, value)
    return parents


def family_job(family):
    """All a family's pipeline needs to know, handed to run_family.py."""
    fam = FAMILIES[family]
    known = None
    filelist = []
    for role in ("father", "mother"):
        m = fam.parent(role)
        if m is None:
            if known is None:
                known = family_file_parents(fam)
            filelist.append({"sample": known.get(role, f"{family}_{role}_absent"), "role": role, "signal": ""})
        else:
            filelist.append({"sample": m.sample, "role": role, "signal": m.signal})
    filelist += [{"sample": m.sample, "role": "child", "signal": m.signal}
                 for m in fam.ordered_members() if m.role == "child"]
    job = {
        "family": family, "form": fam.form, "genotypes": fam.genotypes,
        "ibd": fam.ibd, "ibd_kind": fam.ibd_kind, "fam_lines": fam.fam_lines,
        "filelist": filelist, "members": len(fam.members),
        "chromosomes": SETTINGS["chromosomes"], "pfb": SETTINGS["pfb"],
        "parameters": SETTINGS["parameters"], "trelvo_options": SETTINGS["trelvo_options"],
        "bin": SETTINGS["bin"],
    }
    # Chromosome X's settings only when X is called: a job's parameters are
    # Snakemake's record of it, and those of a run without X stay as they were.
    if sheets.CHROMOSOME_X in SETTINGS["chromosomes"]:
        job["x"] = {"par": SETTINGS["par"], "accept_sex": SETTINGS["accept_sex"]}
    return job


def family_inputs(wildcards):
    fam = FAMILIES[wildcards.family]
    inputs = {"signals": [m.signal for m in fam.members], "pfb": SETTINGS["pfb"],
              "parameters": SETTINGS["parameters"]}
    if fam.form == "vcf":
        inputs["genotypes"] = [fam.genotypes] + ([fam.ibd] if fam.ibd else [])
    elif fam.form == "signal":
        inputs["genotypes"] = [fam.ibd] if fam.ibd else []
    else:
        inputs["genotypes"] = [os.path.join(fam.genotypes, "family.txt")] + [
            os.path.join(fam.genotypes, f"chr{c}.{e}") for c in SETTINGS["chromosomes"] for e in ("map", "ped", "match")]
    return inputs


def family_mem_mb(wildcards, threads):
    """trelvo holds every member's LRR and BAF: about 120 bytes per member
    and marker at its peak; a marker map line is about 25 bytes."""
    if SETTINGS["mem_mb"]:
        return SETTINGS["mem_mb"]
    markers = os.path.getsize(SETTINGS["pfb"]) / 25
    members = len(FAMILIES[wildcards.family].members)
    return 256 + math.ceil(markers * max(members, 3) * 120 / 2**20)


def status_files():
    return [os.path.join(OUTDIR, f, "status.tsv") for f in FAMILIES]


def plot_folders():
    """The families' picture folders, when pictures are drawn."""
    if SETTINGS["plots"] == "none":
        return []
    return [os.path.join(OUTDIR, f, "plots") for f in FAMILIES]


def sheet_members():
    """(family, sample, role) of every sample of the sheets, father, mother,
    children per family."""
    return [(f, m.sample, m.role) for f, fam in FAMILIES.items() for m in fam.ordered_members()]


def cohort_targets():
    return [os.path.join(OUTDIR, name) for name in
            ("summary.tsv", "cohort.calls.tsv", "cohort.vcf.gz", "cohort.frequencies.tsv",
             "cohort.denovo.tsv", "cohort.qc.tsv", "cohort.qc.png")]


def workflow_outputs():
    """Every output path of the rules, for the families of the sheets."""
    paths = cohort_targets() + [os.path.join(OUTDIR, "cohort.vcf.gz.tbi")] + status_files() + plot_folders()
    return {os.path.normpath(p) for p in paths}


def inputs_in_family_folders():
    """A family's job clears its folder OUTDIR/FAMILY: no input may lie in
    one (symbolic links followed)."""
    folders = {os.path.realpath(os.path.join(OUTDIR, f)): f for f in FAMILIES}
    inputs = [(f"{key} {SETTINGS[key]}", SETTINGS[key]) for key in ("samples", "families", "fam", "pfb", "parameters")]
    for fam in FAMILIES.values():
        where = f"{SETTINGS['families']} line {fam.line}"
        inputs.append((f"{where}: genotypes {fam.genotypes}", fam.genotypes))
        if fam.ibd:
            inputs.append((f"{where}: ibd file {fam.ibd}", fam.ibd))
        inputs += [(f"{SETTINGS['samples']} line {m.line}: signal file {m.signal}", m.signal) for m in fam.members]
    problems = []
    for what, path in inputs:
        if not path:
            continue
        p = os.path.realpath(path)
        while True:
            if p in folders:
                problems.append(f"{what} lies in {os.path.join(OUTDIR, folders[p])}, the folder the workflow "
                                f"clears for family {folders[p]}; keep inputs outside it")
                break
            parent = os.path.dirname(p)
            if parent == p:
                break
            p = parent
    return problems


def lock_outdir():
    """One run at a time into OUTDIR: the run takes the folder's lock for
    as long as it runs, and clears what a killed run left in Snakemake's
    records of this working folder. A dry run takes no lock and changes
    nothing; jobs that Snakemake starts again on a cluster node belong to
    the run that holds it."""
    if workflow.mode != Mode.default:
        return None
    if logger.dryrun:
        holder = outdir_lock.is_busy(OUTDIR)
        if holder:
            print(f"cohort: warning: {OUTDIR} is being written by another run ({holder}); "
                  "what this dry run plans may change", file=sys.stderr)
        return None
    lock = outdir_lock.OutdirLock(OUTDIR)
    try:
        lock.acquire()
    except outdir_lock.Busy as e:
        stop([f"the output folder {OUTDIR} is being written by another run ({e}); two runs into one "
              "folder would undo each other's families: wait for that run to end, or set another 'outdir'"])
    except OSError as e:
        stop([f"cannot lock the output folder {OUTDIR}: {e.filename}: {e.strerror}"])
    atexit.register(lock.release)
    try:
        done = outdir_lock.clear_stale(os.getcwd(), workflow_outputs())
    except OSError as e:
        stop([f"cannot clear what a stopped run left: {e.filename}: {e.strerror}"])
    for line in done:
        print(f"cohort: {line}", file=sys.stderr)
    return lock


def finish_run(run_failed):
    """After a run: a failed family's status file is dated back, so that the
    next run tries the family again (and merges again) while the families
    that were called are left alone; the failures are listed. When the run
    itself failed (a job killed, or stopped without --keep-going), the
    summary is written from what the families left, those without a status
    counting as failed."""
    if run_failed:
        try:
            cohort_summary.main(status_files(), os.path.join(OUTDIR, "summary.tsv"),
                                os.path.join(OUTDIR, "cohort.calls.tsv"),
                                [len(f.members) for f in FAMILIES.values()])
        except Exception as e:
            print(f"cohort: the summary could not be written: {e}", file=sys.stderr)
    failed = []
    for path in status_files():
        try:
            status = cohort_summary.read_status(path)
        except Exception:  # no status: the job was killed or never ran
            if run_failed:
                failed.append(f"{os.path.basename(os.path.dirname(path))} (its job did not finish)")
            continue
        if status["status"] != "ok":
            failed.append(f"{status['family']} ({status['step']}: {status['log']})")
            os.utime(path, (0, 0))
    if failed:
        print(f"cohort: {len(failed)} of {len(FAMILIES)} families failed; they are tried again on the next run; "
              f"see {os.path.join(OUTDIR, 'summary.tsv')}:", file=sys.stderr)
        for f in failed:
            print(f"cohort:   {f}", file=sys.stderr)


_in_family_folders = inputs_in_family_folders()
if _in_family_folders:
    stop(_in_family_folders)
OUTDIR_LOCK = lock_outdir()
