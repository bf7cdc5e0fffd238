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
# farm-bench runs trelvo (-threads 1) from the VCF and from the signal files
# in turn, and the two runs' calls are compared.
set -euo pipefail
if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
  sed -n '2,14s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ ${1:-} == -h || ${1:-} == --help ]]; exit
fi
bin=$(cd "$1" && pwd)/bin
work=${2:-trelvo_vcf_signal}
runs=${3:-5}
command -v farm-bench >/dev/null || { echo "trelvo_vcf_signal: farm-bench is not on the PATH" >&2; exit 1; }
rm -rf "$work"
"$bin/famsim" --seed 7 --chromosomes 22 --markers 20000 --vcf-signal --out "$work" >/dev/null 2>&1
cd "$work"
"$bin/famcnv_pipeline.sh" --one-pass --no-export --jobs 3 >/dev/null 2>&1
awk '{ print "family.vcf.gz", $2 }' filelist.txt > vcf_list.txt
trelvo() { echo "$bin/trelvo -share share.txt -filelist $1 -parafile parameters.txt -outfile $2 -threads 1"; }
# shellcheck disable=SC2046
farm-bench -n "$runs" --timeout 600 --vs "$(trelvo filelist.txt calls_files.txt)" -- $(trelvo vcf_list.txt calls_vcf.txt)
if cmp -s calls_vcf.txt calls_files.txt; then
  echo "calls from the VCF and from the signal files: the same ($(wc -l < calls_vcf.txt) lines)"
else
  echo "calls from the VCF and from the signal files DIFFER" >&2
  exit 1
fi
