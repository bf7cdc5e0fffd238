#!/usr/bin/env bash
# run_forms_test.sh: the cohort workflow on the newer ways of giving a family.
#
# usage: tests/workflow/run_forms_test.sh BIN_DIR SOURCE_DIR WORK_DIR
#
# One run of four simulated families: FAMS as one VCF holding the genotypes
# and every member's LRR and BAF (the VCF named as the genotypes and as each
# member's signal), FAMG with its genotypes in the GType columns of its signal
# files (genotypes: signal), FAMW (a folder) with its two children's signal
# files swapped in the samples sheet, and FAMV (a phased VCF) with its
# children's files swapped and retitled, each file's titles naming the member
# it is listed for. FAMS and FAMG get the calls of the pipeline script's
# --signal-vcf and --signal-genotypes on the same files, and their joined
# share lists carry the member order; FAMW stops at trelvo and FAMV at famprep
# (genotypes against the BAF), with messages naming both children. Then dry
# runs: the configuration keys of chromosome X checked before anything runs.
set -euo pipefail

[[ $# -eq 3 ]] || { sed -n '2,4s/^# \{0,1\}//p' "$0"; exit 2; }
bin=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$3
snakefile="$src/workflow/Snakefile"

fail() { echo "run_forms_test: FAIL: $*" >&2; exit 1; }
say() { echo "run_forms_test: $*" >&2; }
command -v snakemake >/dev/null || fail "snakemake is not installed (scripts/install-deps.sh installs it)"
[[ -x $bin/famprep ]] || fail "famprep is not built"

rm -rf "$work"
mkdir -p "$work"
cd "$work"

simulate() { # ID FAMSIM-OPTIONS...
  local id=$1
  shift
  "$bin/famsim" --seed 11 --children 2 --chromosomes 3 --markers 2000 --spacing 40000 \
    --family "$id" --out "sim/$id" "$@" 2>/dev/null
}
simulate FAMS --vcf-signal
simulate FAMG --vendor-layout
simulate FAMW
simulate FAMV --vcf
for k in 1 2; do
  sed "1s/FAMV_child$((3 - k))/FAMV_child$k/g" "sim/FAMV/samples/FAMV_child$((3 - k)).txt" > "sim/FAMV/samples/swapped_child$k.txt"
done
cat sim/*/family.txt > cohort.fam
vcf=sim/FAMS/family.vcf.gz
{
  printf 'family\tsample\trole\tsignal\n'
  printf 'FAMS\tFAMS_father\tfather\t%s\nFAMS\tFAMS_mother\tmother\t%s\n' $vcf $vcf
  printf 'FAMS\tFAMS_child1\tchild\t%s\nFAMS\tFAMS_child2\tchild\t%s\n' $vcf $vcf
  for f in FAMG FAMW FAMV; do
    printf '%s\t%s_father\tfather\tsim/%s/samples/%s_father.txt\n' $f $f $f $f
    printf '%s\t%s_mother\tmother\tsim/%s/samples/%s_mother.txt\n' $f $f $f $f
  done
  printf 'FAMG\tFAMG_child1\tchild\tsim/FAMG/samples/FAMG_child1.txt\n'
  printf 'FAMG\tFAMG_child2\tchild\tsim/FAMG/samples/FAMG_child2.txt\n'
  # The children's files swapped.
  printf 'FAMW\tFAMW_child1\tchild\tsim/FAMW/samples/FAMW_child2.txt\n'
  printf 'FAMW\tFAMW_child2\tchild\tsim/FAMW/samples/FAMW_child1.txt\n'
  printf 'FAMV\tFAMV_child%s\tchild\tsim/FAMV/samples/swapped_child%s.txt\n' 1 1 2 2
} > samples.tsv
printf 'family\tgenotypes\tibd\nFAMS\t%s\t\nFAMG\tsignal\t\nFAMW\tsim/FAMW\t\nFAMV\tsim/FAMV/family.vcf.gz\t\n' $vcf > families.tsv
# FAMG's map is the vendor's export (title line, X/Y/MT rows, shuffled); the
# simulated families share one array, so it serves all three.
cat > config.yaml <<EOF
samples: samples.tsv
families: families.tsv
fam: cohort.fam
pfb: sim/FAMG/configfile/Illumina.550k.pfb
parameters: sim/FAMS/parameters.txt
chromosomes: [1, 2, 3]
threads: 2
bin: $bin
outdir: results
plots: none
EOF
smk=(snakemake -s "$snakefile" --configfile config.yaml --cores 3)

say "the run"
"${smk[@]}" --keep-going > run.log 2>&1 || { tail -40 run.log >&2; fail "the run ended with an error"; }
row() { awk -F'\t' -v f="$1" '$1 == f { print $2, $3 }' results/summary.tsv; }
[[ $(row FAMS) == "ok 4" ]] || fail "FAMS: $(row FAMS) ($(cat results/FAMS/status.tsv))"
[[ $(row FAMG) == "ok 4" ]] || fail "FAMG: $(row FAMG) ($(cat results/FAMG/status.tsv))"
[[ $(row FAMW) == "failed 4" ]] || fail "FAMW with swapped files: $(row FAMW)"
[[ $(row FAMV) == "failed 4" ]] || fail "FAMV with swapped files: $(row FAMV)"

# The file list names the one VCF for every member; the genotypes of FAMG
# went through famprep from its signal files.
[[ $(cat results/FAMS/work/filelist.txt) == "$(printf 'signals/vcf1.vcf.gz %s\n' FAMS_father FAMS_mother FAMS_child1 FAMS_child2)" ]] ||
  fail "FAMS's file list: $(cat results/FAMS/work/filelist.txt)"
grep -q -- '--signal-genotypes' results/FAMG/logs/family.log || fail "FAMG's pipeline had no --signal-genotypes"
[[ -s results/FAMG/work/chr1.ped ]] || fail "famprep wrote no chr1.ped for FAMG"

# The joined share list carries the order of the file list.
for f in FAMS FAMG; do
  [[ $(grep -v '^#' "results/$f/work/share.txt.members") == "$(awk '{ print $2 }' "results/$f/work/filelist.txt")" ]] ||
    fail "$f: share.txt.members is not the file list's order"
done

# FAMW: trelvo refuses a child's file that holds the other child's signal.
status=results/FAMW/status.tsv
[[ $(awk -F'\t' 'NR == 2 { print $3 }' $status) == trelvo ]] || fail "FAMW stopped at: $(cat $status)"
for pair in "FAMW_child2:FAMW_child1" "FAMW_child1:FAMW_child2"; do
  grep -q "holds the signal of sample ${pair%:*} (its column titles name it), not of ${pair#*:}" results/FAMW/logs/trelvo.log ||
    { cat results/FAMW/logs/trelvo.log >&2; fail "no message for ${pair#*:}'s swapped file"; }
done
[[ ! -e results/FAMW/calls.txt ]] || fail "FAMW has calls"
# FAMV: famprep finds each child's genotypes at odds with its file's BAF.
[[ $(awk -F'\t' 'NR == 2 { print $3 }' results/FAMV/status.tsv) == famprep ]] || fail "FAMV stopped at: $(cat results/FAMV/status.tsv)"
for k in 1 2; do
  grep -q "sample FAMV_child$k: its genotypes and the BAF of signal file signals/$((k + 2)).txt disagree at .*another sample's signal" \
    results/FAMV/logs/famprep.log || { cat results/FAMV/logs/famprep.log >&2; fail "no message for FAMV_child$k"; }
done
[[ ! -e results/FAMV/calls.txt ]] || fail "FAMV has calls"

# The same calls as the pipeline script on the same files.
direct() { # ID FILES PIPELINE-OPTIONS...: FILES (of sim/ID) copied into its folder besides the parameters and map
  local f=$1 files=$2 name
  shift 2
  rm -rf "direct_$f"
  mkdir "direct_$f"
  for name in parameters.txt configfile $files; do cp -r "sim/$f/$name" "direct_$f/"; done
  "$bin/famcnv_pipeline.sh" --bin "$bin" --workdir "direct_$f" --chromosomes "1 2 3" "$@" > "direct_$f.log" 2>&1 ||
    { tail -5 "direct_$f.log" >&2; fail "the pipeline script failed on $f"; }
  [[ -s results/$f/calls.txt ]] || fail "$f has no calls"
  cmp -s "direct_$f/cnv_calls.txt" "results/$f/calls.txt" || fail "$f: the workflow's calls differ from the pipeline's"
  cmp -s "direct_$f/cnv_calls.bed" "results/$f/calls.bed" || fail "$f: the workflow's BED differs from the pipeline's"
}
direct FAMS "" --vcf "$PWD/$vcf" --fam "$PWD/cohort.fam" --fam-id FAMS --signal-vcf
direct FAMG "samples filelist.txt" --signal-genotypes --fam "$PWD/cohort.fam" --fam-id FAMG

say "chromosome X's keys"
printf 'chrX\t1\t2699520\n' > par.bed
"${smk[@]}" -n --config par=GRCh99 accept_sex=yes "trelvo_options=-sex x.fam" > badx.log 2>&1 &&
  fail "a bad par, accept_sex and -sex among trelvo_options were accepted"
for m in "par: 'GRCh99' is neither a genome build" "accept_sex: 'yes' is neither true nor false" \
         "trelvo_options: '-sex' is set by the workflow on chromosome X"; do
  grep -q "$m" badx.log || { cat badx.log >&2; fail "no message '$m'"; }
done
grep -q 'rule family' badx.log && fail "a job was planned from a bad configuration"
# Asking for X: planned where the programs call it, else refused naming what
# they lack (FAMS alone: a folder family would also need chr23's files).
head -1 samples.tsv > samples_x.tsv
grep '^FAMS' samples.tsv >> samples_x.tsv
head -2 families.tsv > families_x.tsv
if "${smk[@]}" -n --config samples=samples_x.tsv families=families_x.tsv par=par.bed accept_sex=true \
    "chromosomes=1-3,X" > x.log 2>&1; then
  "$bin/famcnv_pipeline.sh" --help | grep -q -- '--accept-sex ' && grep -qa -- '-acceptsex' "$bin/trelvo" ||
    fail "X was planned with programs that do not call it"
else
  grep -q "chromosomes: X (23) is asked for, but the pipeline script .* has no --par" x.log ||
    { cat x.log >&2; fail "no message for X with programs that do not call it"; }
fi

say "ok"
