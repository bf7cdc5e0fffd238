# The cohort: summary and member calls of every family, the CNV frequencies,
# the merged VCF, the de novo report and the QC table. All read the families'
# status files, which every family gets, failed or not; a family added to
# the sheets adds its own jobs and these.

localrules:
    summary,
    cohort_frequencies,
    denovo_report,
    qc_table,


rule summary:
    input:
        status=status_files(),
    output:
        summary=os.path.join(OUTDIR, "summary.tsv"),
        calls=os.path.join(OUTDIR, "cohort.calls.tsv"),
    threads: 1
    resources:
        mem_mb=1000,
    script:
        "../scripts/cohort_summary.py"


rule cohort_frequencies:
    input:
        status=status_files(),
    output:
        table=os.path.join(OUTDIR, "cohort.frequencies.tsv"),
    threads: 1
    resources:
        mem_mb=1000,
    script:
        "../scripts/cohort_reports.py"


rule cohort_vcf:
    input:
        status=status_files(),
        frequencies=os.path.join(OUTDIR, "cohort.frequencies.tsv"),
    output:
        vcf=os.path.join(OUTDIR, "cohort.vcf.gz"),
        index=os.path.join(OUTDIR, "cohort.vcf.gz.tbi"),
    log:
        os.path.join(OUTDIR, "logs", "cohort_vcf.log"),
    threads: 2
    resources:
        mem_mb=2000,
    script:
        "../scripts/cohort_vcf.py"


# Pictures of a family's de novo calls (config `plots`: denovo, the default;
# all; or none, and then no rule runs). Drawn from the raw family matrices
# trelvo left in FAMILY/work; a failed family, or famplot failing, leaves the
# folder empty and the reason in the log, so no picture stops the cohort.
rule family_plots:
    input:
        status=os.path.join(OUTDIR, "{family}", "status.tsv"),
    output:
        plots=directory(os.path.join(OUTDIR, "{family}", "plots")),
    log:
        os.path.join(OUTDIR, "{family}", "logs", "famplot.log"),
    params:
        famplot=os.path.join(SETTINGS["bin"], "famplot"),
        pfb=SETTINGS["pfb"],
        which=SETTINGS["plots"],
        allnames="-allnames" in SETTINGS["trelvo_options"],
    threads: 1
    resources:
        mem_mb=1000,
    script:
        "../scripts/family_plots.py"


rule denovo_report:
    input:
        status=status_files(),
        frequencies=os.path.join(OUTDIR, "cohort.frequencies.tsv"),
        plots=plot_folders(),
    output:
        table=os.path.join(OUTDIR, "cohort.denovo.tsv"),
    threads: 1
    resources:
        mem_mb=1000,
    script:
        "../scripts/cohort_reports.py"


rule qc_table:
    input:
        status=status_files(),
    output:
        table=os.path.join(OUTDIR, "cohort.qc.tsv"),
        picture=os.path.join(OUTDIR, "cohort.qc.png"),
    params:
        members=sheet_members(),
    threads: 1
    resources:
        mem_mb=1000,
    script:
        "../scripts/cohort_qc.py"
