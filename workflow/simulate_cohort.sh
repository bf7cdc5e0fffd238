#!/usr/bin/env bash
# simulate_cohort.sh: a simulated cohort on one array for the workflow, with
# common CNVs at known frequencies and private ones.
#
# usage: workflow/simulate_cohort.sh BIN_DIR OUT_DIR FAMILIES [CHROMOSOMES [MARKERS [CHILDREN]]]
#
# Writes into OUT_DIR:
#   sim/COHkkk/          one famsim family per k (seed k, marker map of seed 1),
#                        with one drawn inherited CNV per chromosome and one de
#                        novo CNV per child (private CNVs)
#   samples.tsv, families.tsv, config.yaml   the workflow's sheets and settings
#                        (results in OUT_DIR/results)
#   common.tsv           the common CNVs: chromosome, first and last marker,
#                        copy number, frequency, carrier families (a comma list)
#
# Common CNV j (of four, frequencies 0.5, 0.25, 0.1 and 0.05) is given to
# round(frequency x FAMILIES) families, a run of consecutive family numbers
# that starts at a different place for each CNV, on founder haplotype
# 1 + (k mod 4) of family k: the father's in half of the carriers, the
# mother's in the other half.
set -euo pipefail

[[ $# -ge 3 && $# -le 6 ]] || { sed -n '5p' "$0" | sed 's/^# //'; exit 2; }
bin=$(cd "$1" && pwd)
out=$2
families=$3
chromosomes=${4:-3}
markers=${5:-4000}
children=${6:-2}
[[ $families =~ ^[1-9][0-9]*$ && $chromosomes =~ ^[1-9][0-9]*$ && $markers =~ ^[1-9][0-9]*$ &&
   $children =~ ^[1-9]$ ]] || { echo "simulate_cohort: FAMILIES, CHROMOSOMES, MARKERS and CHILDREN are whole numbers" >&2; exit 2; }
(( markers >= 400 )) || { echo "simulate_cohort: at least 400 markers per chromosome" >&2; exit 2; }

frequencies=(0.5 0.25 0.1 0.05)
mkdir -p "$out/sim"
out=$(cd "$out" && pwd)

# CNV j: on chromosome 1 + (j mod C), markers from an eighth of the
# chromosome on, a quarter of it further for every round of chromosomes;
# 20, 35, 50 and 65 markers; deletions and duplications in turn.
: > "$out/common.tsv.part"
declare -a cnv_words carriers
for j in "${!frequencies[@]}"; do
  chr=$((1 + j % chromosomes))
  first=$((markers / 8 + (j / chromosomes) * (markers / 4) + 1))
  last=$((first + 19 + 15 * j))
  cn=$((j % 2 == 0 ? 1 : 3))
  count=$(awk -v f="${frequencies[j]}" -v n="$families" 'BEGIN { c = int(f * n + 0.5); print (c < 1 ? 1 : c) }')
  start=$(( (j * 7) % families ))
  list=""
  for ((t = 0; t < count; t++)); do
    k=$(( (start + t) % families + 1 ))
    list+="${list:+,}$k"
    carriers[k]+=" $chr:$first-$last:$cn"
  done
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$chr" "$first" "$last" "$cn" "${frequencies[j]}" "$list" >> "$out/common.tsv.part"
done

printf 'family\tsample\trole\tsignal\n' > "$out/samples.tsv.part"
printf 'family\tgenotypes\tibd\n' > "$out/families.tsv.part"
for ((k = 1; k <= families; k++)); do
  id=$(printf 'COH%03d' "$k")
  hap=$((1 + k % 4))
  cnv_words=()
  for placement in ${carriers[k]:-}; do cnv_words+=(--common-cnv "$placement:$hap"); done
  "$bin/famsim" --seed "$k" --map-seed 1 --children "$children" --chromosomes "$chromosomes" \
    --markers "$markers" --spacing 40000 --inherited 1 --denovo 1 --max-cnv 60 \
    --family "$id" --out "$out/sim/$id" ${cnv_words[@]+"${cnv_words[@]}"} 2>/dev/null
  while read -r path sample; do
    case $sample in *_father) role=father ;; *_mother) role=mother ;; *) role=child ;; esac
    printf '%s\t%s\t%s\t%s\n' "$id" "$sample" "$role" "sim/$id/$path" >> "$out/samples.tsv.part"
  done < "$out/sim/$id/filelist.txt"
  printf '%s\t%s\t\n' "$id" "sim/$id" >> "$out/families.tsv.part"
done
cat > "$out/config.yaml.part" <<EOF
samples: samples.tsv
families: families.tsv
pfb: sim/COH001/configfile/Illumina.550k.pfb
parameters: sim/COH001/parameters.txt
chromosomes: [$(seq -s ', ' 1 "$chromosomes")]
bin: $bin
outdir: results
EOF
for f in common.tsv samples.tsv families.tsv config.yaml; do mv "$out/$f.part" "$out/$f"; done
echo "simulate_cohort: $families families in $out (run snakemake there with --configfile config.yaml)" >&2
