# One family: the pipeline script (famprep for the VCF form, velmora per
# chromosome, trelvo, famexport), in OUTDIR/FAMILY/work. The rule never fails for the family's own sake:
# run_family.py catches a failing step and writes status.tsv `failed`, naming
# the step's log, so the cohort's summary is written whatever happens to one
# family; calls.txt and the exports appear only when every step succeeded.


rule family:
    input:
        unpack(family_inputs),
    output:
        status=os.path.join(OUTDIR, "{family}", "status.tsv"),
    log:
        os.path.join(OUTDIR, "{family}", "logs", "family.log"),
    params:
        job=lambda wc: family_job(wc.family),
        famdir=lambda wc: os.path.join(OUTDIR, wc.family),
    threads: SETTINGS["threads"]
    resources:
        mem_mb=family_mem_mb,
    script:
        "../scripts/run_family.py"
