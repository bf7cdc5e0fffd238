#!/usr/bin/env bash
# identity_limits.sh: the figures famprep's identity checks judge, on
# simulated families with the right files and with the faults they must catch.
#
# usage: benchmarks/identity_limits.sh BUILD_DIR WORK_DIR [SEEDS] [CHROMOSOMES]
#   SEEDS        families simulated (default 20), two children each, on one
#                marker map, CHROMOSOMES chromosomes (default 4) of 20 000 markers
#
# Genotype-BAF discordance (famprep --signal), per member, for: the right file
# list; the two children's signal files swapped; the parents' swapped; the
# first child's file replaced by an unrelated child's (another family's).
# Mendelian errors (share of the SNPs called in the child and a parent), per
# child, for genotyping-error rates 0, 0.1%, 0.5%, 1%, 2% (each genotype
# redrawn as another one with that chance), and with the father's genotypes
# replaced by an unrelated man's, at the same rates.
# Prints one line per scenario: scenario, members, min, median, max (percent).
set -euo pipefail
if [[ $# -lt 2 ]]; then
  sed -n '2,16s/^# \{0,1\}//p' "$0"
  exit 2
fi
bin=$(cd "$1" && pwd)/bin
mkdir -p "$2"
work=$(cd "$2" && pwd)
seeds=${3:-20}
chromosomes=${4:-4}

# simulate SEED: a family on the shared map, its VCF unpacked.
simulate() {
  local dir="$work/s$1"
  [[ -s $dir/family.vcf ]] && return 0
  "$bin/famsim" --seed "$1" --map-seed 4242 --family "F$1" --children 2 --chromosomes "$chromosomes" \
    --markers 20000 --vcf --out "$dir" 2>/dev/null
  gzip -dc "$dir/family.vcf.gz" > "$dir/family.vcf"
}

# discordance SEED LIST: the members' discordance in percent, one per line.
discordance() {
  local dir="$work/s$1"
  (cd "$dir" && "$bin/famprep" --vcf family.vcf --fam family.txt --signal "$2" --max-discordance 1 \
    --max-mendelian 1 --out "$work/prep_$1" 2>&1 >/dev/null) |
    sed -n 's/.* disagree at [0-9]* of [0-9]* SNPs (\([0-9.e+-]*\)%)$/\1/p'
}

# mendelian SEED VCF: the children's Mendelian errors in percent (0 below
# the 20 errors famprep judges at all).
mendelian() {
  local dir="$work/s$1" out
  out=$("$bin/famprep" --vcf "$2" --fam "$dir/family.txt" --max-mendelian 0 --accept-identity \
    --out "$work/prep_$1" 2>&1 >/dev/null || true)
  local child
  for child in child1 child2; do
    local share
    share=$(sed -n "s/.*sample F$1_$child has [0-9]* Mendelian errors at the [0-9]* SNPs called in it and its parents ([0-9.e+-]*%; \([0-9.e+-]*\)% in the median.*/\1/p" <<< "$out")
    echo "${share:-0}"
  done
}

# with_errors VCF RATE SEED: the VCF with each genotype redrawn with chance RATE.
with_errors() {
  awk -v rate="$2" -v seed="$3" 'BEGIN { srand(seed); g[0] = "0|0"; g[1] = "0|1"; g[2] = "1|1" }
    /^#/ { print; next }
    { for (i = 10; i <= NF; i++) if (rand() < rate) { k = int(rand() * 3); if (g[k] == $i) k = (k + 1) % 3; $i = g[k] }
      print }' OFS='\t' "$1"
}

# with_father_of VCF OTHER_VCF: the first sample's genotypes taken from the other VCF.
with_father_of() {
  paste <(grep -v '^##' "$1") <(grep -v '^##' "$2" | cut -f10) |
    awk -F'\t' 'BEGIN { OFS = "\t" } { if ($1 != "#CHROM") $10 = $NF; NF--; print }' > "$work/tmp_body"
  { grep '^##' "$1"; cat "$work/tmp_body"; }
}

summary() { # NAME < values
  sort -g | awk -v name="$1" '{ v[NR] = $1 } END {
    printf "%-34s %4d  min %7.3f  median %7.3f  max %7.3f\n", name, NR, v[1], v[int((NR + 1) / 2)], v[NR] }'
}

for ((s = 1; s <= seeds; s++)); do simulate "$s"; simulate "$((s + 1000))"; done

: > "$work/d_right"; : > "$work/d_children"; : > "$work/d_parents"; : > "$work/d_unrelated"; : > "$work/d_unrelated_other"
for ((s = 1; s <= seeds; s++)); do
  dir="$work/s$s"
  discordance "$s" filelist.txt >> "$work/d_right"
  awk 'NR == 3 { l3 = $1 } NR == 4 { l4 = $1 } { p[NR] = $1; id[NR] = $2 } END {
    for (i = 1; i <= NR; i++) print (i == 3 ? l4 : i == 4 ? l3 : p[i]), id[i] }' "$dir/filelist.txt" > "$dir/children_swapped.txt"
  discordance "$s" children_swapped.txt | sed -n '3,4p' >> "$work/d_children"
  awk '{ p[NR] = $1; id[NR] = $2 } END { for (i = 1; i <= NR; i++) print (i == 1 ? p[2] : i == 2 ? p[1] : p[i]), id[i] }' \
    "$dir/filelist.txt" > "$dir/parents_swapped.txt"
  discordance "$s" parents_swapped.txt | sed -n '1,2p' >> "$work/d_parents"
  awk -v other="$work/s$((s + 1000))/samples/F$((s + 1000))_child1.txt" \
    'NR == 3 { $1 = other } { print }' "$dir/filelist.txt" > "$dir/unrelated.txt"
  discordance "$s" unrelated.txt > "$work/tmp_d"
  sed -n 3p "$work/tmp_d" >> "$work/d_unrelated"
  sed -n '1,2p;4p' "$work/tmp_d" >> "$work/d_unrelated_other"
done
echo "genotype-BAF discordance, percent of compared SNPs, per member:"
summary "right files" < "$work/d_right"
summary "children's files swapped" < "$work/d_children"
summary "parents' files swapped" < "$work/d_parents"
summary "unrelated child's file" < "$work/d_unrelated"
summary "  (the others of that family)" < "$work/d_unrelated_other"

echo "Mendelian errors, percent of SNPs called in the child and a parent, per child:"
for rate in 0 0.001 0.005 0.01 0.02; do
  : > "$work/m_right"; : > "$work/m_wrong"
  for ((s = 1; s <= seeds; s++)); do
    dir="$work/s$s"
    with_errors "$dir/family.vcf" "$rate" "$s" > "$work/err.vcf"
    mendelian "$s" "$work/err.vcf" >> "$work/m_right"
    with_father_of "$dir/family.vcf" "$work/s$((s + 1000))/family.vcf" > "$work/wrong.vcf"
    with_errors "$work/wrong.vcf" "$rate" "$s" > "$work/err.vcf"
    mendelian "$s" "$work/err.vcf" >> "$work/m_wrong"
  done
  summary "error rate $rate, right parents" < "$work/m_right"
  summary "error rate $rate, unrelated father" < "$work/m_wrong"
done
