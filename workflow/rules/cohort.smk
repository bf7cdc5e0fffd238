# The cohort: summary and member calls of every family, and the merged VCF.
# Both read the families' status files, which every family gets, failed or
# not; a family added to the sheets adds its own jobs and these two.

localrules:
    summary,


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


rule cohort_vcf:
    input:
        status=status_files(),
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
