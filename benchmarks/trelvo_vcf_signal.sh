#!/usr/bin/env bash
# trelvo_vcf_signal.sh: what reading the signal from one VCF costs trelvo,
# against one signal file per member, on a genome-wide family.
#
# usage: benchmarks/trelvo_vcf_signal.sh BUILD_DIR [WORK_DIR] [RUNS]
#   BUILD_DIR  build folder (Release) whose bin/ holds the programs
#   WORK_DIR   folder for the family (default: ./trelvo_vcf_signal); replaced
#   RUNS       paired runs (default 5)
#
# famsim simulates father, mother and two children on 22 chromosomes of
# 20 000 markers with --vcf-signal (family.vcf.gz holds every marker's LRR
# and BAF); the pipeline (one pass, no exports) makes the share list; then
# trelvo (-threads 1) runs from the VCF and from the signal files in turn,
# timed as whole processes, and the two runs' calls are compared.
set -euo pipefail
if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
  sed -n '2,14s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ ${1:-} == -h || ${1:-} == --help ]]; exit
fi
bin=$(cd "$1" && pwd)/bin
work=${2:-trelvo_vcf_signal}
runs=${3:-5}
# shellcheck source=paired_times.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/paired_times.sh"
rm -rf "$work"
"$bin/famsim" --seed 7 --chromosomes 22 --markers 20000 --vcf-signal --out "$work" >/dev/null 2>&1
cd "$work"
"$bin/famcnv_pipeline.sh" --one-pass --no-export --jobs 3 >/dev/null 2>&1
awk '{ print "family.vcf.gz", $2 }' filelist.txt > vcf_list.txt
mkdir -p times
trelvo() {  # name, file list, calls
  time_run times "$1" "$bin/trelvo" -share share.txt -filelist "$2" -parafile parameters.txt -outfile "$3" -threads 1
}
for ((r = 1; r <= runs; r++)); do
  echo "trelvo_vcf_signal: pair $r of $runs" >&2
  trelvo vcf vcf_list.txt calls_vcf.txt
  trelvo files filelist.txt calls_files.txt
done
report_pairs trelvo "from the VCF" times/vcf "from the files" times/files
if cmp -s calls_vcf.txt calls_files.txt; then
  echo "calls from the VCF and from the signal files: the same ($(wc -l < calls_vcf.txt) lines)"
else
  echo "calls from the VCF and from the signal files DIFFER" >&2
  exit 1
fi
