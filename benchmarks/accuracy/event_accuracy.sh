#!/usr/bin/env bash
# event_accuracy.sh: event-level accuracy of the family CNV chain on many
# simulated families, by the route the sharing takes.
#
# usage: benchmarks/accuracy/event_accuracy.sh BUILD_DIR WORK_DIR [options]
#   --seeds N        families per kind (default 8)
#   --kinds LIST     comma-separated kinds (default: children2,children3,
#                    children5,long,noisy); also children1, children7,
#                    children9
#   --routes LIST    comma-separated routes (default: true,exact,vcf,hapibd)
#   --jobs N         families run side by side (default: the number of cores)
#   --pipeline-args ARGS  further options for famcnv_pipeline.sh on the
#                    exact, vcf and hapibd routes
#
# Each family: famsim --vcf (3 chromosomes x 20 000 markers; genotypes as an
# array calls them inside CNVs), then per route:
#   true    the share list of the true haplotypes (true_share.sh) -> trelvo
#   exact   famsim's exact shared segments (chrC.match) -> velmora -> trelvo
#   vcf     the phased VCF -> famprep's segment finder -> velmora -> trelvo
#   hapibd  the phased VCF with the true hap-IBD segments -> famprep -> ...
# and cnvscore's family events against the truth. The table pools the events
# of all families of a kind: exact-event F1, de novo recall and precision,
# false de novo calls per family and records per found event. Per-family
# figures stay in WORK_DIR/KIND/sSEED/ROUTE/events.tsv.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ $# -ge 2 && $1 != -h && $1 != --help ]] || { sed -n '2,25s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; [[ ${1:-} == -h || ${1:-} == --help ]]; exit; }
bin=$(cd "$1" && pwd)/bin
work=$2
shift 2
seeds=8
kinds=children2,children3,children5,long,noisy
routes=true,exact,vcf,hapibd
jobs=$(nproc)
pipeline_args=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --seeds) seeds=$2; shift 2 ;;
    --kinds) kinds=$2; shift 2 ;;
    --routes) routes=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --pipeline-args) pipeline_args=$2; shift 2 ;;
    *) echo "event_accuracy: unknown option $1" >&2; exit 1 ;;
  esac
done
for p in famsim cnvscore velmora orvane trelvo famprep famcnv_pipeline.sh; do
  [[ -x $bin/$p ]] || { echo "event_accuracy: $bin/$p is missing; build first" >&2; exit 1; }
done

kind_options() {
  case $1 in
    children[0-9]) echo "--children ${1#children}" ;;
    long) echo "--children 3 --min-cnv 100 --max-cnv 600" ;;
    noisy) echo "--children 3 --noise 1.5" ;;
    *) echo "event_accuracy: unknown kind $1" >&2; return 1 ;;
  esac
}

# run_family KIND SEED: simulates one family and runs every route on it.
run_family() {
  local kind=$1 seed=$2 dir="$work/$1/s$2" children route
  rm -rf "$dir"
  mkdir -p "$dir/sim"
  # shellcheck disable=SC2046
  "$bin/famsim" --seed "$seed" --chromosomes 3 --markers 20000 --vcf $(kind_options "$kind") \
    --out "$dir/sim" >/dev/null 2>&1
  children=$(($(wc -l < "$dir/sim/filelist.txt") - 2))
  for route in ${routes//,/ }; do
    local r="$dir/$route"
    mkdir -p "$r"
    for f in samples configfile filelist.txt family.txt parameters.txt; do
      ln -s "../sim/$f" "$r/$f"
    done
    case $route in
      true)
        "$here/true_share.sh" "$dir/sim/truth_haplotypes.txt" "$children" > "$r/share.txt"
        (cd "$r" && "$bin/trelvo" -share share.txt -filelist filelist.txt -parafile parameters.txt \
           -outfile cnv_calls.txt > trelvo.log 2>&1) ;;
      exact)
        for f in "$dir"/sim/chr*.map "$dir"/sim/chr*.ped "$dir"/sim/chr*.match; do
          ln -s "../sim/$(basename "$f")" "$r/"
        done
        # shellcheck disable=SC2086
        "$bin/famcnv_pipeline.sh" --workdir "$r" --no-export $pipeline_args > "$r/pipeline.log" 2>&1 ;;
      vcf | hapibd)
        local extra=()
        [[ $route == vcf ]] || extra=(--ibd "$(cd "$dir/sim" && pwd)/truth_segments.ibd.gz")
        # shellcheck disable=SC2086
        "$bin/famcnv_pipeline.sh" --workdir "$r" --no-export --vcf "$(cd "$dir/sim" && pwd)/family.vcf.gz" \
          --fam "$(cd "$dir/sim" && pwd)/family.txt" "${extra[@]}" $pipeline_args > "$r/pipeline.log" 2>&1 ;;
    esac || { echo "event_accuracy: $kind seed $seed route $route failed (see $r)" >&2; continue; }
    "$bin/cnvscore" --calls "$r/cnv_calls.txt" --truth "$dir/sim/truth_cnv.txt" \
      --events-tsv "$r/events.tsv" > "$r/cnvscore.txt"
  done
}
export -f run_family kind_options
export bin work routes here pipeline_args

mkdir -p "$work"
for kind in ${kinds//,/ }; do
  kind_options "$kind" >/dev/null
  for ((s = 1; s <= seeds; s++)); do echo "$kind $s"; done
done | xargs -P "$jobs" -n 2 bash -c 'run_family "$0" "$1"'

# Pooled figures per kind and route.
printf 'kind\troute\tfamilies\tevents\tfound\tcalls\tcorrect\tF1\tdenovo_recall\tdenovo_precision\tfalse_denovo_per_family\trecords_per_event\n'
for kind in ${kinds//,/ }; do
  for route in ${routes//,/ }; do
    cat "$work/$kind"/s*/"$route"/events.tsv 2>/dev/null | awk -v kind="$kind" -v route="$route" '
      $1 == "events" { next }
      { n++; for (i = 1; i <= 10; i++) t[i] += $i }
      END {
        r = t[1] ? t[2] / t[1] : 0; p = t[3] ? t[4] / t[3] : 0
        f1 = r + p > 0 ? 2 * r * p / (r + p) : 0
        dr = t[5] ? t[6] / t[5] : 0; dp = t[7] ? t[8] / t[7] : 1
        printf "%s\t%s\t%d\t%d\t%d\t%d\t%d\t%.3f\t%.3f\t%.3f\t%.2f\t%.2f\n", kind, route, n,
          t[1], t[2], t[3], t[4], f1, dr, dp, n ? t[9] / n : 0, t[2] ? t[10] / t[2] : 0
      }'
  done
done
