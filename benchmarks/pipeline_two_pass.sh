#!/usr/bin/env bash
# pipeline_two_pass.sh: what the second sharing pass costs on a genome-wide
# family, from a phased VCF through famprep's finder, velmora and trelvo.
#
# usage: benchmarks/pipeline_two_pass.sh BUILD_DIR [WORK_DIR] [RUNS]
#   BUILD_DIR  build folder (Release) whose bin/ holds the programs
#   WORK_DIR   folder for the family (default: ./pipeline_two_pass); replaced
#   RUNS       paired runs (default 5)
#
# famsim simulates father, mother and two children on 22 chromosomes of
# 25 000 markers (--vcf, every other setting its default); then the whole
# pipeline (no exports) runs with the second pass, the default, and with
# --one-pass in turn, timed as whole processes, and the script prints both
# times and their ratio.
set -euo pipefail
if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
  sed -n '2,14s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ ${1:-} == -h || ${1:-} == --help ]]; exit
fi
bin=$(cd "$1" && pwd)/bin
work=${2:-pipeline_two_pass}
runs=${3:-5}
# shellcheck source=paired_times.sh
source "$(dirname "${BASH_SOURCE[0]}")/paired_times.sh"
rm -rf "$work"
mkdir -p "$work/two" "$work/one" "$work/times"
"$bin/famsim" --seed 11 --children 2 --chromosomes 22 --markers 25000 --vcf --out "$work/sim" >/dev/null 2>&1
sim=$(cd "$work/sim" && pwd)
for d in two one; do
  for f in samples configfile filelist.txt parameters.txt; do ln -s "$sim/$f" "$work/$d/$f"; done
done
pipe() {  # folder, then further pipeline options
  local dir=$1
  shift
  time_run "$work/times" "$dir" "$bin/famcnv_pipeline.sh" --workdir "$(cd "$work/$dir" && pwd)" \
    --vcf "$sim/family.vcf.gz" --fam "$sim/family.txt" --no-export "$@"
}
for ((r = 1; r <= runs; r++)); do
  echo "pipeline_two_pass: pair $r of $runs" >&2
  pipe two
  pipe one --one-pass
done
report_pairs pipeline "two passes" "$work/times/two" "one pass" "$work/times/one"
echo "two passes: $(wc -l < "$work/two/cnv_calls.txt") calls lines; one pass: $(wc -l < "$work/one/cnv_calls.txt")"
