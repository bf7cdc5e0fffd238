#!/usr/bin/env bash
# famcnv_pipeline.sh: family CNV calling in one working directory.
#
#   0. with --vcf: famprep turns a phased VCF and a .fam file (and, if given,
#      an IBD tool's segments) into chrC.map, chrC.ped, chrC.match and
#      family.txt in the working directory (with --signal-vcf, the VCF
#      holding every member's LRR and BAF too, the file list naming it); with
#      --signal-genotypes it takes the genotypes from the GType (or allele)
#      columns of the file list's signal files instead;
#   1. velmora (six-argument form) for every chromosome:
#        velmora chrC.map chrC.ped chrC.match FAMILY FILELIST share_chrC.txt
#   2. the per-chromosome share lists joined into one share list;
#   3. trelvo -share SHARE -filelist FILELIST -parafile PARAFILE -outfile OUT
#      -relabel (unless --no-relabel), which runs the orvane beside it itself;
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
# step_join_shares, step_trelvo, step_second_pass, step_export, step_plots), in
# lib/ by concern (messages, inputs, sharing, calling); main() at the end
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
  --no-relabel        call without trelvo's -relabel (by default the share-row
                      labels are tried again around each pass's calls: a
                      crossover the sharing drew a few markers off a CNV moves
                      to where the family's signal puts it)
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

chromosome X (when the share list has rows on X, chromosome 23):
  --par REGIONS       X's pseudo-autosomal regions, where males have two copies
                      (trelvo -par, famexport and famplot --par): GRCh37 (hg19),
                      GRCh38 (hg38), none, or a BED file (default: the
                      programs' own, GRCh37)
  --accept-sex        where a member's declared sex is unknown or its X signal
                      says otherwise, call on the sex the signal shows (trelvo
                      -acceptsex); the exports and pictures then take the sexes
                      from the calls instead of --fam
  The --fam file gives the members' sexes: trelvo -sex on X, and the exports'
  and pictures' --sex.

from a phased VCF (famprep runs first and writes the per-chromosome files and
family.txt into the working directory; --family must then stay family.txt; it
checks each member's genotypes against its signal file's BAF, and a child's
Mendelian errors, and stops at a swapped file or sample unless --famprep-args
holds --accept-identity):
  --vcf FILE          phased genotypes of the family (VCF, VCF.gz or BCF)
  --signal-genotypes  no VCF: the genotypes are the GType columns (or Allele1/
                      Allele2 - AB, Top or Forward) of the file list's signal
                      files, array exports or final reports; famprep phases them
                      by transmission (needs --fam; markers of files without Chr
                      and Position columns are placed by --pfb, or by the
                      default platform map)
  --fam FILE          PLINK .fam file of the family (or of a cohort, with --fam-id)
  --fam-id ID         the family to take from a .fam file of several families
  --ibd FILE          hap-IBD / Refined IBD segments (.ibd[.gz]) instead of the
                      built-in segment finder
  --match FILE        GERMLINE MATCH file instead of the built-in segment finder
  --famprep PATH      famprep program (default: DIR/famprep)
  --famprep-args ARGS further famprep options, e.g. "--min-markers 150"
  --signal-vcf        the VCF also holds every member's signal, in the FORMAT
                      fields LRR and BAF (as array-to-VCF converters write it):
                      the file list (--filelist) is written after famprep, one
                      line per member of family.txt naming the VCF and the
                      member's ID; an existing file list of other lines is an
                      error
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


# The steps, beside this script in the source tree (lib/) or, built and
# installed, in libexec/famcnv/pipeline/ beside bin/; found from the script
# itself when it is reached through a link.
real_dir=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")" && pwd)
pipeline_lib=$real_dir/lib
[[ -d $pipeline_lib ]] || pipeline_lib=$real_dir/../libexec/famcnv/pipeline
for part in messages inputs sharing calling; do
  if [[ ! -r $pipeline_lib/$part.sh ]]; then
    echo "$prog: error: $pipeline_lib/$part.sh is missing (the pipeline's steps are installed with it)" >&2
    exit 1
  fi
  # shellcheck source=/dev/null
  source "$pipeline_lib/$part.sh"
done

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
two_pass=1 exclude_flank=10 exclude_join=100 relabel=1
# The second pass's log names and further words for famprep and velmora.
pass_suffix="" famprep_options=() velmora_options=()
famexport="" famexport_named=0 export_args="" do_export=1
famplot="" do_plots=0 plots_dir=plots
signal_genotypes=0 vcf="" fam="" fam_id="" ibd="" match="" famprep="" famprep_args="" pfb="" gcmodel=""
signal_vcf=0
calibrate=0
calibrate_args=""
par="" accept_sex=0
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
    --no-relabel) relabel=0; shift ;;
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
    --signal-genotypes) signal_genotypes=1; shift ;;
    --fam) need_value "$@"; fam=$2; shift 2 ;;
    --fam-id) need_value "$@"; fam_id=$2; shift 2 ;;
    --ibd) need_value "$@"; ibd=$2; shift 2 ;;
    --match) need_value "$@"; match=$2; shift 2 ;;
    --famprep) need_value "$@"; famprep=$2; shift 2 ;;
    --famprep-args) need_value "$@"; famprep_args=$2; shift 2 ;;
    --signal-vcf) signal_vcf=1; shift ;;
    --pfb) need_value "$@"; pfb=$2; shift 2 ;;
    --gcmodel) need_value "$@"; gcmodel=$2; shift 2 ;;
    --calibrate) calibrate=1; shift ;;
    --calibrate-args) need_value "$@"; calibrate_args=$2; shift 2 ;;
    --famcalib) need_value "$@"; famcalib=$2; shift 2 ;;
    --par) need_value "$@"; par=$2; shift 2 ;;
    --accept-sex) accept_sex=1; shift ;;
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
# X asked for by name must be called; X that the genotypes merely hold is
# left out, with a warning, where velmora cannot label its sharing (a few
# markers, a trio with no stretch found), so the autosomes are still called.
x_asked=0
for w in $chromosomes; do case $w in X | x | chrX | chrx | 23) x_asked=1 ;; esac; done
# A --par naming a BED file (a name with / or .) is a path; a build is not.
[[ $par != */* && $par != *.* ]] || par=$(from_caller "$par")
[[ -z $gcmodel ]] || trelvo_words=(-gcmodel "$gcmodel" ${trelvo_words[@]+"${trelvo_words[@]}"})
if [[ -n $pfb ]]; then
  for w in ${trelvo_words[@]+"${trelvo_words[@]}"}; do
    [[ $w != -pfb ]] || die "--pfb and -pfb among trelvo's words name the marker map twice; give one"
  done
  trelvo_words=(-pfb "$pfb" ${trelvo_words[@]+"${trelvo_words[@]}"})
fi
# trelvo tries the share-row labels again around its calls unless told not
# to (-relabel given among the words counts once).
if [[ $relabel -eq 1 ]]; then
  for w in ${trelvo_words[@]+"${trelvo_words[@]}"}; do [[ $w != -relabel ]] || relabel=0; done
  [[ $relabel -eq 0 ]] || trelvo_words+=(-relabel)
fi
trelvo_args=${trelvo_words[*]+"${trelvo_words[*]}"}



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
