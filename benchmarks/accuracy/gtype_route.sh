#!/usr/bin/env bash
# gtype_route.sh: event accuracy of famsim families called through the GType
# column of their long-layout final report (the array-genotype route, phased
# by transmission) against the routes that start from famsim's VCF, with the
# built-in finder's error tolerance on and off.
#
# usage: benchmarks/accuracy/gtype_route.sh BUILD_DIR WORK_DIR [options]
#   --seeds N         seeds 1..N per number of children (default 24)
#   --children LIST   comma-separated numbers of children (default 2,3)
#   --jobs N          families run side by side (default 3)
#   --routes LIST     comma-separated routes (default: all six below)
#
# Each family: famsim --vcf --final-report (3 chromosomes of 20 000 markers),
# then the pipeline per route:
#   phased      the phased VCF (the finder as today)
#   phased_tol  the same with --tolerate-errors yes
#   unphased    the VCF with its phase taken out (phased by transmission)
#   unphased_tol  the same with --tolerate-errors yes
#   gtype_no    the final report's GType with --tolerate-errors no
#   gtype       the final report's GType (tolerance on, the route's default)
# Prints one line per family (children, seed, each route's event F1 from
# cnvscore --events-tsv, "-" for a failed run), then the pooled F1 per route.
set -euo pipefail

[[ $# -ge 2 && $1 != -h && $1 != --help ]] || { sed -n '2,22s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; [[ ${1:-} == -h || ${1:-} == --help ]]; exit; }
bin=$(cd "$1" && pwd)/bin
work=$2
shift 2
seeds=24
children=2,3
jobs=3
routes="phased phased_tol unphased unphased_tol gtype_no gtype"
while [[ $# -gt 0 ]]; do
  case $1 in
    --seeds) seeds=$2; shift 2 ;;
    --children) children=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --routes) routes=${2//,/ }; shift 2 ;;
    *) echo "gtype_route: unknown option $1" >&2; exit 1 ;;
  esac
done
for p in famsim cnvscore velmora orvane trelvo famprep famcnv_pipeline.sh; do
  [[ -x $bin/$p ]] || { echo "gtype_route: $bin/$p is missing; build first" >&2; exit 1; }
done

# run_family CHILDREN SEED: simulates one family, runs every route and prints
# its line.
run_family() {
  local n=$1 seed=$2 dir="$work/c$1/s$2" route line
  rm -rf "$dir"
  mkdir -p "$dir/sim"
  (cd "$dir/sim" && "$bin/famsim" --seed "$seed" --children "$n" --chromosomes 3 --vcf \
     --final-report --out . >/dev/null 2>&1 &&
     gzip -dc family.vcf.gz | sed '/^#/!s/|/\//g' > unphased.vcf)
  line="$n\t$seed"
  for route in $routes; do
    local r="$dir/$route" args=()
    mkdir -p "$r"
    for f in "$dir"/sim/*; do ln -s "../sim/$(basename "$f")" "$r/"; done
    case $route in
      phased) args=(--vcf family.vcf.gz --fam family.txt) ;;
      phased_tol) args=(--vcf family.vcf.gz --fam family.txt --famprep-args "--tolerate-errors yes") ;;
      unphased) args=(--vcf unphased.vcf --fam family.txt) ;;
      unphased_tol) args=(--vcf unphased.vcf --fam family.txt --famprep-args "--tolerate-errors yes") ;;
      gtype_no) args=(--signal-genotypes --filelist filelist_final_report.txt --fam family.txt
                      --famprep-args "--tolerate-errors no") ;;
      gtype) args=(--signal-genotypes --filelist filelist_final_report.txt --fam family.txt) ;;
    esac
    if (cd "$r" && "$bin/famcnv_pipeline.sh" --no-export "${args[@]}" > pipeline.log 2>&1 &&
        "$bin/cnvscore" --calls cnv_calls.txt --truth truth_cnv.txt --events-tsv events.tsv \
          > cnvscore.txt); then
      line+="\t$(awk 'NR == 2 { r = $1 ? $2 / $1 : 1; p = $3 ? $4 / $3 : 1
                               printf "%.4f", (r + p > 0 ? 2 * r * p / (r + p) : 0) }' "$r/events.tsv")"
    else
      line+="\t-"
    fi
  done
  echo -e "$line"
}
export -f run_family
export bin work routes

mkdir -p "$work"
echo -e "children\tseed\t${routes// /\\t}" | tee "$work/families.tsv"
for n in ${children//,/ }; do
  for ((s = 1; s <= seeds; s++)); do echo "$n $s"; done
done | xargs -P "$jobs" -n 2 bash -c 'run_family "$0" "$1"' | sort -k1,1n -k2,2n | tee -a "$work/families.tsv"
# Pooled over the families: the events of all families together.
echo -e "route\tfamilies\tevents\tcalls\tcorrect\tF1\tworst_gap_to_phased"
for route in $routes; do
  cat "$work"/c*/s*/"$route"/events.tsv 2>/dev/null | awk -v route="$route" '
    $1 == "events" { next }
    { n++; for (i = 1; i <= 4; i++) t[i] += $i }
    END { r = t[1] ? t[2] / t[1] : 0; p = t[3] ? t[4] / t[3] : 0
          printf "%s\t%d\t%d\t%d\t%d\t%.4f", route, n, t[1], t[3], t[4], (r + p > 0 ? 2 * r * p / (r + p) : 0) }'
  # The largest shortfall of a family's F1 below its phased route's.
  awk -F'\t' -v route="$route" 'NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
    $col["phased"] != "-" && $col[route] != "-" { d = $col["phased"] - $col[route]; if (d > w) w = d }
    END { printf "\t%.4f\n", w }' "$work/families.tsv"
done
