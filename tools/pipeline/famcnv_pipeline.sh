#!/usr/bin/env bash
# famcnv_pipeline.sh: family CNV calling in one working directory.
#
#   1. velmora (six-argument form) for every chromosome:
#        velmora chrC.map chrC.ped chrC.match FAMILY FILELIST share_chrC.txt
#   2. the per-chromosome share lists joined into one share list;
#   3. trelvo -share SHARE -filelist FILELIST -parafile PARAFILE -outfile OUT,
#      which runs the orvane beside it itself.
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
  --parafile FILE     parameter file (default: parameters.txt)
  --share FILE        joined share list to write (default: share.txt)
  --outfile FILE      CNV calls to write (default: cnv_calls.txt)
  --trelvo-args ARGS  further trelvo options, e.g. "-lam 8 -PI 0.001"
  -h, --help          this text

Files read per chromosome C: chrC.map, chrC.ped, chrC.match; trelvo also reads
./configfile/Illumina.550k.pfb (the default platform) and the intensity files
named in the file list. Paths are taken relative to the working directory.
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

bin_dir=$script_dir
velmora="" orvane="" trelvo=""
workdir=.
chromosomes=""
filelist=filelist.txt
family=family.txt
parafile=parameters.txt
share=share.txt
outfile=cnv_calls.txt
trelvo_args=""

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

[[ -d $workdir ]] || die "working directory $workdir does not exist"
cd "$workdir"
say "working directory $PWD"

for f in "$filelist" "$family" "$parafile"; do
  [[ -s $f ]] || die "input $f is missing or empty in $PWD"
done
if [[ $trelvo_args != *-platform* && ! -s configfile/Illumina.550k.pfb ]]; then
  die "marker map configfile/Illumina.550k.pfb is missing in $PWD (trelvo's default platform)"
fi

# The file list must name readable intensity files; velmora and trelvo would
# otherwise go on with a member missing.
members=0
# The last record counts also without a line break after it.
while read -r path id rest || [[ -n ${path:-} ]]; do
  [[ -z ${path:-} ]] && continue
  [[ -n ${id:-} ]] || die "$filelist: record '$path' has no sample ID"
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

# Step 1: velmora per chromosome.
share_parts=()
for c in $chromosomes; do
  part="share_chr$c.txt"
  log="logs/velmora_chr$c.log"
  rm -f "$part"
  say "velmora: chromosome $c -> $part (log $log)"
  status=0
  "$velmora" "chr$c.map" "chr$c.ped" "chr$c.match" "$family" "$filelist" "$part" >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    die_after_log "$log" "velmora failed on chromosome $c with exit status $status"
  fi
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
log="logs/trelvo.log"
# shellcheck disable=SC2086 # the extra options are meant to split into words
set -- -share "$share" -filelist "$filelist" -parafile "$parafile" -outfile "$outfile" $trelvo_args
say "trelvo $* (log $log)"
status=0
"$trelvo" "$@" >"$log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
  die_after_log "$log" "trelvo failed with exit status $status"
fi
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
echo "$PWD/$outfile"
