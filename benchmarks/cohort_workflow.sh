#!/usr/bin/env bash
# cohort_workflow.sh: wall time of the cohort workflow on simulated families.
#
# usage: benchmarks/cohort_workflow.sh [--vcf] BUILD_DIR WORK_DIR [FAMILIES] [CORES...]
#   --vcf     give the families as phased VCFs (famprep and its segment
#             finder run first) instead of velmora's input folders
#   FAMILIES  simulated families (default 20) of 22 chromosomes x 25 000
#             markers, one to three children, on one marker map
#   CORES     --cores values to time, one fresh run each (default: 1 2 4 8)
#
# The families are simulated once into WORK_DIR/sim and reused; every timed
# run starts from an empty results folder. Prints one line per core count:
# cores, wall seconds, speed-up over the first core count.
set -euo pipefail

form=dir
if [[ ${1:-} == --vcf ]]; then
  form=vcf
  shift
fi
if [[ $# -lt 2 ]]; then
  sed -n '2,13s/^# \{0,1\}//p' "$0"
  exit 2
fi
build=$(cd "$1" && pwd)
bin="$build/bin"
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
families=${3:-20}
shift $(( $# >= 3 ? 3 : 2 ))
cores=("$@")
((${#cores[@]})) || cores=(1 2 4 8)
cd "$work"

if [[ ! -s sim/done.$families.$form ]]; then
  rm -rf sim
  vcf=()
  [[ $form == vcf ]] && vcf=(--vcf)
  for ((i = 1; i <= families; i++)); do
    id=$(printf 'F%03d' "$i")
    "$bin/famsim" --seed 5 --children $((1 + i % 3)) --chromosomes 22 --markers 25000 \
      --family "$id" --out "sim/$id" "${vcf[@]}" 2>/dev/null
  done
  echo "$families" > "sim/done.$families.$form"
fi

{
  printf 'family\tsample\trole\tsignal\n'
  for d in sim/F*/; do
    id=$(basename "$d")
    while read -r path sample; do
      case $sample in *_father) role=father ;; *_mother) role=mother ;; *) role=child ;; esac
      printf '%s\t%s\t%s\t%s\n' "$id" "$sample" "$role" "$d$path"
    done < "$d/filelist.txt"
  done
} > samples.tsv
{
  printf 'family\tgenotypes\tibd\n'
  for d in sim/F*/; do
    if [[ $form == vcf ]]; then geno="${d}family.vcf.gz"; else geno=${d%/}; fi
    printf '%s\t%s\t\n' "$(basename "$d")" "$geno"
  done
} > families.tsv
cat sim/F*/family.txt > cohort.fam
cat > config.yaml <<EOF
samples: samples.tsv
families: families.tsv
fam: cohort.fam
pfb: sim/F001/configfile/Illumina.550k.pfb
parameters: sim/F001/parameters.txt
bin: $bin
outdir: results
EOF

first=""
for n in "${cores[@]}"; do
  rm -rf results .snakemake
  start=$(date +%s.%N)
  snakemake -s "$here/workflow/Snakefile" --configfile config.yaml --cores "$n" --keep-going --quiet > "run_$n.log" 2>&1
  end=$(date +%s.%N)
  wall=$(echo "$end - $start" | bc -l)
  [[ -n $first ]] || first=$wall
  failed=$(awk -F'\t' 'NR > 1 && $2 != "ok"' results/summary.tsv | wc -l)
  printf 'cores %d: %.1f s wall, speed-up %.2f, %d families, %d failed\n' "$n" "$wall" \
    "$(echo "$first / $wall" | bc -l)" "$families" "$failed"
done
