#!/usr/bin/env bash
# run_installed_test.sh: the workflow and the example as `cmake --install`
# lays them out, run from the installed tree alone.
#
# usage: tests/workflow/run_installed_test.sh BUILD_DIR SOURCE_DIR WORK_DIR
#
# Installs BUILD_DIR into WORK_DIR/prefix, then runs, from a folder outside
# the repository: PREFIX/share/famcnv/examples/run_example.sh PREFIX, and
# PREFIX/share/famcnv/workflow/Snakefile on a simulated family with neither
# `bin` nor `parameters` in its configuration. Checks: the example prints its
# calls and their accuracy; the installed workflow runs PREFIX/bin's programs
# with PREFIX/share/famcnv's parameter file and writes the same calls, VCF and
# BED as the repository's workflow run on the build's programs.
set -euo pipefail

[[ $# -eq 3 ]] || { sed -n '2,5s/^# \{0,1\}//p' "$0"; exit 2; }
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$3
fail() { echo "run_installed_test: FAIL: $*" >&2; exit 1; }
say() { echo "run_installed_test: $*" >&2; }

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 || { tail -5 "$work/install.log" >&2; fail "cmake --install failed"; }
share="$prefix/share/famcnv"
for f in workflow/Snakefile workflow/rules/common.smk workflow/rules/family.smk workflow/rules/cohort.smk \
  workflow/scripts/run_family.py workflow/config.example.yaml workflow/profiles/slurm/config.yaml \
  workflow/README.md examples/run_example.sh examples/README.md illumina_parameters.txt; do
  [[ -s $share/$f ]] || fail "$share/$f was not installed"
done
for f in workflow/slurm/one_node_cluster.sh examples/run_example.sh; do
  [[ -x $share/$f ]] || fail "$share/$f was installed without its execute bit"
done
cd "$work"

say "the installed example"
if [[ -x $prefix/bin/famexport ]]; then
  "$share/examples/run_example.sh" "$prefix" example > example.out 2> example.err ||
    { tail -20 example.err >&2; fail "the installed run_example.sh failed"; }
  grep -q '^== accuracy ==$' example.out || fail "the installed example printed no accuracy"
  [[ -s example/cnv_calls.txt && -s example/cnv_calls.vcf.gz ]] || fail "the installed example wrote no calls"
else
  say "famexport is not built (no htslib): the example, which exports its calls, is not run"
fi

say "the installed workflow"
"$prefix/bin/famsim" --seed 11 --children 2 --chromosomes 3 --markers 2000 --spacing 40000 \
  --family FAMA --out sim/FAMA 2>/dev/null
{
  printf 'family\tsample\trole\tsignal\n'
  while read -r path id; do
    case $id in *_father) role=father ;; *_mother) role=mother ;; *) role=child ;; esac
    printf 'FAMA\t%s\t%s\t%s\n' "$id" "$role" "sim/FAMA/$path"
  done < sim/FAMA/filelist.txt
} > samples.tsv
printf 'family\tgenotypes\tibd\nFAMA\tsim/FAMA\t\n' > families.tsv
cat > config.yaml <<EOF
samples: samples.tsv
families: families.tsv
pfb: sim/FAMA/configfile/Illumina.550k.pfb
chromosomes: [1, 2, 3]
EOF
snakemake -s "$share/workflow/Snakefile" --configfile config.yaml --cores 2 --config outdir=installed > installed.log 2>&1 ||
  { tail -30 installed.log >&2; fail "the installed workflow failed"; }
[[ $(awk -F'\t' '$1 == "FAMA" { print $2 }' installed/summary.tsv) == ok ]] || fail "installed workflow: $(cat installed/summary.tsv)"
grep -q "pipeline: $prefix/bin/famcnv_pipeline.sh .*--bin $prefix/bin .*--parafile $share/illumina_parameters.txt" installed/FAMA/logs/family.log ||
  fail "the installed workflow did not run the programs of $prefix/bin with $share/illumina_parameters.txt"

# The repository's workflow, on the build's programs and the same parameters.
snakemake -s "$src/workflow/Snakefile" --configfile config.yaml --cores 2 \
  --config outdir=repository bin="$build/bin" parameters="$share/illumina_parameters.txt" > repository.log 2>&1 ||
  { tail -30 repository.log >&2; fail "the repository's workflow failed"; }
names=(calls.txt members.tsv)
[[ -x $prefix/bin/famexport ]] && names+=(calls.vcf.gz calls.bed calls.rawcnv)
for name in "${names[@]}"; do
  cmp -s "installed/FAMA/$name" "repository/FAMA/$name" || fail "FAMA/$name differs between the installed and the repository's workflow"
done
say "ok"
