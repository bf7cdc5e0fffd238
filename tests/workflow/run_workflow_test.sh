#!/usr/bin/env bash
# run_workflow_test.sh: the cohort workflow on simulated families.
#
# usage: tests/workflow/run_workflow_test.sh BIN_DIR SOURCE_DIR WORK_DIR
#
# Three good families (one given as a phased VCF when famprep and famsim's VCF
# writer are built) and one broken family (a cut PED file). Checks: the good
# families are called, with the calls of the pipeline script on the same
# folder; the broken one is `failed` in summary.tsv and names its log; the
# member calls and the merged VCF hold the good families; a second, dry run
# plans nothing for the good families; a family added to the sheets runs
# alone; a bad sheet stops the run before any job, naming the sheet line.
set -euo pipefail

[[ $# -eq 3 ]] || { sed -n '2,4s/^# \{0,1\}//p' "$0"; exit 2; }
bin=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$3
snakefile="$src/workflow/Snakefile"

fail() { echo "run_workflow_test: FAIL: $*" >&2; exit 1; }
say() { echo "run_workflow_test: $*" >&2; }
command -v snakemake >/dev/null || fail "snakemake is not installed (scripts/install-deps.sh installs it)"

rm -rf "$work"
mkdir -p "$work"
cd "$work"

# With famprep built, FAMC is given as a phased VCF (famprep's own segment
# finder) and FAMD, the family added later, as a VCF with its IBD segments.
vcf_families=()
if [[ -x $bin/famprep ]] && "$bin/famsim" --help 2>&1 | grep -q -- '--vcf'; then
  vcf_families=(FAMC FAMD)
fi
is_vcf() { [[ " ${vcf_families[*]} " == *" $1 "* ]]; }

# Families share one seed and marker options, so they share one marker map.
simulate() { # ID CHILDREN
  local vcf=()
  is_vcf "$1" && vcf=(--vcf)
  "$bin/famsim" --seed 11 --children "$2" --chromosomes 3 --markers 2000 --spacing 40000 \
    --family "$1" --out "sim/$1" "${vcf[@]}" 2>/dev/null
}
simulate FAMA 2
simulate FAMB 1
simulate FAMC 3
simulate FAMX 2
simulate FAMD 1
# The broken family: chromosome 2's PED file cut short.
head -c 2000 sim/FAMX/chr2.ped > sim/FAMX/chr2.ped.cut
mv sim/FAMX/chr2.ped.cut sim/FAMX/chr2.ped

sample_lines() { # ID
  local path id role
  while read -r path id; do
    case $id in *_father) role=father ;; *_mother) role=mother ;; *) role=child ;; esac
    printf '%s\t%s\t%s\t%s\n' "$1" "$id" "$role" "sim/$1/$path"
  done < "sim/$1/filelist.txt"
}
family_line() { # ID
  if [[ $1 == FAMC ]] && is_vcf FAMC; then
    printf '%s\t%s\t\n' "$1" "sim/$1/family.vcf.gz"
  elif [[ $1 == FAMD ]] && is_vcf FAMD; then
    printf '%s\t%s\t%s\n' "$1" "sim/$1/family.vcf.gz" "sim/$1/truth_segments.ibd.gz"
  else
    printf '%s\t%s\t\n' "$1" "sim/$1"
  fi
}
{ printf 'family\tsample\trole\tsignal\n'; for f in FAMA FAMB FAMC FAMX; do sample_lines $f; done; } > samples.tsv
{ printf 'family\tgenotypes\tibd\n'; for f in FAMA FAMB FAMC FAMX; do family_line $f; done; } > families.tsv
cat sim/*/family.txt > cohort.fam
cat > config.yaml <<EOF
samples: samples.tsv
families: families.tsv
fam: cohort.fam
pfb: sim/FAMA/configfile/Illumina.550k.pfb
parameters: sim/FAMA/parameters.txt
chromosomes: [1, 2, 3]
threads: 2
bin: $bin
outdir: results
EOF
smk=(snakemake -s "$snakefile" --configfile config.yaml --cores 2)

say "first run"
"${smk[@]}" --keep-going > run1.log 2>&1 || { tail -40 run1.log >&2; fail "the first run ended with an error"; }

# The summary: three good families ok, the broken one failed with its log.
[[ -s results/summary.tsv ]] || fail "no summary.tsv"
[[ $(head -1 results/summary.tsv) == $'family\tstatus\tmembers\tcalls\tinherited\tdenovo\tset_aside\tlog' ]] ||
  fail "summary.tsv header: $(head -1 results/summary.tsv)"
[[ $(wc -l < results/summary.tsv) -eq 5 ]] || fail "summary.tsv has $(($(wc -l < results/summary.tsv) - 1)) families, not 4"
check_family() { # ID STATUS MEMBERS
  local row
  row=$(awk -F'\t' -v f="$1" '$1 == f' results/summary.tsv)
  [[ -n $row ]] || fail "family $1 is not in summary.tsv"
  [[ $(cut -f2 <<< "$row") == "$2" ]] || fail "family $1 is $(cut -f2 <<< "$row"), not $2"
  [[ $(cut -f3 <<< "$row") == "$3" ]] || fail "family $1 has $(cut -f3 <<< "$row") members, not $3"
}
check_family FAMA ok 4
check_family FAMB ok 3
check_family FAMC ok 5
check_family FAMX failed 4
log=$(awk -F'\t' '$1 == "FAMX" { print $8 }' results/summary.tsv)
[[ $log == */FAMX/logs/velmora_chr2.log && -s $log ]] || fail "FAMX's log is '$log', not its chromosome 2 velmora log"
[[ ! -e results/FAMX/calls.txt ]] || fail "the failed family has a calls.txt"

# The workflow's calls and exports are those of the pipeline script run on
# the family's own folder (or, for a family given as a VCF, on its VCF).
same_as_pipeline() { # ID [PIPELINE OPTIONS...]
  local f=$1
  shift
  rm -rf "direct_$f"
  mkdir "direct_$f"
  if (($#)); then
    cp -r "sim/$f/samples" "sim/$f/filelist.txt" "sim/$f/parameters.txt" "sim/$f/configfile" "direct_$f/"
  else
    cp -r "sim/$f/." "direct_$f/"
  fi
  "$bin/famcnv_pipeline.sh" --bin "$bin" --workdir "direct_$f" --chromosomes "1 2 3" "$@" > "direct_$f.log" 2>&1 ||
    { tail -5 "direct_$f.log" >&2; fail "the pipeline script failed on $f"; }
  cmp -s "direct_$f/cnv_calls.txt" "results/$f/calls.txt" || fail "$f: the workflow's calls differ from the pipeline's"
  cmp -s <(bcftools view -H "direct_$f/cnv_calls.vcf.gz") <(bcftools view -H "results/$f/calls.vcf.gz") ||
    fail "$f: the workflow's VCF records differ from the pipeline's"
  cmp -s "direct_$f/cnv_calls.bed" "results/$f/calls.bed" || fail "$f: the workflow's BED differs from the pipeline's"
}
same_as_pipeline FAMA
same_as_pipeline FAMB
if is_vcf FAMC; then
  [[ -s results/FAMC/logs/famprep.log && -s results/FAMC/work/chr1.ped ]] || fail "FAMC's VCF did not go through famprep"
  same_as_pipeline FAMC --vcf "$PWD/sim/FAMC/family.vcf.gz" --fam "$PWD/cohort.fam" --fam-id FAMC
else
  say "famprep is not built: no family given as a VCF"
  same_as_pipeline FAMC
fi

# Member calls: famexport's pieces. Every row of cohort.calls.tsv is a line of
# the family's BED and a member's copy number on a record of its VCF, and the
# other way round; origins are famexport's words, in the table as in the VCF.
[[ $(head -1 results/cohort.calls.tsv) == $'family\tsample\trole\tchromosome\tstart\tend\tmarkers\tcopy_number\torigin\tscore' ]] ||
  fail "cohort.calls.tsv header: $(head -1 results/cohort.calls.tsv)"
for f in FAMA FAMB FAMC; do
  rows=$(awk -F'\t' -v f="$f" '$1 == f' results/cohort.calls.tsv | wc -l)
  [[ $rows -gt 0 ]] || fail "cohort.calls.tsv has no call of $f"
  counted=$(awk -F'\t' -v f="$f" '$1 == f { print $4 }' results/summary.tsv)
  [[ $rows -eq $counted ]] || fail "$f: summary counts $counted calls, cohort.calls.tsv has $rows"
  awk -F'\t' -v f="$f" '$1 == f { print $4, $5 - 1, $6, $2 ":CN=" $8 }' results/cohort.calls.tsv | sort > "rows_$f.txt"
  awk -F'\t' '{ print $1, $2, $3, $4 }' "results/$f/calls.bed" | sort > "bed_$f.txt"
  cmp -s "rows_$f.txt" "bed_$f.txt" || { diff "rows_$f.txt" "bed_$f.txt" >&2; fail "$f: cohort.calls.tsv and calls.bed differ"; }
  bcftools query -f '[%CHROM %POS %END %SAMPLE:CN=%CN\n]' "results/$f/calls.vcf.gz" |
    awk '$4 !~ /:CN=2$/ && $4 !~ /:CN=\.$/ { print $1, $2 - 1, $3, $4 }' | sort > "vcf_$f.txt"
  cmp -s "rows_$f.txt" "vcf_$f.txt" || { diff "rows_$f.txt" "vcf_$f.txt" >&2; fail "$f: cohort.calls.tsv and calls.vcf.gz differ"; }
  # The children's origins: the VCF's ORIGIN value of that child.
  children=$(bcftools query -l "results/$f/calls.vcf.gz" | tail -n +3 | tr '\n' ' ')
  bcftools query -f '%CHROM %POS %INFO/ORIGIN[ %CN]\n' "results/$f/calls.vcf.gz" |
    awk -v kids="$children" '{ n = split(kids, id, " "); split($3, o, ",")
      for (k = 1; k <= n; k++) { cn = $(5 + k); if (cn != 2 && cn != ".") print id[k], $1, $2, o[k] } }' | sort > "vcf_origin_$f.txt"
  awk -F'\t' -v f="$f" '$1 == f && $3 == "child" { print $2, $4, $5, $9 }' results/cohort.calls.tsv | sort > "origin_$f.txt"
  cmp -s "origin_$f.txt" "vcf_origin_$f.txt" || { diff "origin_$f.txt" "vcf_origin_$f.txt" >&2; fail "$f: origins differ from the VCF's"; }
done
bad=$(awk -F'\t' 'NR > 1 { n = split($9, w, "+"); for (i = 1; i <= n; i++)
  if (w[i] !~ /^(parent|paternal|maternal|biparental|denovo)$/) { print $9; exit } }' results/cohort.calls.tsv)
[[ -z $bad ]] || fail "cohort.calls.tsv has the origin '$bad'"
awk -F'\t' 'NR > 1 && ($9 == "parent" && $3 == "child" || $9 != "parent" && $3 != "child")' results/cohort.calls.tsv | grep -q . &&
  fail "a parent's call without the origin parent, or a child's with it"
bad=$(bcftools query -f '%INFO/ORIGIN\n' results/cohort.vcf.gz | tr ',+' '\n\n' | grep -Ev '^(paternal|maternal|biparental|denovo|none)$' | head -1 || true)
[[ -z $bad ]] || fail "cohort.vcf.gz has the origin '$bad'"
awk -F'\t' 'NR > 1 && $1 == "FAMX"' results/cohort.calls.tsv | grep -q . && fail "the failed family has member calls"

for f in FAMA FAMB FAMC; do
  [[ -s results/$f/calls.vcf.gz && -s results/$f/calls.bed ]] || fail "$f has no calls.vcf.gz or calls.bed"
done
[[ -s results/cohort.vcf.gz ]] || fail "no cohort.vcf.gz"
samples=$(bcftools query -l results/cohort.vcf.gz | wc -l)
[[ $samples -eq 12 ]] || fail "cohort.vcf.gz has $samples samples, not the good families' 12"
want=0
for f in FAMA FAMB FAMC; do want=$((want + $(bcftools view -H "results/$f/calls.vcf.gz" | wc -l))); done
got=$(bcftools view -H results/cohort.vcf.gz | wc -l)
[[ $got -eq $want ]] || fail "cohort.vcf.gz has $got records, the families' VCFs $want"

# The QC table: a line per sample of the sheet, the failed family's members
# without figures.
qc=results/cohort.qc.tsv
cmp -s <(tail -n +2 $qc | cut -f1-3) <(tail -n +2 samples.tsv | cut -f1-3) || fail "the QC table's samples are not the sheet's"
[[ $(awk -F'\t' '$1 == "FAMX" { print $4, $5, $6 }' $qc | sort -u) == "failed NA NA" ]] || fail "FAMX in the QC table: $(grep FAMX $qc)"
[[ $(awk -F'\t' 'NR > 1 && $1 != "FAMX" { print $4, $5, $NF }' $qc | sort -u) == "ok used no" ]] || fail "QC table: $(cat $qc)"
[[ -s results/cohort.qc.png && -s results/cohort.denovo.tsv && -s results/cohort.frequencies.tsv ]] || fail "a cohort report is missing"

planned() { # LOG: the families a dry run plans
  grep -o 'family=[A-Za-z0-9._-]*' "$1" | sort -u | tr '\n' ' '
}

say "dry second run"
"${smk[@]}" -n > dry1.log 2>&1 || { tail -20 dry1.log >&2; fail "the dry run ended with an error"; }
[[ $(planned dry1.log) == "family=FAMX " ]] || fail "the dry run plans '$(planned dry1.log)', not the failed family alone"

say "a family added"
stamp=$(stat -c %Y.%s results/FAMA/calls.txt results/FAMA/status.tsv)
sample_lines FAMD >> samples.tsv
family_line FAMD >> families.tsv
"${smk[@]}" -n > dry2.log 2>&1 || { tail -20 dry2.log >&2; fail "the dry run after adding a family ended with an error"; }
[[ $(planned dry2.log) == "family=FAMD family=FAMX " ]] || fail "after adding FAMD the dry run plans '$(planned dry2.log)'"
"${smk[@]}" --keep-going > run2.log 2>&1 || { tail -40 run2.log >&2; fail "the run after adding a family ended with an error"; }
check_family FAMD ok 3
# Given as a VCF with its true IBD segments, FAMD gets the calls of its folder.
same_as_pipeline FAMD
[[ $(stat -c %Y.%s results/FAMA/calls.txt results/FAMA/status.tsv) == "$stamp" ]] || fail "FAMA was run again"

say "a family without its father's line"
{ printf 'family\tsample\trole\tsignal\n'; sample_lines FAMB | grep -v FAMB_father; } > samples_nofather.tsv
printf 'family\tgenotypes\tibd\nFAMB\tsim/FAMB\t\n' > families_nofather.tsv
"${smk[@]}" --config samples=samples_nofather.tsv families=families_nofather.tsv outdir=nofather > nofather.log 2>&1 ||
  { tail -20 nofather.log >&2; fail "the run of a family without a father line ended with an error"; }
grep -q "families_nofather.tsv line 2: family FAMB has no father line" nofather.log || fail "no warning for the absent father"
[[ $(awk -F'\t' '$1 == "FAMB" { print $2, $3 }' nofather/summary.tsv) == "ok 2" ]] || fail "FAMB without its father: $(cat nofather/summary.tsv)"
# The father keeps his slot (first in the file list), with no signal file behind it.
[[ $(awk '{ print $2 }' nofather/FAMB/work/filelist.txt | tr '\n' ' ') == "FAMB_father FAMB_mother FAMB_child1 " ]] ||
  fail "FAMB's file list without the father: $(cat nofather/FAMB/work/filelist.txt)"
[[ ! -e nofather/FAMB/work/signals/1.txt ]] || fail "the absent father has a signal file"
awk -F'\t' '$3 == "father"' nofather/cohort.calls.tsv | grep -q . && fail "the absent father has member calls"
[[ $(cut -f2 nofather/cohort.qc.tsv | tail -n +2 | tr '\n' ' ') == "FAMB_mother FAMB_child1 " ]] ||
  fail "QC table without the father: $(cat nofather/cohort.qc.tsv)"

say "a member set aside"
# FAMB's child given a signal file four times as noisy: trelvo sets it aside.
"$bin/famsim" --seed 11 --children 1 --chromosomes 3 --markers 2000 --spacing 40000 --noise 4 \
  --family FAMN --out sim/FAMN 2>/dev/null
# Its column titles name FAMB_child1, or trelvo would stop at a file of another sample.
sed '1s/FAMN_child1/FAMB_child1/g' sim/FAMN/samples/FAMN_child1.txt > sim/FAMN/samples/noisy_FAMB_child1.txt
{ printf 'family\tsample\trole\tsignal\n'; sample_lines FAMB | sed 's#sim/FAMB/samples/FAMB_child1.txt#sim/FAMN/samples/noisy_FAMB_child1.txt#'; } > samples_noisy.tsv
printf 'family\tgenotypes\tibd\nFAMB\tsim/FAMB\t\n' > families_noisy.tsv
"${smk[@]}" --config samples=samples_noisy.tsv families=families_noisy.tsv outdir=noisy > noisy.log 2>&1 ||
  { tail -20 noisy.log >&2; fail "the run with a noisy member ended with an error"; }
[[ $(awk -F'\t' '$1 == "FAMB" { print $2, $7 }' noisy/summary.tsv) == "ok 1" ]] || fail "FAMB with a noisy child: $(cat noisy/summary.tsv)"
[[ $(awk -F'\t' '$2 == "FAMB_child1" { print $5, $NF }' noisy/cohort.qc.tsv) == "bad_quality yes" ]] ||
  fail "the noisy child in the QC table: $(cat noisy/cohort.qc.tsv)"
awk -F'\t' 'NR > 1 && $2 != "FAMB_child1" && $NF != "no"' noisy/cohort.qc.tsv | grep -q . && fail "another sample flagged"

say "bad sheets"
{ cat samples.tsv; printf 'FAMD\tFAMD_child1\tchild\tsim/FAMD/samples/FAMD_child1.txt\n';
  printf 'FAMD\tFAMD_aunt\taunt\tsim/FAMD/samples/FAMD_child1.txt\n'; } > samples_bad.tsv
bad_line=$(($(wc -l < samples.tsv) + 1))
if "${smk[@]}" -n --config samples=samples_bad.tsv > bad.log 2>&1; then
  fail "a samples sheet with a repeated sample and an unknown role was accepted"
fi
grep -q "samples_bad.tsv line $bad_line: sample FAMD_child1 is listed twice" bad.log || { cat bad.log >&2; fail "no message for the repeated sample"; }
grep -q "samples_bad.tsv line $((bad_line + 1)): unknown role 'aunt'" bad.log || { cat bad.log >&2; fail "no message for the unknown role"; }
grep -q 'rule family' bad.log && fail "a job was planned from a bad sheet"
if "${smk[@]}" -n --config "trelvo_options=-lam 6 -outfile x" > badopt.log 2>&1; then
  fail "trelvo_options holding -outfile were accepted"
fi
grep -q "trelvo_options: '-outfile' is set by the workflow" badopt.log || { cat badopt.log >&2; fail "no message for -outfile in trelvo_options"; }

say "ok"
