#!/usr/bin/env bash
# x_accuracy.sh: exact-event accuracy on chromosome X beside the autosomes of
# the same simulated families, run as users run them: the phased VCF (males
# haploid on X outside the pseudo-autosomal regions, genotypes as an array
# calls them inside CNVs) and the .fam's sexes through famcnv_pipeline.sh.
#
# usage: benchmarks/accuracy/x_accuracy.sh BUILD_DIR WORK_DIR [options]
#   --seeds N        families per number of children (default 8)
#   --children LIST  comma-separated numbers of children (default 1,2,3,4,5)
#   --markers N      markers per chromosome, X included (default 20000)
#   --jobs N         families run side by side (default: the number of cores)
#   --sim-args ARGS  further famsim options (e.g. "--noise 1.5")
#
# Each family: famsim --seed S --chromosomes 3 --markers N --chrx N --vcf
# (the children's sexes drawn from the seed), the pipeline from its VCF and
# family.txt, and cnvscore --sex family.txt against the truth. The table pools
# the events of all families of a size: the autosomes' and X's exact-event F1,
# calls that leave every member at its normal copy number, and X calls in
# which a son carries the father's X. Per-family figures stay in
# WORK_DIR/cC/sSEED/events.tsv.
set -euo pipefail

[[ $# -ge 2 && $1 != -h && $1 != --help ]] || { sed -n '2,21s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; [[ ${1:-} == -h || ${1:-} == --help ]]; exit; }
bin=$(cd "$1" && pwd)/bin
work=$2
shift 2
seeds=8
children=1,2,3,4,5
markers=20000
jobs=$(nproc)
sim_args=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --seeds) seeds=$2; shift 2 ;;
    --children) children=$2; shift 2 ;;
    --markers) markers=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --sim-args) sim_args=$2; shift 2 ;;
    *) echo "x_accuracy: unknown option $1" >&2; exit 1 ;;
  esac
done
for p in famsim cnvscore velmora orvane trelvo famprep famcnv_pipeline.sh; do
  [[ -x $bin/$p ]] || { echo "x_accuracy: $bin/$p is missing; build first" >&2; exit 1; }
done

# run_family CHILDREN SEED: simulates one family and runs it through the pipeline.
run_family() {
  local n=$1 seed=$2 dir="$work/c$1/s$2"
  rm -rf "$dir"
  mkdir -p "$dir/sim" "$dir/run"
  # shellcheck disable=SC2086
  "$bin/famsim" --seed "$seed" --children "$n" --chromosomes 3 --markers "$markers" --chrx "$markers" \
    --vcf $sim_args --out "$dir/sim" >/dev/null 2>&1
  local sim
  sim=$(cd "$dir/sim" && pwd)
  for f in samples configfile filelist.txt family.txt parameters.txt; do ln -s "../sim/$f" "$dir/run/$f"; done
  "$bin/famcnv_pipeline.sh" --workdir "$dir/run" --no-export --vcf "$sim/family.vcf.gz" --fam "$sim/family.txt" \
    > "$dir/run/pipeline.log" 2>&1 || { echo "x_accuracy: $n children seed $seed failed (see $dir/run)" >&2; return 0; }
  "$bin/cnvscore" --calls "$dir/run/cnv_calls.txt" --truth "$sim/truth_cnv.txt" --sex "$sim/family.txt" \
    --events-tsv "$dir/events.tsv" > "$dir/cnvscore.txt"
}
export -f run_family
export bin work markers sim_args

mkdir -p "$work"
for n in ${children//,/ }; do
  for ((s = 1; s <= seeds; s++)); do echo "$n $s"; done
done | xargs -P "$jobs" -n 2 bash -c 'run_family "$0" "$1"'

# Pooled figures per family size: autosomes = all events less X's.
printf 'children\tfamilies\tauto_events\tauto_calls\tauto_F1\tX_events\tX_calls\tX_F1\tnormal_calls\tson_father_x\n'
for n in ${children//,/ }; do
  cat "$work/c$n"/s*/events.tsv 2>/dev/null | awk -v n="$n" '
    $1 == "events" { next }
    { k++; for (i = 1; i <= 16; i++) t[i] += $i }
    function f1(truth, found, calls, correct,   r, p) {
      r = truth ? found / truth : 0; p = calls ? correct / calls : 0
      return r + p > 0 ? 2 * r * p / (r + p) : 0
    }
    END {
      printf "%s\t%d\t%d\t%d\t%.3f\t%d\t%d\t%.3f\t%d\t%d\n", n, k, t[1] - t[11], t[3] - t[13],
        f1(t[1] - t[11], t[2] - t[12], t[3] - t[13], t[4] - t[14]), t[11], t[13],
        f1(t[11], t[12], t[13], t[14]), t[15], t[16]
    }'
done
