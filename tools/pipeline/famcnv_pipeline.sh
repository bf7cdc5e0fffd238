#!/usr/bin/env bash
# famcnv_pipeline.sh: family CNV calling in one working directory.
#
#   0. with --vcf: famprep turns a phased VCF and a .fam file (and, if given,
#      an IBD tool's segments) into chrC.map, chrC.ped, chrC.match and
#      family.txt in the working directory;
#   1. velmora (six-argument form) for every chromosome:
#        velmora chrC.map chrC.ped chrC.match FAMILY FILELIST share_chrC.txt
#   2. the per-chromosome share lists joined into one share list;
#   3. trelvo -share SHARE -filelist FILELIST -parafile PARAFILE -outfile OUT,
#      which runs the orvane beside it itself;
#   4. famexport: the calls as VCF, BED and rawcnv beside them, and with
#      --plots famplot's pictures of every call.
#
# Every step reports on stderr; each program's own messages go to a log file
# under logs/. The pipeline stops with a message and a non-zero exit status
# when a program ends with a non-zero status or leaves no usable output; the
# programs' messages are for the user to read, not for the pipeline to judge.
set -euo pipefail

prog=famcnv_pipeline
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

usage() {
  cat <<USAGE
usage: famcnv_pipeline.sh [options]
Runs velmora for every chromosome, joins the share lists and runs trelvo, in one
working directory laid out as famsim writes it.

options:
  --bin DIR           folder holding velmora, orvane and trelvo
                      (default: the folder of this script)
  --velmora PATH      velmora program (default: DIR/velmora)
  --orvane PATH       orvane program; trelvo runs the one beside it, so this
                      must name that one (default: the orvane beside trelvo)
  --trelvo PATH       trelvo program (default: DIR/trelvo)
  --workdir DIR       working directory (default: .)
  --chromosomes LIST  chromosomes to run, e.g. "1 2 3" or 1,2,3
                      (default: every chrC.map of the working directory)
  --filelist FILE     file list (default: filelist.txt)
  --family FILE       family file (default: family.txt)
  --parafile FILE     parameter file (default: parameters.txt when the working
                      directory has one, else the shipped Illumina parameters,
                      share/famcnv/illumina_parameters.txt beside bin/)
  --share FILE        joined share list to write (default: share.txt)
  --outfile FILE      CNV calls to write (default: cnv_calls.txt)
  --trelvo-args ARGS  further trelvo options, e.g. "-lam 8 -PI 0.001"
  --famexport PATH    famexport program (default: DIR/famexport; when it is not
                      there and not named, no exports are written)
  --export-args ARGS  further famexport options, e.g. "--min-score 5000000"
  --no-export         write no VCF, BED or rawcnv
  --plots             also draw every call and an overview with famplot
  --plots-dir DIR     folder for the pictures (default: plots)
  --famplot PATH      famplot script (default: DIR/famplot)

from a phased VCF (famprep runs first and writes the per-chromosome files and
family.txt into the working directory; --family must then stay family.txt):
  --vcf FILE          phased genotypes of the family (VCF, VCF.gz or BCF)
  --fam FILE          PLINK .fam file of the family (or of a cohort, with --fam-id)
  --fam-id ID         the family to take from a .fam file of several families
  --ibd FILE          hap-IBD / Refined IBD segments (.ibd[.gz]) instead of the
                      built-in segment finder
  --match FILE        GERMLINE MATCH file instead of the built-in segment finder
  --famprep PATH      famprep program (default: DIR/famprep)
  --calibrate         run famcalib first (in DIR/calibration) and call with the
                      change penalty it recommends (-lam must then not be in
                      --trelvo-args)
  --calibrate-args ARGS  further famcalib options, e.g. "--cnv-markers 3-8"
  --famcalib PATH     famcalib program (default: DIR/famcalib)
  -h, --help          this text

Files read per chromosome C: chrC.map, chrC.ped, chrC.match; trelvo also reads
./configfile/Illumina.550k.pfb (the default platform) and the intensity files
named in the file list. Paths are taken relative to the working directory.
The exports are written beside the calls: OUT without .txt, plus .vcf.gz (and
.vcf.gz.tbi), .bed and .rawcnv.
USAGE
}

say() { echo "$prog: $*" >&2; }
die() { echo "$prog: error: $*" >&2; exit 1; }
# die_after_log LOG MESSAGE: shows the end of a program's log, then stops.
die_after_log() {
  if [[ -s "$1" ]]; then
    echo "$prog: last lines of $1:" >&2
    tail -n 15 "$1" | sed 's/^/    /' >&2
  fi
  die "$2"
}
# run_logged LOG FAILURE COMMAND...: runs COMMAND with its output in LOG; when
# it fails, shows the log's end and stops with "FAILURE with exit status N".
run_logged() {
  local log=$1 failure=$2 status=0
  shift 2
  "$@" >"$log" 2>&1 || status=$?
  [[ $status -eq 0 ]] || die_after_log "$log" "$failure with exit status $status"
}

bin_dir=$script_dir
velmora="" orvane="" trelvo=""
workdir=.
chromosomes=""
filelist=filelist.txt
family=family.txt
parafile=""
share=share.txt
outfile=cnv_calls.txt
trelvo_args=""
famexport="" famexport_named=0 export_args="" do_export=1
famplot="" do_plots=0 plots_dir=plots
vcf="" fam="" fam_id="" ibd="" match="" famprep=""
calibrate=0
calibrate_args=""
famcalib=""

need_value() { [[ $# -ge 2 ]] || die "option $1 needs a value (see --help)"; }
while [[ $# -gt 0 ]]; do
  case "$1" in
    --bin) need_value "$@"; bin_dir=$2; shift 2 ;;
    --velmora) need_value "$@"; velmora=$2; shift 2 ;;
    --orvane) need_value "$@"; orvane=$2; shift 2 ;;
    --trelvo) need_value "$@"; trelvo=$2; shift 2 ;;
    --workdir) need_value "$@"; workdir=$2; shift 2 ;;
    --chromosomes) need_value "$@"; chromosomes=${2//,/ }; shift 2 ;;
    --filelist) need_value "$@"; filelist=$2; shift 2 ;;
    --family) need_value "$@"; family=$2; shift 2 ;;
    --parafile) need_value "$@"; parafile=$2; shift 2 ;;
    --share) need_value "$@"; share=$2; shift 2 ;;
    --outfile) need_value "$@"; outfile=$2; shift 2 ;;
    --trelvo-args) need_value "$@"; trelvo_args=$2; shift 2 ;;
    --famexport) need_value "$@"; famexport=$2; famexport_named=1; shift 2 ;;
    --export-args) need_value "$@"; export_args=$2; shift 2 ;;
    --no-export) do_export=0; shift ;;
    --plots) do_plots=1; shift ;;
    --plots-dir) need_value "$@"; plots_dir=$2; do_plots=1; shift 2 ;;
    --famplot) need_value "$@"; famplot=$2; shift 2 ;;
    # phased VCF input, converted by famprep
    --vcf) need_value "$@"; vcf=$2; shift 2 ;;
    --fam) need_value "$@"; fam=$2; shift 2 ;;
    --fam-id) need_value "$@"; fam_id=$2; shift 2 ;;
    --ibd) need_value "$@"; ibd=$2; shift 2 ;;
    --match) need_value "$@"; match=$2; shift 2 ;;
    --famprep) need_value "$@"; famprep=$2; shift 2 ;;
    --calibrate) calibrate=1; shift ;;
    --calibrate-args) need_value "$@"; calibrate_args=$2; shift 2 ;;
    --famcalib) need_value "$@"; famcalib=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) die "unknown option '$1' (see --help)" ;;
  esac
done

# Programs as absolute paths: the pipeline changes into the working directory.
absolute() {
  local p=$1
  [[ $p == /* ]] || p="$PWD/$p"
  echo "$p"
}
[[ -n $velmora ]] || velmora="$bin_dir/velmora"
[[ -n $trelvo ]] || trelvo="$bin_dir/trelvo"
velmora=$(absolute "$velmora")
trelvo=$(absolute "$trelvo")
for p in "$velmora" "$trelvo"; do
  [[ -f $p && -x $p ]] || die "program $p not found or not executable (use --bin DIR or --velmora/--orvane/--trelvo)"
done
# trelvo starts the orvane of its own folder (a link to trelvo counts from
# the folder of the program it points to).
trelvo_orvane="$(dirname "$(readlink -f "$trelvo")")/orvane"
[[ -n $orvane ]] || orvane=$trelvo_orvane
orvane=$(absolute "$orvane")
[[ -f $orvane && -x $orvane ]] || die "program $orvane not found or not executable (use --bin DIR or --velmora/--orvane/--trelvo)"
[[ $orvane -ef $trelvo_orvane ]] || die "trelvo runs $trelvo_orvane, not $orvane; put orvane beside trelvo or leave out --orvane"
# Exports and pictures: famexport is used when it is beside the programs or
# named, and must be there for --plots unless --no-export; --plots needs famplot.
[[ -n $famexport ]] || famexport="$bin_dir/famexport"
[[ -n $famplot ]] || famplot="$bin_dir/famplot"
famexport=$(absolute "$famexport")
famplot=$(absolute "$famplot")
if [[ $do_export -eq 1 && ! -x $famexport ]]; then
  if [[ $famexport_named -eq 1 || $do_plots -eq 1 ]]; then
    die "program $famexport not found or not executable (use --famexport PATH or --no-export)"
  fi
  say "note: no famexport in $bin_dir; the calls are not exported to VCF, BED and rawcnv"
  do_export=0
fi
if [[ $do_plots -eq 1 ]]; then
  [[ -f $famplot && -x $famplot ]] || die "famplot $famplot not found or not executable (use --famplot PATH)"
fi
if [[ $calibrate -eq 1 ]]; then
  [[ -n $famcalib ]] || famcalib="$bin_dir/famcalib"
  famcalib=$(absolute "$famcalib")
  [[ -f $famcalib && -x $famcalib ]] || die "program $famcalib not found or not executable (use --famcalib PATH)"
fi

[[ -d $workdir ]] || die "working directory $workdir does not exist"
cd "$workdir"
say "working directory $PWD"

# Step 0 (with --vcf): famprep writes velmora's per-chromosome inputs and
# family.txt into the working directory; it prints the chromosomes written.
if [[ -n $vcf ]]; then
  [[ -n $fam ]] || die "--vcf needs --fam (the family's .fam file)"
  [[ -z $ibd || -z $match ]] || die "--ibd and --match exclude each other"
  [[ $family == family.txt ]] || die "with --vcf the family file is famprep's family.txt; drop --family"
  [[ -n $famprep ]] || famprep="$bin_dir/famprep"
  [[ $famprep == /* ]] || famprep="$OLDPWD/$famprep"
  [[ -f $famprep && -x $famprep ]] || die "program $famprep not found or not executable (use --bin DIR or --famprep)"
  famprep_args=(--vcf "$vcf" --fam "$fam" --out .)
  [[ -z $fam_id ]] || famprep_args+=(--family "$fam_id")
  [[ -z $ibd ]] || famprep_args+=(--ibd "$ibd")
  [[ -z $match ]] || famprep_args+=(--match "$match")
  [[ -z $chromosomes ]] || famprep_args+=(--chromosomes "${chromosomes// /,}")
  mkdir -p logs
  log="logs/famprep.log"
  say "famprep: $vcf -> $PWD (log $log)"
  status=0
  written=$("$famprep" "${famprep_args[@]}" 2>"$log") || status=$?
  if [[ $status -ne 0 ]]; then
    die_after_log "$log" "famprep failed with exit status $status"
  fi
  [[ -n ${written// /} ]] || die_after_log "$log" "famprep reported no chromosome written"
  # Only what this run wrote: older chrC files in the folder are not used.
  chromosomes=$written
  say "famprep: done, chromosomes $chromosomes"
elif [[ -n $fam || -n $fam_id || -n $ibd || -n $match ]]; then
  die "--fam, --fam-id, --ibd and --match go with --vcf"
fi

if [[ -z $parafile ]]; then
  parafile=parameters.txt
  if [[ ! -e $parafile ]]; then
    parafile="$(dirname "$(readlink -f "$trelvo")")/../share/famcnv/illumina_parameters.txt"
    [[ -s $parafile ]] || die "no parameter file: give --parafile FILE (neither parameters.txt in $PWD nor the shipped $parafile exists)"
    parafile=$(readlink -f "$parafile")
    say "parameters: the shipped Illumina parameters $parafile"
  fi
fi
for f in "$filelist" "$family" "$parafile"; do
  [[ -s $f ]] || die "input $f is missing or empty in $PWD"
done
if [[ $trelvo_args != *-platform* && $trelvo_args != *-pfb* && ! -s configfile/Illumina.550k.pfb ]]; then
  die "marker map configfile/Illumina.550k.pfb is missing in $PWD (trelvo's default platform)"
fi

# The file list must name readable intensity files; velmora and trelvo would
# otherwise go on with a member missing. Its lines are read as velmora and
# trelvo read them: two words, the intensity file and the sample ID (a CR,
# VT or FF counts as a blank); blank lines are no records, and the last line
# counts also without a line break after it.
members=0
line_no=0
while IFS= read -r line || [[ -n $line ]]; do
  line_no=$((line_no + 1))
  read -r -a words <<< "${line//[$'\r\v\f']/ }"
  [[ ${#words[@]} -eq 0 ]] && continue
  if [[ ${#words[@]} -ne 2 ]]; then
    [[ ${#words[@]} -eq 1 ]] && count="one word" || count="more than two words"
    die "file list $filelist, line $line_no: $count; each line holds exactly two: the path of the member's intensity file and its sample ID"
  fi
  path=${words[0]} id=${words[1]}
  [[ -r $path ]] || die "$filelist: intensity file $path of $id cannot be read"
  members=$((members + 1))
done < "$filelist"
[[ $members -ge 3 ]] || die "$filelist names $members members; a family needs father, mother and at least one child"
say "$members family members in $filelist"

if [[ -z $chromosomes ]]; then
  found=()
  for f in chr*.map; do
    [[ $f =~ ^chr([0-9]+)\.map$ ]] && found+=("${BASH_REMATCH[1]}")
  done
  if [[ ${#found[@]} -gt 0 ]]; then
    chromosomes=$(printf '%s\n' "${found[@]}" | sort -n | tr '\n' ' ')
  fi
  [[ -n ${chromosomes// /} ]] || die "no chrC.map files in $PWD (use --chromosomes)"
fi
for c in $chromosomes; do
  [[ $c =~ ^[0-9]+$ && $c -ge 1 && $c -le 22 ]] || die "chromosome '$c' is not one of 1..22"
  for ext in map ped match; do
    [[ -s chr$c.$ext ]] || die "input chr$c.$ext is missing or empty in $PWD"
  done
done

mkdir -p logs
expected_fields=$((3 + 2 * members))

# --- Calibration (--calibrate): famcalib chooses the change penalty ---------
# famcalib measures this family, simulates families like it in calibration/
# and prints, as its last line, "recommended -lam X"; trelvo then runs with
# that penalty. Its tables go to logs/famcalib.txt, its progress to
# logs/famcalib.log.
if [[ $calibrate -eq 1 ]]; then
  read -r -a trelvo_words <<< "$trelvo_args"
  calibration_map=configfile/Illumina.550k.pfb
  # trelvo's model options go to the simulated families' trelvo runs too.
  model_options=""
  for ((i = 0; i < ${#trelvo_words[@]}; i++)); do
    case "${trelvo_words[i]}" in
      -lam*) die "--calibrate chooses -lam itself; leave -lam out of --trelvo-args" ;;
      -PI) model_options+=" -PI ${trelvo_words[i + 1]:-}" ;;
      -bafMax|-allstate) model_options+=" ${trelvo_words[i]}" ;;
      -platform*)
        case "${trelvo_words[i + 1]:-}" in
          1) calibration_map=configfile/Illumina.610k.pfb ;;
          2) calibration_map=configfile/Illumina.660k.pfb ;;
        esac ;;
      -pfb) calibration_map=${trelvo_words[i + 1]:-$calibration_map} ;;
    esac
  done
  [[ -s $calibration_map ]] || die "marker map $calibration_map for the calibration is missing in $PWD"
  read -r -a famcalib_words <<< "$calibrate_args"
  [[ -z $model_options ]] || famcalib_words=(--trelvo-args "${model_options# }" ${famcalib_words[@]+"${famcalib_words[@]}"})
  say "famcalib: calibrating the change penalty in calibration/ (log logs/famcalib.log)"
  status=0
  "$famcalib" --workdir calibration --filelist "$filelist" --pfb "$calibration_map" \
    --parafile "$parafile" ${famcalib_words[@]+"${famcalib_words[@]}"} \
    >logs/famcalib.txt 2>logs/famcalib.log || status=$?
  if [[ $status -ne 0 ]]; then
    die_after_log logs/famcalib.log "famcalib failed with exit status $status"
  fi
  recommended=$(tail -n 1 logs/famcalib.txt)
  if [[ ! $recommended =~ ^recommended\ -lam\ ([0-9]+(\.[0-9]+)?)$ ]]; then
    die_after_log logs/famcalib.log "famcalib gave no recommendation (last line of logs/famcalib.txt: '$recommended')"
  fi
  lam=${BASH_REMATCH[1]}
  trelvo_args="$trelvo_args -lam $lam"
  say "famcalib: recommended -lam $lam (tables in logs/famcalib.txt, plot calibration/calibration.png)"
fi
# --- end of calibration ------------------------------------------------------

# Step 1: velmora per chromosome.
share_parts=()
for c in $chromosomes; do
  part="share_chr$c.txt"
  log="logs/velmora_chr$c.log"
  rm -f "$part"
  say "velmora: chromosome $c -> $part (log $log)"
  run_logged "$log" "velmora failed on chromosome $c" \
    "$velmora" "chr$c.map" "chr$c.ped" "chr$c.match" "$family" "$filelist" "$part"
  if [[ ! -s $part ]]; then
    die_after_log "$log" "velmora wrote no share list for chromosome $c ($part is missing or empty)"
  fi
  # One label pair per file-list member on every line, or trelvo would read
  # the members out of step.
  bad=$(awk -v want="$expected_fields" 'NF != want { print NR ": " NF " fields"; exit }' "$part")
  if [[ -n $bad ]]; then
    die_after_log "$log" "$part line $bad, expected $expected_fields (chromosome, two SNPs, a label pair for each of $members members); some member's haplotypes were not inferred"
  fi
  say "velmora: chromosome $c done, $(wc -l < "$part") share segments"
  share_parts+=("$part")
done

# Step 2: one share list for the whole genome.
cat "${share_parts[@]}" > "$share"
[[ -s $share ]] || die "joined share list $share is empty"
share_rows=$(wc -l < "$share")
say "joined ${#share_parts[@]} share lists into $share ($share_rows segments)"

# Step 3: trelvo, which starts the orvane beside it to index the share list.
rm -f "$share.SHTemp" "$outfile"
# The exports and pictures of earlier calls would pass for these calls':
# they go with the calls, and only what this run writes comes back.
old_stem=${outfile%.txt}
rm -f "$old_stem.vcf.gz" "$old_stem.vcf.gz.tbi" "$old_stem.bed" "$old_stem.rawcnv"
for f in "$plots_dir"/overview.png "$plots_dir"/call*.png; do
  if [[ ${f##*/} =~ ^(overview|call[0-9]+_chr[0-9]+_[0-9]+-[0-9]+)\.png$ && -f $f ]]; then
    rm -f -- "$f"
  fi
done
log="logs/trelvo.log"
# shellcheck disable=SC2086 # the extra options are meant to split into words
set -- -share "$share" -filelist "$filelist" -parafile "$parafile" -outfile "$outfile" $trelvo_args
say "trelvo $* (log $log)"
run_logged "$log" "trelvo failed" "$trelvo" "$@"
if [[ ! -s $share.SHTemp ]]; then
  die_after_log "$log" "orvane left no share index file $share.SHTemp"
fi
index_rows=$(wc -l < "$share.SHTemp")
[[ $index_rows -eq $share_rows ]] || die "share index file $share.SHTemp has $index_rows rows for $share_rows share segments"
if grep -q "intensity data missing" "$log"; then
  say "warning: trelvo found a member's intensity file missing (see $log)"
fi
if grep -q "Data quality is bad" "$log"; then
  say "warning: trelvo set aside a sample of bad quality (see $log)"
fi
if [[ ! -e $outfile ]]; then
  die_after_log "$log" "trelvo wrote no CNV output file $outfile"
fi
calls=$(wc -l < "$outfile")
say "done: $calls CNV segments in $PWD/$outfile"

# ---- Step 4: exports beside the calls, and the pictures (famexport, famplot).
if [[ $do_export -eq 1 || $do_plots -eq 1 ]]; then
  # The marker map trelvo used: named with -pfb, or one of three platforms.
  map=./configfile/Illumina.550k.pfb map_named=0
  read -r -a trelvo_words <<< "$trelvo_args"
  for ((i = 0; i + 1 < ${#trelvo_words[@]}; i++)); do
    if [[ ${trelvo_words[i]} == -pfb ]]; then
      map=${trelvo_words[i + 1]} map_named=1
    elif [[ ${trelvo_words[i]} == -platform && $map_named -eq 0 ]]; then
      case ${trelvo_words[i + 1]} in
        1) map=./configfile/Illumina.610k.pfb ;;
        2) map=./configfile/Illumina.660k.pfb ;;
      esac
    fi
  done
  stem=${outfile%.txt}
  if [[ $do_export -eq 1 ]]; then
    log="logs/famexport.log"
    read -r -a more <<< "$export_args"
    set -- --calls "$outfile" --filelist "$filelist" --pfb "$map" --vcf "$stem.vcf.gz" \
      --bed "$stem.bed" --rawcnv "$stem.rawcnv" "${more[@]}"
    for w in "${trelvo_words[@]}"; do [[ $w == -allnames ]] && set -- "$@" --allnames; done
    say "famexport $* (log $log)"
    run_logged "$log" "famexport failed" "$famexport" "$@"
    say "exports: $PWD/$stem.vcf.gz, $stem.bed, $stem.rawcnv"
  fi
  if [[ $do_plots -eq 1 ]]; then
    log="logs/famplot.log"
    set -- --workdir . --calls "$outfile" --filelist "$filelist" --pfb "$map" --share "$share" \
      --family "$family" --out "$plots_dir"
    for w in "${trelvo_words[@]}"; do [[ $w == -allnames ]] && set -- "$@" --allnames; done
    say "famplot $* (log $log)"
    run_logged "$log" "famplot failed" "$famplot" "$@"
    say "pictures: $PWD/$plots_dir"
  fi
fi
# ---- end of step 4.

echo "$PWD/$outfile"
