#!/usr/bin/env bash
# gc_adjust_cost.sh: what trelvo's GC adjustment (-gcmodel, the pipeline's
# --gcmodel) costs on a genome-wide family.
#
# usage: benchmarks/gc_adjust_cost.sh BUILD_DIR [WORK_DIR] [RUNS] [WAVES]
#   BUILD_DIR  build folder (Release) whose bin/ holds the programs
#   WORK_DIR   folder for the family (default: ./gc_adjust_cost); replaced
#   RUNS       paired runs of each kind (default 5)
#   WAVES      famsim --gc-waves (default 0.2; 0.001 for waves too weak to
#              change the calls, so that only the adjustment's own work differs)
#
# famsim simulates father, mother and two children on 22 chromosomes of
# 25 000 markers with GC waves (--gc-waves WAVES --vcf, every other setting
# its default) and the matching GC model. Then, in pairs (with the model, without
# it, in turn, so that a machine whose speed drifts moves both alike):
#   1. the whole pipeline from the family's phased VCF, as users run it
#      (famprep, velmora, trelvo, the second sharing pass, the exports), with
#      and without --gcmodel;
#   2. trelvo alone on the share list of a pipeline run without the model,
#      with and without -gcmodel.
# Each run is timed with /usr/bin/time (wall, user + system seconds); the
# script prints every run, the medians, and the median of the pairs' ratios
# (with the model / without it).
set -euo pipefail
if [[ $# -lt 1 || $# -gt 4 || $1 == -h || $1 == --help ]]; then
  sed -n '2,24s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ ${1:-} == -h || ${1:-} == --help ]]; exit
fi
bin=$(cd "$1" && pwd)/bin || { echo "gc_adjust_cost: build folder $1 not found" >&2; exit 1; }
work=${2:-gc_adjust_cost}
runs=${3:-5}
waves=${4:-0.2}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "gc_adjust_cost: RUNS must be a whole number above 0, not '$runs'" >&2; exit 1; }
[[ $waves =~ ^[0-9]*\.?[0-9]+$ ]] || { echo "gc_adjust_cost: WAVES must be a number above 0, not '$waves'" >&2; exit 1; }
# shellcheck source=paired_times.sh
source "$(dirname "${BASH_SOURCE[0]}")/paired_times.sh"
for p in famsim famprep velmora orvane trelvo famexport famcnv_pipeline.sh; do
  [[ -x $bin/$p ]] || { echo "gc_adjust_cost: $bin/$p is missing; build it first" >&2; exit 1; }
done

rm -rf -- "$work"
mkdir -p -- "$work/gc" "$work/plain" "$work/times"
work=$(cd "$work" && pwd)
echo "gc_adjust_cost: famsim --seed 11 --children 2 --chromosomes 22 --markers 25000 --gc-waves $waves" >&2
"$bin/famsim" --seed 11 --children 2 --chromosomes 22 --markers 25000 --gc-waves "$waves" --vcf \
  --out "$work/sim" > "$work/times/famsim.log" 2>&1
sim=$work/sim
model=$sim/configfile/gc_model.txt
for d in gc plain; do
  for f in samples configfile filelist.txt parameters.txt; do ln -s "$sim/$f" "$work/$d/$f"; done
done

# Runs "$@" in folder $2 under time; appends "wall cpu" to $work/times/$1.
timed() {
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && time_run "$work/times" "$name" "$@")
}

pipeline() {  # folder, then further pipeline options
  local dir=$1
  shift
  timed "pipeline_$dir" "$work/$dir" "$bin/famcnv_pipeline.sh" --workdir "$work/$dir" \
    --vcf "$sim/family.vcf.gz" --fam "$sim/family.txt" "$@"
}
trelvo_alone() {  # name, then further trelvo options
  local name=$1
  shift
  timed "trelvo_$name" "$work/plain" "$bin/trelvo" -share share.txt -filelist filelist.txt \
    -parafile parameters.txt -outfile "cnv_calls_trelvo_$name.txt" "$@"
}

# One run of each, not counted: files into the page cache, the share list.
echo "gc_adjust_cost: warm-up" >&2
pipeline gc --gcmodel "$model"
pipeline plain
: > "$work/times/pipeline_gc"
: > "$work/times/pipeline_plain"
for ((r = 1; r <= runs; r++)); do
  echo "gc_adjust_cost: pipeline, pair $r of $runs" >&2
  pipeline gc --gcmodel "$model"
  pipeline plain
done
for ((r = 0; r <= runs; r++)); do
  echo "gc_adjust_cost: trelvo alone, pair $r of $runs" >&2
  trelvo_alone gc -gcmodel "$model"
  trelvo_alone plain
done
# The warm-up pair (the first line) is left out.
for kind in gc plain; do sed -i 1d "$work/times/trelvo_$kind"; done

# Medians of each column and of the pairs' ratios, per kind.
report() {
  report_pairs "$1" "with the model" "$work/times/${1}_gc" without "$work/times/${1}_plain"
}
echo
echo "== GC adjustment: father, mother, two children, 22 x 25 000 markers, famsim --gc-waves $waves =="
report pipeline
report trelvo
