#!/usr/bin/env bash
# e2e_22chr.sh: accuracy, wall time and peak memory of the whole family CNV
# chain on a simulated 22-chromosome family.
#
# usage: benchmarks/e2e_22chr.sh BUILD_DIR [WORK_DIR] [SEED] [CHILDREN] [MARKERS]
#   BUILD_DIR  build folder whose bin/ holds famsim, cnvscore, velmora, orvane
#              and trelvo (build it in Release for meaningful times)
#   WORK_DIR   folder for the family (default: ./e2e_22chr); replaced
#   SEED       famsim seed (default 7)
#   CHILDREN   number of children (default 2)
#   MARKERS    markers per chromosome (default 20000, famsim's default)
#
# Every other famsim setting is its default (6500 bases between markers, 3 %
# copy-number probes, 1 cM per Mb, 2 inherited CNVs per chromosome, 2 de novo
# CNVs per child, 5 to 400 markers, noise 1). Each program runs under
# /usr/bin/time -v: velmora once per chromosome in its six-argument form,
# orvane on its own with the arguments trelvo gives it, then trelvo (whose
# figures include the orvane it starts). The table gives wall time and peak
# resident memory; cnvscore then scores the calls against the truth, once
# over all true CNVs and once over those of at least 10 markers.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 5 || $1 == -h || $1 == --help ]]; then
  sed -n '2,20s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ $# -ge 1 && ( $1 == -h || $1 == --help ) ]] && exit 0
  exit 1
fi
bin=$(cd "$1" && pwd)/bin || { echo "e2e_22chr: build folder $1 not found" >&2; exit 1; }
work=${2:-e2e_22chr}
seed=${3:-7}
children=${4:-2}
markers=${5:-20000}
timer=/usr/bin/time
[[ -x $timer ]] || { echo "e2e_22chr: $timer is missing (apt-get install -y time)" >&2; exit 1; }
for p in famsim cnvscore velmora orvane trelvo; do
  [[ -x $bin/$p ]] || { echo "e2e_22chr: $bin/$p is missing; build it first" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
cd "$work"
mkdir -p logs

echo "e2e_22chr: famsim --seed $seed --children $children --chromosomes 22 --markers $markers" >&2
"$bin/famsim" --seed "$seed" --children "$children" --chromosomes 22 --markers "$markers" \
  --out . 2> logs/famsim.log

rows=()
# Runs a program under time -v; its own output goes to logs/NAME.log and the
# figures to logs/NAME.time. Stops the run when the program fails.
measure() {
  local name=$1
  shift
  local status=0
  "$timer" -v -o "logs/$name.time" "$@" > "logs/$name.log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    echo "e2e_22chr: $name failed with exit status $status; last lines of logs/$name.log:" >&2
    tail -n 15 "logs/$name.log" >&2
    exit 1
  fi
  local wall rss
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "logs/$name.time")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "logs/$name.time")
  rows+=("$name $(to_seconds "$wall") $rss")
}
# h:mm:ss or m:ss.cc -> seconds
to_seconds() {
  awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }' <<< "$1"
}

for c in $(seq 1 22); do
  echo "e2e_22chr: velmora chromosome $c" >&2
  measure "velmora_chr$c" "$bin/velmora" "chr$c.map" "chr$c.ped" "chr$c.match" family.txt \
    filelist.txt "share_chr$c.txt"
done
for c in $(seq 1 22); do cat "share_chr$c.txt"; done > share.txt

echo "e2e_22chr: orvane" >&2
measure orvane "$bin/orvane" -map ./configfile/Illumina.550k.pfb -sha share.txt -out share.txt.SHTemp
rm -f share.txt.SHTemp
echo "e2e_22chr: trelvo" >&2
measure trelvo "$bin/trelvo" -share share.txt -filelist filelist.txt -parafile parameters.txt \
  -outfile cnv_calls.txt

echo
echo "== family: seed $seed, $children children, 22 chromosomes x $markers markers (famsim defaults otherwise) =="
tail -n 1 logs/famsim.log
if grep -q "Data quality is bad" logs/trelvo.log; then
  echo "warning: trelvo set aside a sample of bad quality (see $work/logs/trelvo.log)"
fi
echo
echo "== wall time and peak memory =="
printf '%s\n' "${rows[@]}" | awk '
  { printf "%-16s %9.2f s %10.1f MB\n", $1, $2, $3 / 1024 }
  $1 ~ /^velmora/ { vt += $2; if ($3 > vm) vm = $3 }
  END { printf "%-16s %9.2f s %10.1f MB (peak of one chromosome)\n", "velmora total", vt, vm / 1024 }'
echo
echo "== accuracy, all true CNVs =="
"$bin/cnvscore" --calls cnv_calls.txt --truth truth_cnv.txt
echo
echo "== accuracy, true CNVs of at least 10 markers =="
"$bin/cnvscore" --calls cnv_calls.txt --truth truth_cnv.txt --min-markers 10
