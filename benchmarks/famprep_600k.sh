#!/usr/bin/env bash
# famprep_600k.sh: wall time and peak memory of famprep on a whole-genome
# phased VCF of a family of five (father, mother, three children): 22
# chromosomes, 601 822 records (601 778 SNPs plus an indel and a
# multi-allelic site per chromosome), the built-in segment finder included.
# The target is under 2 s.
#
# usage: benchmarks/famprep_600k.sh BUILD_DIR [WORK_DIR] [RUNS]
#   BUILD_DIR  build folder whose bin/ holds famsim and famprep (Release)
#   WORK_DIR   folder for the family (default: ./famprep_600k); replaced
#   RUNS       timed runs after one untimed one (default 5)
#
# famsim --vcf writes the family (--markers 28200 per chromosome, 3 % of them
# copy-number probes that the VCF leaves out); each famprep run writes the
# 22 map, PED and MATCH files into WORK_DIR/out under /usr/bin/time -v. The
# median wall time, the peak resident memory and the MATCH line count of the
# last run are printed; the exit status is 1 when the median misses 2 s.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 3 || $1 == -h || $1 == --help ]]; then
  sed -n '2,18s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ $# -ge 1 && ( $1 == -h || $1 == --help ) ]] && exit 0
  exit 1
fi
bin=$(cd "$1" && pwd)/bin || { echo "famprep_600k: build folder $1 not found" >&2; exit 1; }
work=${2:-famprep_600k}
runs=${3:-5}
timer=/usr/bin/time
[[ -x $timer ]] || { echo "famprep_600k: $timer is missing (apt-get install -y time)" >&2; exit 1; }
for p in famsim famprep; do
  [[ -x $bin/$p ]] || { echo "famprep_600k: $bin/$p is missing; build it first" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$bin/famsim" --seed 1 --children 3 --chromosomes 22 --markers 28200 --vcf --out . 2> famsim.log
records=$(gzip -dc family.vcf.gz | grep -vc '^#')
echo "famprep_600k: family.vcf.gz has $records records" >&2

walls=()
for ((i = 0; i <= runs; i++)); do
  "$timer" -v -o famprep.time "$bin/famprep" --vcf family.vcf.gz --fam family.txt --out out \
    > famprep.out 2> famprep.log
  [[ $i -eq 0 ]] && continue
  walls+=("$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' famprep.time |
    awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }')")
done
rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' famprep.time)
median=$(printf '%s\n' "${walls[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
lines=$(cat out/chr*.match | wc -l)
echo "famprep on $records records, 5 members, 22 chromosomes: median wall ${median} s over $runs runs (${walls[*]}), peak ${rss} kB, $lines MATCH lines"
awk -v m="$median" 'BEGIN { exit !(m < 2) }' || { echo "famprep_600k: median ${median} s misses the 2 s target" >&2; exit 1; }
