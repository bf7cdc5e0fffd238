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
#   3b. a second sharing pass (unless --one-pass): the family's own losses of
#      step 3 mislead the sharing (a lost copy shows as the other allele
#      twice), so their stretches are written to sharing_exclude.bed, famprep
#      (with --vcf) and velmora run again on the chromosomes that have any,
#      leaving those genotypes out, and trelvo calls again the chromosomes
#      whose share list changed; the first pass's calls stay in OUT without
#      .txt plus .pass1.txt;
#   4. famexport: the calls as VCF, BED and rawcnv beside them, and with
#      --plots famplot's pictures of every call.
#
# Every step reports on stderr; each program's own messages go to a log file
# under logs/. The pipeline stops with a message and a non-zero exit status
# when a program ends with a non-zero status or leaves no usable output; the
# programs' messages are for the user to read, not for the pipeline to judge.
#
# Each step is one function (step_famprep, step_calibrate, step_velmora,
# step_join_shares, step_trelvo, step_second_pass, step_export, step_plots); main() at the end
# runs them in order. begin_step names the step and log that a failure is
# reported against (in --failure-file, for the cohort workflow).
set -euo pipefail
prog=famcnv_pipeline
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

usage() {
  cat <<USAGE
usage: famcnv_pipeline.sh [options] [-- TRELVO-WORDS...]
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
  --pfb FILE          the array's marker map, for trelvo (-pfb), the exports and
                      the pictures (default: trelvo's platform map in configfile/)
  --gcmodel FILE      GC model of the array (trelvo -gcmodel: LRR adjusted for the
                      GC content before normalisation)
  --trelvo-args ARGS  further trelvo options, e.g. "-lam 8 -PI 0.001" (split
                      into words at blanks)
  --one-pass          infer the sharing once, without the second pass around
                      the family's own losses
  --exclude-flank N   markers added on each side of a first-pass loss whose
                      genotypes the second pass leaves out (default 10)
  --exclude-join N    first-pass losses at most N markers apart are left out as
                      one stretch (default 100)
  -- WORDS...         further trelvo options after the last pipeline option,
                      each word passed on as given (a path holding blanks)
  --jobs N            velmora runs on N chromosomes at a time (default 1)
  --logs DIR          folder of the programs' logs (default: logs)
  --allow-absent      a file-list member whose intensity file does not exist
                      is left to trelvo (its copy numbers imputed from the
                      haplotypes) instead of stopping the pipeline
  --failure-file FILE when the pipeline stops with an error, FILE gets one
                      tab-separated line: the step, its log and the message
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
  --famprep-args ARGS further famprep options, e.g. "--min-markers 150"
  --calibrate         run famcalib first (in DIR/calibration) and call with the
                      change penalty it recommends (-lam must then not be in
                      --trelvo-args)
  --calibrate-args ARGS  further famcalib options, e.g. "--cnv-markers 3-8"
  --famcalib PATH     famcalib program (default: DIR/famcalib)
  -h, --help          this text

Files read per chromosome C: chrC.map, chrC.ped, chrC.match; trelvo also reads
./configfile/Illumina.550k.pfb (the default platform) and the intensity files
named in the file list. The paths of --vcf, --fam, --ibd, --match, --pfb, --gcmodel and
--failure-file are taken relative to the folder the pipeline starts in, all
others (the file list and what it names, --family, --parafile, --share,
--outfile) relative to the working directory. Every step's warnings are shown
on the standard error stream under the step's name, besides its log.
The exports are written beside the calls: OUT without .txt, plus .vcf.gz (and
.vcf.gz.tbi), .bed and .rawcnv.
USAGE
}

say() { echo "$prog: $*" >&2; }
# The step running and its log, for --failure-file; set by begin_step.
current_step=pipeline current_log="" failure_file=""
begin_step() { current_step=$1 current_log=${2:-}; }
# Programs started in the background (velmora with --jobs): stopped, by
# their process IDs, when the pipeline stops early.
background=()
die() {
  echo "$prog: error: $*" >&2
  local pid
  for pid in ${background[@]+"${background[@]}"}; do kill "$pid" 2>/dev/null || true; done
  for pid in ${background[@]+"${background[@]}"}; do wait "$pid" 2>/dev/null || true; done
  if [[ -n $failure_file ]]; then
    local log=$current_log
    [[ -z $log || $log == /* ]] || log="$PWD/$log"
    local message="$*"
    printf '%s\t%s\t%s\n' "$current_step" "$log" "${message//[$'\t\n']/ }" > "$failure_file" || true
  fi
  exit 1
}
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
  show_warnings "$log"
}
# show_warnings LOG: a step's warnings (its log's lines that say "warning",
# at most 20) on the console too, under the step's name, so that none stays
# hidden in a log.
show_warnings() {
  [[ -s $1 ]] || return 0
  local found
  found=$(grep -i -m 21 'warning' "$1" || true)
  [[ -n $found ]] || return 0
  printf '%s\n' "$found" | head -n 20 | sed "s/^/$prog: $current_step: /" >&2
  [[ $(printf '%s\n' "$found" | wc -l) -le 20 ]] || say "$current_step: more warnings in $1"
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
trelvo_extra=()
jobs=1 logs_dir=logs allow_absent=0
two_pass=1 exclude_flank=10 exclude_join=100
# The second pass's log names and further words for famprep and velmora.
pass_suffix="" famprep_options=() velmora_options=()
famexport="" famexport_named=0 export_args="" do_export=1
famplot="" do_plots=0 plots_dir=plots
vcf="" fam="" fam_id="" ibd="" match="" famprep="" famprep_args="" pfb="" gcmodel=""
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
    --jobs) need_value "$@"; jobs=$2; shift 2 ;;
    --one-pass) two_pass=0; shift ;;
    --exclude-flank) need_value "$@"; exclude_flank=$2; shift 2 ;;
    --exclude-join) need_value "$@"; exclude_join=$2; shift 2 ;;
    --logs) need_value "$@"; logs_dir=$2; shift 2 ;;
    --allow-absent) allow_absent=1; shift ;;
    --failure-file) need_value "$@"; failure_file=$2; shift 2 ;;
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
    --famprep-args) need_value "$@"; famprep_args=$2; shift 2 ;;
    --pfb) need_value "$@"; pfb=$2; shift 2 ;;
    --gcmodel) need_value "$@"; gcmodel=$2; shift 2 ;;
    --calibrate) calibrate=1; shift ;;
    --calibrate-args) need_value "$@"; calibrate_args=$2; shift 2 ;;
    --famcalib) need_value "$@"; famcalib=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    --) shift; trelvo_extra=("$@"); break ;;
    *) die "unknown option '$1' (see --help)" ;;
  esac
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || die "--jobs needs a whole number of at least 1, got '$jobs'"
[[ -n $logs_dir ]] || die "--logs needs a folder"
[[ $exclude_flank =~ ^[0-9]+$ && ${#exclude_flank} -le 6 ]] || die "--exclude-flank needs a whole number of markers, got '$exclude_flank'"
[[ $exclude_join =~ ^[0-9]+$ && ${#exclude_join} -le 6 ]] || die "--exclude-join needs a whole number of markers, got '$exclude_join'"
[[ -z $failure_file || $failure_file == /* ]] || failure_file="$PWD/$failure_file"
[[ -z $failure_file ]] || rm -f "$failure_file"
# trelvo's further options as words: --trelvo-args split at blanks (never
# expanded as file patterns), then the words after --.
read -r -a trelvo_words <<< "$trelvo_args"
trelvo_words+=(${trelvo_extra[@]+"${trelvo_extra[@]}"})
read -r -a famprep_extra <<< "$famprep_args"

# Input files named on the command line (--vcf, --fam, --ibd, --match, --pfb)
# are taken from the folder the pipeline starts in. A relative name that is
# not there but is in the working directory is taken from there, as earlier
# versions took it, with a note.
from_caller() { # VALUE
  if [[ -z $1 || $1 == /* || $1 == - || ! -e $1 ]]; then echo "$1"; else echo "$PWD/$1"; fi
}
vcf=$(from_caller "$vcf") fam=$(from_caller "$fam") ibd=$(from_caller "$ibd")
match=$(from_caller "$match") pfb=$(from_caller "$pfb") gcmodel=$(from_caller "$gcmodel")
[[ -z $gcmodel ]] || trelvo_words=(-gcmodel "$gcmodel" ${trelvo_words[@]+"${trelvo_words[@]}"})
if [[ -n $pfb ]]; then
  for w in ${trelvo_words[@]+"${trelvo_words[@]}"}; do
    [[ $w != -pfb ]] || die "--pfb and -pfb among trelvo's words name the marker map twice; give one"
  done
  trelvo_words=(-pfb "$pfb" ${trelvo_words[@]+"${trelvo_words[@]}"})
fi
trelvo_args=${trelvo_words[*]+"${trelvo_words[*]}"}

# Programs as absolute paths: the pipeline changes into the working directory.
absolute() {
  local p=$1
  [[ $p == /* ]] || p="$PWD/$p"
  echo "$p"
}

# The programs: velmora, trelvo and the orvane beside it; famexport and
# famplot when exports or pictures are wanted; famcalib for --calibrate.
find_programs() {
  [[ -n $velmora ]] || velmora="$bin_dir/velmora"
  [[ -n $trelvo ]] || trelvo="$bin_dir/trelvo"
  velmora=$(absolute "$velmora")
  trelvo=$(absolute "$trelvo")
  local p
  for p in "$velmora" "$trelvo"; do
    [[ -f $p && -x $p ]] || die "program $p not found or not executable (use --bin DIR or --velmora/--orvane/--trelvo)"
  done
  # trelvo starts the orvane of its own folder (a link to trelvo counts from
  # the folder of the program it points to).
  local trelvo_orvane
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
}

# Step 0 (with --vcf): famprep writes velmora's per-chromosome inputs and
# family.txt into the working directory; it prints the chromosomes written.
step_famprep() {
  if [[ -z $vcf ]]; then
    if [[ -n $fam || -n $fam_id || -n $ibd || -n $match ]]; then
      die "--fam, --fam-id, --ibd and --match go with --vcf"
    fi
    return 0
  fi
  [[ -n $fam ]] || die "--vcf needs --fam (the family's .fam file)"
  [[ -z $ibd || -z $match ]] || die "--ibd and --match exclude each other"
  [[ $family == family.txt ]] || die "with --vcf the family file is famprep's family.txt; drop --family"
  [[ -n $famprep ]] || famprep="$bin_dir/famprep"
  [[ $famprep == /* ]] || famprep="$OLDPWD/$famprep"
  [[ -f $famprep && -x $famprep ]] || die "program $famprep not found or not executable (use --bin DIR or --famprep)"
  local name value
  for name in --vcf --fam --ibd --match; do
    case $name in --vcf) value=$vcf ;; --fam) value=$fam ;; --ibd) value=$ibd ;; --match) value=$match ;; esac
    [[ -z $value || $value == /* || $value == - ]] && continue
    [[ -e $value ]] || die "$name $value not found (relative names are taken from the folder the pipeline is started in, $OLDPWD)"
    say "note: $name $value is taken from the working directory $PWD (relative names are taken from the folder the pipeline is started in)"
  done
  run_famprep "$chromosomes"
  # Only what this run wrote: older chrC files in the folder are not used.
  chromosomes=$written
  say "famprep: done, chromosomes $chromosomes"
}
# run_famprep CHROMOSOMES: famprep into the working directory, with the
# pass's further options and log name; sets written to the chromosomes written.
run_famprep() {
  local famprep_args=(--vcf "$vcf" --fam "$fam" --out .)
  [[ -z $fam_id ]] || famprep_args+=(--family "$fam_id")
  [[ -z $ibd ]] || famprep_args+=(--ibd "$ibd")
  [[ -z $match ]] || famprep_args+=(--match "$match")
  [[ -z $1 ]] || famprep_args+=(--chromosomes "${1// /,}")
  famprep_args+=(${famprep_extra[@]+"${famprep_extra[@]}"} ${famprep_options[@]+"${famprep_options[@]}"})
  mkdir -p "$logs_dir"
  local log="$logs_dir/famprep$pass_suffix.log" status=0
  begin_step famprep "$log"
  say "famprep${pass_suffix:+ (${pass_suffix#_})}: $vcf -> $PWD (log $log)"
  written=$("$famprep" "${famprep_args[@]}" 2>"$log") || status=$?
  if [[ $status -ne 0 ]]; then
    die_after_log "$log" "famprep failed with exit status $status"
  fi
  [[ -n ${written// /} ]] || die_after_log "$log" "famprep reported no chromosome written"
  show_warnings "$log"
}

# The parameter file, the file list and the per-chromosome inputs, checked
# before any program runs.
check_inputs() {
  begin_step inputs
  if [[ -z $parafile ]]; then
    parafile=parameters.txt
    if [[ ! -e $parafile ]]; then
      parafile="$(dirname "$(readlink -f "$trelvo")")/../share/famcnv/illumina_parameters.txt"
      [[ -s $parafile ]] || die "no parameter file: give --parafile FILE (neither parameters.txt in $PWD nor the shipped $parafile exists)"
      parafile=$(readlink -f "$parafile")
      say "parameters: the shipped Illumina parameters $parafile"
    fi
  fi
  local f
  for f in "$filelist" "$family" "$parafile"; do
    [[ -s $f ]] || die "input $f is missing or empty in $PWD"
  done
  if [[ $trelvo_args != *-platform* && $trelvo_args != *-pfb* && ! -s configfile/Illumina.550k.pfb ]]; then
    die "marker map configfile/Illumina.550k.pfb is missing in $PWD (trelvo's default platform)"
  fi

  # The file list must name readable intensity files; velmora and trelvo would
  # otherwise go on with a member missing (with --allow-absent a file that
  # does not exist is left to trelvo). Its lines are read as velmora and
  # trelvo read them: two words, the intensity file and the sample ID (a CR,
  # VT or FF counts as a blank); blank lines are no records, and the last line
  # counts also without a line break after it.
  members=0
  local line_no=0 line words count path id
  while IFS= read -r line || [[ -n $line ]]; do
    line_no=$((line_no + 1))
    read -r -a words <<< "${line//[$'\r\v\f']/ }"
    [[ ${#words[@]} -eq 0 ]] && continue
    if [[ ${#words[@]} -ne 2 ]]; then
      [[ ${#words[@]} -eq 1 ]] && count="one word" || count="more than two words"
      die "file list $filelist, line $line_no: $count; each line holds exactly two: the path of the member's intensity file and its sample ID"
    fi
    path=${words[0]} id=${words[1]}
    if [[ $allow_absent -eq 1 && ! -e $path && ! -L $path ]]; then
      say "note: $filelist: no intensity file $path for $id; trelvo imputes its copy numbers"
    else
      [[ -r $path ]] || die "$filelist: intensity file $path of $id cannot be read"
    fi
    members=$((members + 1))
  done < "$filelist"
  [[ $members -ge 3 ]] || die "$filelist names $members members; a family needs father, mother and at least one child"
  say "$members family members in $filelist"

  if [[ -z $chromosomes ]]; then
    local found=()
    for f in chr*.map; do
      [[ $f =~ ^chr([0-9]+)\.map$ ]] && found+=("${BASH_REMATCH[1]}")
    done
    if [[ ${#found[@]} -gt 0 ]]; then
      chromosomes=$(printf '%s\n' "${found[@]}" | sort -n | tr '\n' ' ')
    fi
    [[ -n ${chromosomes// /} ]] || die "no chrC.map files in $PWD (use --chromosomes)"
  fi
  local c ext
  for c in $chromosomes; do
    [[ $c =~ ^[0-9]+$ && $c -ge 1 && $c -le 22 ]] || die "chromosome '$c' is not one of 1..22"
    for ext in map ped match; do
      [[ -s chr$c.$ext ]] || die "input chr$c.$ext is missing or empty in $PWD"
    done
  done

  mkdir -p "$logs_dir"
  expected_fields=$((3 + 2 * members))
}

# --- Calibration (--calibrate): famcalib chooses the change penalty ---------
# famcalib measures this family, simulates families like it in calibration/
# and prints, as its last line, "recommended -lam X"; trelvo then runs with
# that penalty. Its tables go to logs/famcalib.txt, its progress to
# logs/famcalib.log.
step_calibrate() {
  [[ $calibrate -eq 1 ]] || return 0
  begin_step famcalib "$logs_dir/famcalib.log"
  local calibration_map=configfile/Illumina.550k.pfb
  # trelvo's model options go to the simulated families' trelvo runs too.
  local model_options="" i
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
  local famcalib_words
  read -r -a famcalib_words <<< "$calibrate_args"
  [[ -z $model_options ]] || famcalib_words=(--trelvo-args "${model_options# }" ${famcalib_words[@]+"${famcalib_words[@]}"})
  say "famcalib: calibrating the change penalty in calibration/ (log $logs_dir/famcalib.log)"
  local status=0
  "$famcalib" --workdir calibration --filelist "$filelist" --pfb "$calibration_map" \
    --parafile "$parafile" ${famcalib_words[@]+"${famcalib_words[@]}"} \
    >"$logs_dir/famcalib.txt" 2>"$logs_dir/famcalib.log" || status=$?
  if [[ $status -ne 0 ]]; then
    die_after_log "$logs_dir/famcalib.log" "famcalib failed with exit status $status"
  fi
  local recommended
  recommended=$(tail -n 1 "$logs_dir/famcalib.txt")
  if [[ ! $recommended =~ ^recommended\ -lam\ ([0-9]+(\.[0-9]+)?)$ ]]; then
    die_after_log "$logs_dir/famcalib.log" "famcalib gave no recommendation (last line of $logs_dir/famcalib.txt: '$recommended')"
  fi
  local lam=${BASH_REMATCH[1]}
  trelvo_words+=(-lam "$lam")
  trelvo_args="$trelvo_args -lam $lam"
  say "famcalib: recommended -lam $lam (tables in $logs_dir/famcalib.txt, plot calibration/calibration.png)"
}
# --- end of calibration ------------------------------------------------------

# Step 1: velmora per chromosome, --jobs of them at a time. Each chromosome
# is checked in order when its run has ended, so messages and the failure
# reported are those of a run one at a time.
velmora_start() { # C
  local c=$1 part="share_chr$1.txt" log="$logs_dir/velmora_chr$1$pass_suffix.log"
  rm -f "$part"
  say "velmora${pass_suffix:+ (${pass_suffix#_})}: chromosome $c -> $part (log $log)"
  "$velmora" ${velmora_options[@]+"${velmora_options[@]}"} "chr$c.map" "chr$c.ped" "chr$c.match" "$family" "$filelist" "$part" >"$log" 2>&1 &
  background+=("$!")
}
velmora_finish() { # C: waits for the oldest run, which is chromosome C's
  local c=$1 part="share_chr$1.txt" log="$logs_dir/velmora_chr$1$pass_suffix.log" status=0 bad
  local pid=${background[0]}
  begin_step "velmora_chr$c" "$log"
  wait "$pid" || status=$?
  background=("${background[@]:1}")
  [[ $status -eq 0 ]] || die_after_log "$log" "velmora failed on chromosome $c with exit status $status"
  if [[ ! -s $part ]]; then
    die_after_log "$log" "velmora wrote no share list for chromosome $c ($part is missing or empty)"
  fi
  # One label pair per file-list member on every line, or trelvo would read
  # the members out of step.
  bad=$(awk -v want="$expected_fields" 'NF != want { print NR ": " NF " fields"; exit }' "$part")
  if [[ -n $bad ]]; then
    die_after_log "$log" "$part line $bad, expected $expected_fields (chromosome, two SNPs, a label pair for each of $members members); some member's haplotypes were not inferred"
  fi
  show_warnings "$log"
  say "velmora: chromosome $c done, $(wc -l < "$part") share segments"
  share_parts+=("$part")
}
step_velmora() { # [CHROMOSOMES], all of them by default
  share_parts=()
  local c waiting=()
  for c in ${1-$chromosomes}; do
    velmora_start "$c"
    waiting+=("$c")
    if [[ ${#waiting[@]} -ge $jobs ]]; then
      velmora_finish "${waiting[0]}"
      waiting=("${waiting[@]:1}")
    fi
  done
  for c in ${waiting[@]+"${waiting[@]}"}; do velmora_finish "$c"; done
}

# Step 2: one share list for the whole genome.
step_join_shares() {
  begin_step share
  cat "${share_parts[@]}" > "$share"
  [[ -s $share ]] || die "joined share list $share is empty"
  share_rows=$(wc -l < "$share")
  say "joined ${#share_parts[@]} share lists into $share ($share_rows segments)"
}

# The exports and pictures of earlier calls would pass for these calls':
# they go with the calls, and only what this run writes comes back.
remove_stale_exports() {
  local old_stem=${outfile%.txt} f
  rm -f "$old_stem.vcf.gz" "$old_stem.vcf.gz.tbi" "$old_stem.bed" "$old_stem.rawcnv"
  for f in "$plots_dir"/overview.png "$plots_dir"/call*.png; do
    if [[ ${f##*/} =~ ^(overview|call[0-9]+_chr[0-9]+_[0-9]+-[0-9]+)\.png$ && -f $f ]]; then
      rm -f -- "$f"
    fi
  done
}

# Step 3: trelvo, which starts the orvane beside it to index the share list.
step_trelvo() {
  rm -f "$share.SHTemp" "$outfile"
  local log="$logs_dir/trelvo$pass_suffix.log"
  begin_step trelvo "$log"
  local args=(-share "$share" -filelist "$filelist" -parafile "$parafile" -outfile "$outfile"
              ${trelvo_words[@]+"${trelvo_words[@]}"})
  say "trelvo${pass_suffix:+ (${pass_suffix#_})} ${args[*]} (log $log)"
  run_logged "$log" "trelvo failed" "$trelvo" "${args[@]}"
  if [[ ! -s $share.SHTemp ]]; then
    die_after_log "$log" "orvane left no share index file $share.SHTemp"
  fi
  local index_rows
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
  say "trelvo${pass_suffix:+ (${pass_suffix#_})}: $(wc -l < "$outfile") CNV segments in $outfile"
}

# Step 3b: the second sharing pass around the family's own losses. The
# first pass's calls in which some member loses a copy (copy number 1 or 0)
# become stretches whose genotypes famprep's finder and velmora leave out: a
# lost copy shows as the other allele twice, none as a missing genotype, and
# both mislead the genotype tests. Gains stay in: an array calls a
# duplicated genotype as the two haplotypes show it, and leaving them out
# only lost information (measured). Only the chromosomes with such a stretch
# are inferred again, and only those whose share list changed are called
# again: trelvo calls each chromosome on its own (the samples' normalisation
# and quality are genome-wide and do not depend on the share list).
# The first pass's calls and their checks file are moved aside while the
# second pass runs, so that a run stopped or killed in it leaves no calls
# file that passes for the final one; keep_first_calls puts them back when
# the second pass changes nothing.
keep_first_calls() { # PASS1_CALLS
  if [[ -e $1.checks.tsv ]]; then
    cp "$1.checks.tsv" "$outfile.checks.tsv.tmp"
    mv "$outfile.checks.tsv.tmp" "$outfile.checks.tsv"
  fi
  cp "$1" "$outfile.tmp"
  mv "$outfile.tmp" "$outfile"
}
# The first pass's losses as a BED of stretches to leave out of the sharing.
write_exclude_bed() { # PASS1_CALLS BED
  # Tab-separated calls lines of 17 + 2n fields: the copy numbers of the 2 + n
  # members stand before the score.
  # Losses of one chromosome at most exclude_join markers apart are left out as
  # one stretch: a loss the first pass called in pieces leaves no gap whose
  # genotypes would still read as crossovers. Lines come in marker order.
  awk -F'\t' -v OFS='\t' -v join="$exclude_join" '$1 !~ /^#/ && NF >= 19 {
      n = (NF - 17) / 2; loss = 0
      for (k = 15 + n; k <= 16 + 2 * n; k++) if ($k + 0 < 2) loss = 1
      if (!loss) next
      if (open && $1 == chr && $2 - last - 1 <= join) { end = $6; if ($3 > last) last = $3; next }
      if (open) print chr, start - 1, end
      open = 1; chr = $1; start = $5; end = $6; last = $3
    }
    END { if (open) print chr, start - 1, end }' "$1" > "$2"
}

# The sharing of chromosomes REDO inferred again with the stretches of BED
# left out; sets `changed` to those whose share list changed.
reinfer_sharing() { # BED REDO
  local c
  pass_suffix=_pass2
  if [[ -n $vcf ]]; then
    famprep_options=(--exclude "$1" --exclude-flank "$exclude_flank")
    run_famprep "$2"
  fi
  for c in $2; do mv "share_chr$c.txt" "share_chr$c.pass1.tmp"; done
  velmora_options=(-exclude "$1" -flank "$exclude_flank")
  step_velmora "$2"
  changed=""
  for c in $2; do
    cmp -s "share_chr$c.txt" "share_chr$c.pass1.tmp" || changed+="$c "
    rm -f "share_chr$c.pass1.tmp"
  done
  changed=${changed% }
  share_parts=()
  for c in $chromosomes; do share_parts+=("share_chr$c.txt"); done
  step_join_shares
}

# FILE holds the lines of the chromosomes of changed from NEW, of the others
# from OLD; a checks file is merged the same way, below its title line.
merge_pass_calls() { # OLD NEW FILE
  local c from
  for c in $chromosomes; do
    [[ " $changed " == *" $c "* ]] && from=$2 || from=$1
    awk -F'\t' -v c="$c" '$1 == c' "$from"
  done > "$3.tmp"
  if [[ -e $1.checks.tsv && -e $2.checks.tsv ]]; then
    {
      head -n 1 "$1.checks.tsv"
      for c in $chromosomes; do
        [[ " $changed " == *" $c "* ]] && from=$2 || from=$1
        awk -F'\t' -v c="$c" 'FNR > 1 && $1 == c' "$from.checks.tsv"
      done
    } > "$3.checks.tsv.tmp"
    mv "$3.checks.tsv.tmp" "$3.checks.tsv"
  fi
}

# trelvo again on the chromosomes of changed, its calls merged with the
# first pass's into outfile, and the share index of the final share list.
recall_changed() { # PASS1_CALLS BED
  local c full_share=$share full_outfile=$outfile full_rows=$share_rows
  share=share_pass2.txt outfile=cnv_calls_pass2.tmp
  for c in $changed; do cat "share_chr$c.txt"; done > "$share"
  share_rows=$(wc -l < "$share")
  # A crossover inside a left-out stretch lands at its edge; trelvo decodes
  # where inside the stretch it fits the family's signal best.
  local pass1_words=(${trelvo_words[@]+"${trelvo_words[@]}"})
  trelvo_words+=(-refine "$2")
  step_trelvo
  trelvo_words=(${pass1_words[@]+"${pass1_words[@]}"})
  merge_pass_calls "$1" "$outfile" "$full_outfile"
  rm -f "$outfile" "$outfile.members.tsv" "$outfile.checks.tsv" "$share" "$share.SHTemp"
  share=$full_share outfile=$full_outfile share_rows=$full_rows
  mv "$full_outfile.tmp" "$outfile"
  # The share index file of the final share list, as trelvo makes it.
  map_of_trelvo
  local orvane_args=(-map "$map" -sha "$share" -out "$share.SHTemp")
  [[ ${#allnames[@]} -eq 0 ]] || orvane_args+=(-allnames)
  run_logged "$logs_dir/orvane_pass2.log" "orvane failed" "$orvane" "${orvane_args[@]}"
}

step_second_pass() {
  local pass1_calls="${outfile%.txt}.pass1.txt" exclude_bed=sharing_exclude.bed
  rm -f "$pass1_calls" "$pass1_calls.checks.tsv" "$exclude_bed"
  [[ $two_pass -eq 1 ]] || return 0
  begin_step second_pass
  mv "$outfile" "$pass1_calls"
  [[ ! -e $outfile.checks.tsv ]] || mv "$outfile.checks.tsv" "$pass1_calls.checks.tsv"
  write_exclude_bed "$pass1_calls" "$exclude_bed"
  local c redo="" changed=""
  for c in $chromosomes; do
    awk -v c="$c" '$1 == c { found = 1; exit } END { exit !found }' "$exclude_bed" && redo+="$c "
  done
  redo=${redo% }
  if [[ -z $redo ]]; then
    say "second pass: no loss in the first pass, the sharing stays"
    keep_first_calls "$pass1_calls"
    return 0
  fi
  say "second pass: $(wc -l < "$exclude_bed") first-pass losses left out of the sharing on chromosomes $redo"
  reinfer_sharing "$exclude_bed" "$redo"
  if [[ -z $changed ]]; then
    say "second pass: the sharing stays the same; so do the calls"
    keep_first_calls "$pass1_calls"
  else
    say "second pass: the sharing changed on chromosomes $changed; calling them again"
    recall_changed "$pass1_calls" "$exclude_bed"
  fi
  pass_suffix=""
}

# The marker map trelvo used: named with -pfb, or one of three platforms;
# and famexport's and famplot's --allnames when trelvo has -allnames.
map_of_trelvo() {
  map=./configfile/Illumina.550k.pfb
  local map_named=0 i w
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
  allnames=()
  for w in ${trelvo_words[@]+"${trelvo_words[@]}"}; do [[ $w == -allnames ]] && allnames+=(--allnames); done
  return 0
}

# ---- Step 4: exports beside the calls, and the pictures (famexport, famplot).
step_export() {
  [[ $do_export -eq 1 ]] || return 0
  map_of_trelvo
  local stem=${outfile%.txt} log="$logs_dir/famexport.log" more
  begin_step famexport "$log"
  read -r -a more <<< "$export_args"
  local args=(--calls "$outfile" --filelist "$filelist" --pfb "$map" --vcf "$stem.vcf.gz"
              --bed "$stem.bed" --rawcnv "$stem.rawcnv" ${more[@]+"${more[@]}"}
              ${allnames[@]+"${allnames[@]}"})
  say "famexport ${args[*]} (log $log)"
  run_logged "$log" "famexport failed" "$famexport" "${args[@]}"
  say "exports: $PWD/$stem.vcf.gz, $stem.bed, $stem.rawcnv"
}
step_plots() {
  [[ $do_plots -eq 1 ]] || return 0
  map_of_trelvo
  local log="$logs_dir/famplot.log"
  begin_step famplot "$log"
  local args=(--workdir . --calls "$outfile" --filelist "$filelist" --pfb "$map" --share "$share"
              --family "$family" --out "$plots_dir" ${allnames[@]+"${allnames[@]}"})
  say "famplot ${args[*]} (log $log)"
  run_logged "$log" "famplot failed" "$famplot" "${args[@]}"
  say "pictures: $PWD/$plots_dir"
}
# ---- end of step 4.

main() {
  find_programs
  [[ -d $workdir ]] || die "working directory $workdir does not exist"
  cd "$workdir"
  say "working directory $PWD"
  step_famprep
  check_inputs
  step_calibrate
  step_velmora
  step_join_shares
  remove_stale_exports
  step_trelvo
  step_second_pass
  say "done: $(wc -l < "$outfile") CNV segments in $PWD/$outfile"
  step_export
  step_plots
  begin_step "done"
  echo "$PWD/$outfile"
}

main
