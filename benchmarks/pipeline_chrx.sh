#!/usr/bin/env bash
# pipeline_chrx.sh: what chromosome X adds to a genome-wide family's run,
# from a phased VCF through famprep's finder, velmora and trelvo.
#
# usage: benchmarks/pipeline_chrx.sh BUILD_DIR [WORK_DIR] [RUNS]
#   BUILD_DIR  build folder (Release) whose bin/ holds the programs
#   WORK_DIR   folder for the families (default: ./pipeline_chrx); replaced
#   RUNS       paired runs (default 5)
#
# famsim simulates father, mother and two children (a son and a daughter) on
# 22 chromosomes of 25 000 markers, once without X and once with 22 000 X
# markers (X's share of a 600k array's SNPs; the autosomes of both families
# are the same, famsim draws X from streams of its own). The whole pipeline
# (no exports, the second pass on) runs on each in turn, timed as whole
# processes, and the script prints both times and their ratio.
set -euo pipefail
if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
  sed -n '2,15s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ ${1:-} == -h || ${1:-} == --help ]]; exit
fi
bin=$(cd "$1" && pwd)/bin
work=${2:-pipeline_chrx}
runs=${3:-5}
# shellcheck source=paired_times.sh
source "$(dirname "${BASH_SOURCE[0]}")/paired_times.sh"
rm -rf "$work"
mkdir -p "$work/times"
for kind in auto x; do
  extra=()
  [[ $kind == auto ]] || extra=(--chrx 22000)
  "$bin/famsim" --seed 11 --children 2 --sexes MF --chromosomes 22 --markers 25000 --vcf "${extra[@]}" \
    --out "$work/sim_$kind" >/dev/null 2>&1
  mkdir -p "$work/$kind"
  for f in samples configfile filelist.txt parameters.txt; do ln -s "$(cd "$work/sim_$kind" && pwd)/$f" "$work/$kind/$f"; done
done
pipe() {  # kind
  local sim
  sim=$(cd "$work/sim_$1" && pwd)
  time_run "$work/times" "$1" "$bin/famcnv_pipeline.sh" --workdir "$(cd "$work/$1" && pwd)" \
    --vcf "$sim/family.vcf.gz" --fam "$sim/family.txt" --no-export
}
for ((r = 1; r <= runs; r++)); do
  echo "pipeline_chrx: pair $r of $runs" >&2
  pipe x
  pipe auto
done
report_pairs pipeline "with X" "$work/times/x" "without X" "$work/times/auto"
echo "with X: $(awk '$1 == 23' "$work/x/cnv_calls.txt" | wc -l) X calls lines of $(wc -l < "$work/x/cnv_calls.txt"); without X: $(wc -l < "$work/auto/cnv_calls.txt") lines"
cmp <(awk '$1 != 23' "$work/x/cnv_calls.txt") "$work/auto/cnv_calls.txt" && echo "the autosomes' calls are the same"
