#!/usr/bin/env bash
# kill_publish.sh: famprep, famexport, famplot and the pipeline killed
# (SIGKILL to the whole process group) at random moments of a run, each kill
# followed by a plain rerun into the same folder; the rerun must end with
# status 0, files identical to those of an uninterrupted run (diff -r, logs
# aside) and no staging file of any run left.
#
# usage: benchmarks/kill_publish.sh BUILD_DIR [WORK_DIR] [KILLS] [SEED]
#   BUILD_DIR  build folder whose bin/ holds the programs (Release)
#   WORK_DIR   folder for the family and the runs (default ./kill_publish); replaced
#   KILLS      kills per program (default 20)
#   SEED       seed of the random moments (default 1)
#
# famsim writes a family of four on three chromosomes (with a phased VCF);
# the reference runs give each program's duration T, and every kill lands at
# a moment drawn uniformly from [0, T]. Prints per program the kills that
# landed during the run, the reruns that differed from the reference, and the
# files left over; the exit status is 1 when any rerun failed or differed.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 4 || $1 == -h || $1 == --help ]]; then
  sed -n '2,18s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ $# -ge 1 && ($1 == -h || $1 == --help) ]] && exit 0
  exit 1
fi
bin=$(cd "$1" && pwd)/bin || { echo "kill_publish: build folder $1 not found" >&2; exit 1; }
work=${2:-kill_publish}
kills=${3:-20}
RANDOM=${4:-1}
for p in famsim famprep famexport famplot famcnv_pipeline.sh velmora orvane trelvo; do
  [[ -x $bin/$p ]] || { echo "kill_publish: $bin/$p is missing; build it first" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
cd "$work"
work=$PWD
"$bin/famsim" --seed 5 --children 2 --chromosomes 3 --markers 3000 --inherited 3 --denovo 1 \
  --vcf --out family > /dev/null 2> famsim.log
cp family/family.txt family.fam

# run_PROGRAM DIR: one run whose outputs land in DIR.
run_famprep() {
  "$bin/famprep" --vcf "$work/family/family.vcf.gz" --fam "$work/family.fam" --out "$1/out"
}
run_pipeline() {
  bash "$bin/famcnv_pipeline.sh" --bin "$bin" --workdir "$1" --vcf "$work/family/family.vcf.gz" \
    --fam "$work/family.fam" --plots
}
run_famexport() {
  (cd "$1" && "$bin/famexport" --calls "$work/calls/cnv_calls.txt" \
    --filelist "$work/calls/filelist.txt" --pfb "$work/calls/configfile/Illumina.550k.pfb" \
    --vcf o.vcf.gz --bed o.bed --rawcnv o.rawcnv)
}
run_famplot() {
  "$bin/famplot" --workdir "$work/calls" --calls cnv_calls.txt --filelist filelist.txt \
    --pfb configfile/Illumina.550k.pfb --out "$1/plots"
}
# fresh DIR PROGRAM: DIR as the program's run finds it the first time.
fresh() {
  rm -rf "$1"
  mkdir -p "$1"
  if [[ $2 == pipeline ]]; then cp -r family/. "$1"; fi
}
now() { date +%s.%N; }

# The calls famexport and famplot read: an uninterrupted pipeline run.
fresh calls pipeline
run_pipeline "$work/calls" > /dev/null 2>&1

status=0
printf '%-10s %6s %8s %8s %9s %9s\n' program T_s kills landed differed left_over
for prog in famprep famexport famplot pipeline; do
  # A process group of its own, so that a kill takes every child too; the
  # reference run is timed in the same form.
  group=("setsid" "bash" "-c" "$(declare -f "run_$prog"); bin='$bin' work='$work'; run_$prog \"\$1\"" -)
  fresh "ref_$prog" "$prog"
  start=$(now)
  "${group[@]}" "$work/ref_$prog" > /dev/null 2>&1
  took=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')
  fresh "run_$prog" "$prog"
  "run_$prog" "$work/run_$prog" > /dev/null 2>&1
  landed=0 differed=0 left=0
  for ((k = 1; k <= kills; k++)); do
    moment=$(awk -v t="$took" -v r="$RANDOM" 'BEGIN { printf "%.4f", t * r / 32767 }')
    "${group[@]}" "$work/run_$prog" > /dev/null 2>&1 &
    pid=$!
    sleep "$moment"
    if kill -0 "$pid" 2> /dev/null; then
      kill -KILL -- "-$pid" 2> /dev/null && landed=$((landed + 1))
    fi
    wait "$pid" 2> /dev/null || true
    if ! "run_$prog" "$work/run_$prog" > "rerun_$prog.log" 2>&1; then
      echo "kill_publish: $prog: the rerun after kill $k (at ${moment} s) failed; see rerun_$prog.log" >&2
      differed=$((differed + 1)) status=1
      continue
    fi
    if ! diff -r --exclude=logs "ref_$prog" "run_$prog" > "diff_$prog.txt"; then
      echo "kill_publish: $prog: after kill $k (at ${moment} s) the rerun differs; see diff_$prog.txt" >&2
      differed=$((differed + 1)) status=1
    fi
    n=$(find "run_$prog" \( -name '.famprep-partial-*' -o -name '*.famexport-*' \
      -o -name '.famplot-partial-*' \) | wc -l)
    left=$((left + n))
    [[ $n -eq 0 ]] || status=1
  done
  printf '%-10s %6s %8d %8d %9d %9d\n' "$prog" "$took" "$kills" "$landed" "$differed" "$left"
done
exit $status
