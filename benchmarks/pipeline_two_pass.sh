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
# 25 000 markers (--vcf, every other setting its default); farm-bench then
# runs the whole pipeline (no exports) with the second pass, the default, and
# with --one-pass in turn and prints both times and their ratio.
set -euo pipefail
if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
  sed -n '2,14s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ ${1:-} == -h || ${1:-} == --help ]]; exit
fi
bin=$(cd "$1" && pwd)/bin
work=${2:-pipeline_two_pass}
runs=${3:-5}
command -v farm-bench >/dev/null || { echo "pipeline_two_pass: farm-bench is not on the PATH" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/two" "$work/one"
"$bin/famsim" --seed 11 --children 2 --chromosomes 22 --markers 25000 --vcf --out "$work/sim" >/dev/null 2>&1
sim=$(cd "$work/sim" && pwd)
for d in two one; do
  for f in samples configfile filelist.txt parameters.txt; do ln -s "$sim/$f" "$work/$d/$f"; done
done
pipe() {
  echo "$bin/famcnv_pipeline.sh --workdir $(cd "$work/$1" && pwd) --vcf $sim/family.vcf.gz --fam $sim/family.txt --no-export $2"
}
# shellcheck disable=SC2046
farm-bench -n "$runs" --timeout 600 --vs "$(pipe one --one-pass)" -- $(pipe two "")
echo "two passes: $(wc -l < "$work/two/cnv_calls.txt") calls lines; one pass: $(wc -l < "$work/one/cnv_calls.txt")"
