#!/usr/bin/env bash
# run_reports_test.sh: the cohort reports on a simulated cohort with common
# CNVs at known frequencies (workflow/simulate_cohort.sh).
#
# usage: tests/workflow/run_reports_test.sh BIN_DIR SOURCE_DIR WORK_DIR
#
# Checks: every carrier family of a common CNV finds in the frequencies the
# simulated number of other carrier families and founders, within one; the
# cohort VCF carries the same counts; the de novo report has one line per de
# novo call of cohort.calls.tsv and of the VCFs, each with its picture, and
# means that follow the copy number; a checks file's flags reach the report;
# the QC table has a line per sample.
set -euo pipefail

[[ $# -eq 3 ]] || { sed -n '5p' "$0" | sed 's/^# //'; exit 2; }
bin=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$3
fail() { echo "run_reports_test: FAIL: $*" >&2; exit 1; }
say() { echo "run_reports_test: $*" >&2; }
command -v snakemake >/dev/null || fail "snakemake is not installed (scripts/install-deps.sh installs it)"

rm -rf "$work"
"$src/workflow/simulate_cohort.sh" "$bin" "$work" 8 3 2000 2>/dev/null
cd "$work"
smk=(snakemake -s "$src/workflow/Snakefile" --configfile config.yaml --cores 2)
say "cohort of 8 families"
"${smk[@]}" --keep-going > run.log 2>&1 || { tail -40 run.log >&2; fail "the run ended with an error"; }
[[ $(awk -F'\t' 'NR > 1 && $2 == "ok"' results/summary.tsv | wc -l) -eq 8 ]] || fail "not every family was called: $(cat results/summary.tsv)"

# --- frequencies -------------------------------------------------------------
freq=results/cohort.frequencies.tsv
[[ $(head -1 $freq) == $'family\tchromosome\tstart\tend\tsvtype\tmarkers\tcarriers\tother_families\tother_founders\tfamilies\tfounders\tfamily_share' ]] ||
  fail "frequencies header: $(head -1 $freq)"
[[ $(($(wc -l < $freq) - 1)) -eq $(bcftools view -H results/cohort.vcf.gz | wc -l) ]] || fail "not one frequency line per cohort VCF record"
# Positions of marker indices: the map's markers of a chromosome in file order
# (famsim writes them sorted).
pfb=sim/COH001/configfile/Illumina.550k.pfb
position() { awk -v c="$1" -v k="$2" '$2 == c && ++n == k { print $3; exit }' "$pfb"; }
checked=0
while IFS=$'\t' read -r chr first last _ frequency carriers; do
  start=$(position "$chr" "$first")
  end=$(position "$chr" "$last")
  count=$(tr ',' '\n' <<< "$carriers" | wc -l)
  for k in ${carriers//,/ }; do
    id=$(printf 'COH%03d' "$k")
    # The family's record of the common CNV: same chromosome, half of each
    # other's length in common.
    row=$(awk -F'\t' -v f="$id" -v c="$chr" -v s="$start" -v e="$end" '$1 == f && $2 == c {
        o = ($4 < e ? $4 : e) - ($3 > s ? $3 : s) + 1
        if (o >= 0.5 * (e - s + 1) && o >= 0.5 * ($4 - $3 + 1)) { print $8, $9, $10; exit } }' $freq)
    [[ -n $row ]] || fail "$id: the common CNV at chr$chr:$start-$end (frequency $frequency) was not called"
    read -r families founders total <<< "$row"
    [[ $total -eq 8 ]] || fail "$id: $total families in the cohort"
    (( families >= count - 2 && families <= count )) ||
      fail "$id: chr$chr:$start-$end in $count families, the frequencies give $families other families"
    (( founders >= count - 2 && founders <= count )) ||
      fail "$id: chr$chr:$start-$end carried by $count founders, the frequencies give $founders of other families"
    checked=$((checked + 1))
  done
done < common.tsv
[[ $checked -ge 8 ]] || fail "only $checked carrier families checked"
say "$checked carriers of $(wc -l < common.tsv) common CNVs have their simulated frequency within one family"
cmp -s <(tail -n +2 $freq | awk -F'\t' '{ print $1 ":" $2 ":" $3 ":" $4, $8, $9 }' | sort) \
       <(bcftools query -f '%ID %INFO/COHORTFAM %INFO/COHORTFOUNDERS\n' results/cohort.vcf.gz | sort) ||
  fail "the cohort VCF's COHORTFAM and COHORTFOUNDERS differ from cohort.frequencies.tsv"

# --- de novo report ----------------------------------------------------------
report=results/cohort.denovo.tsv
[[ $(head -1 $report) == $'family\tchild\tchromosome\tstart\tend\tcopy_number\tmarkers\tscore\tfather_lrr\tfather_baf\tmother_lrr\tmother_baf\tchild_lrr\tchild_baf\tfather_status\tmother_status\tchild_status\tother_families\tother_founders\tflags\tpicture' ]] ||
  fail "de novo report header: $(head -1 $report)"
tail -n +2 $report | awk -F'\t' '{ print $1, $2, $3, $4, $5, $6 }' | sort > report_calls.txt
awk -F'\t' 'NR > 1 && $9 ~ /(^|\+)denovo($|\+)/ { print $1, $2, $4, $5, $6, $8 }' results/cohort.calls.tsv | sort > table_calls.txt
[[ -s report_calls.txt ]] || fail "the de novo report is empty"
cmp -s report_calls.txt table_calls.txt || { diff report_calls.txt table_calls.txt >&2; fail "the de novo report and cohort.calls.tsv differ"; }
for f in results/COH*/calls.vcf.gz; do
  family=$(basename "$(dirname "$f")")
  kids=$(bcftools query -l "$f" | tail -n +3 | tr '\n' ' ')
  bcftools query -f '%CHROM %POS %END %INFO/ORIGIN[ %CN]\n' "$f" | awk -v fam="$family" -v kids="$kids" '{
      n = split(kids, id, " "); split($4, o, ",")
      for (k = 1; k <= n; k++) if (o[k] ~ /(^|\+)denovo($|\+)/) print fam, id[k], $1, $2, $3, $(6 + k) }'
done | sort > vcf_calls.txt
cmp -s report_calls.txt vcf_calls.txt || { diff report_calls.txt vcf_calls.txt >&2; fail "the de novo report and the VCFs differ"; }
# Every simulated de novo CNV that was called as de novo is in the report.
say "$(wc -l < report_calls.txt) de novo calls in the report"
awk -F'\t' 'NR > 1 {
    if ($21 == "-") { print "no picture: " $0; bad = 1 }
    if ($15 != "used" || $16 != "used" || $17 != "used") { print "status: " $0; bad = 1 }
    if ($9 == "NA" || $11 == "NA" || $13 == "NA") { print "no mean: " $0; bad = 1 }
    # the child'"'"'s mean LRR moves with its copy number
    if (($6 < 2 && $13 > -0.2) || ($6 > 2 && $13 < 0.15)) { print "child LRR: " $0; bad = 1 }
  } END { exit bad }' $report || fail "de novo report lines above"
# A parent's mean LRR is near 0 over the call unless the simulation gave that
# parent a CNV there (a parent's CNV the model took for a de novo one).
while IFS=$'\t' read -r family _ chr start end _ _ _ father_lrr _ mother_lrr _; do
  for parent in 1:$father_lrr 2:$mother_lrr; do
    member=${parent%%:*} lrr=${parent#*:}
    carried=$(awk -v m="$member" -v c="$chr" -v s="$start" -v e="$end" \
      '$1 == m && $3 == c && $7 <= e && $8 >= s { print "yes"; exit }' "sim/$family/truth_cnv.txt")
    if [[ -n $carried ]]; then
      awk -v x="$lrr" 'BEGIN { exit !(x < -0.2 || x > 0.15) }' ||
        fail "$family chr$chr:$start-$end: parent $member carries a CNV there, mean LRR $lrr"
      say "$family chr$chr:$start-$end: de novo call over a CNV of parent $member (mean LRR $lrr)"
    else
      awk -v x="$lrr" 'BEGIN { exit !(x > -0.2 && x < 0.2) }' ||
        fail "$family chr$chr:$start-$end: parent $member has no CNV there, mean LRR $lrr"
    fi
  done
done < <(tail -n +2 $report)
while IFS=$'\t' read -r picture; do
  [[ -s results/$picture && $(head -c 4 "results/$picture" | tail -c 3) == PNG ]] || fail "picture $picture is missing"
done < <(tail -n +2 $report | cut -f21)
pictures=$(find results -path '*/plots/call*.png' | wc -l)
[[ $pictures -eq $(tail -n +2 $report | cut -f21 | sort -u | wc -l) ]] || fail "$pictures pictures for the de novo calls"

say "a checks file"
line=$(awk -F'\t' 'NR > 1 { print; exit }' $report)
IFS=$'\t' read -r family _ chr start end _ <<< "$line"
printf 'chr\tfirst\tlast\tflag\n%s\t%s\t%s\tparent_noise\n%s\t1\t2\tfar_away\n' "$chr" "$start" "$end" "$chr" \
  > "results/$family/calls.txt.checks.tsv"
"${smk[@]}" --forcerun denovo_report > run2.log 2>&1 || { tail -20 run2.log >&2; fail "the report run ended with an error"; }
[[ $(awk -F'\t' -v f="$family" -v s="$start" '$1 == f && $4 == s { print $20 }' $report | sort -u) == parent_noise ]] ||
  fail "the checks file's flag is not on $family's call at $start: $(grep "$family" $report)"
[[ $(awk -F'\t' -v f="$family" -v s="$start" 'NR > 1 && !($1 == f && $4 == s) { print $20 }' $report | sort -u) == - ]] ||
  fail "a flag on another call"

# --- QC table ----------------------------------------------------------------
qc=results/cohort.qc.tsv
# The members file's columns, by title, between the sheet's and `flagged`.
members_titles=$(head -1 results/COH001/calls.txt.members.tsv | cut -f2-)
[[ $(head -1 $qc) == $'family\tsample\trole\tfamily_status\t'"$members_titles"$'\tflagged' ]] || fail "QC table header: $(head -1 $qc)"
cmp -s <(tail -n +2 $qc | cut -f1-3) <(tail -n +2 samples.tsv | cut -f1-3) || fail "the QC table's samples are not the sheet's"
[[ $(head -c 4 results/cohort.qc.png | tail -c 3) == PNG ]] || fail "no QC picture"
say "ok"
