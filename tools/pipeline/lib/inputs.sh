# inputs.sh: the programs found, famprep (step 0), the inputs checked, the calibration.
# Sourced by famcnv_pipeline.sh, whose settings and messages it uses.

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
  if [[ -z $vcf && $signal_genotypes -eq 0 ]]; then
    if [[ -n $fam || -n $fam_id || -n $ibd || -n $match ]]; then
      die "--fam, --fam-id, --ibd and --match go with --vcf"
    fi
    [[ $signal_vcf -eq 0 ]] || die "--signal-vcf goes with --vcf (the VCF that holds the LRR and BAF)"
    return 0
  fi
  if [[ $signal_genotypes -eq 1 ]]; then
    [[ -z $vcf ]] || die "--vcf and --signal-genotypes name two sources of genotypes; give one"
    [[ $signal_vcf -eq 0 ]] || die "--signal-vcf goes with --vcf (the VCF that holds the LRR and BAF)"
    [[ -n $fam ]] || die "--signal-genotypes needs --fam (the family's .fam file)"
    [[ -e $filelist ]] || die "file list $filelist not found in $PWD (it names the signal files that --signal-genotypes reads)"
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
  if [[ $signal_vcf -eq 1 ]]; then
    write_signal_file_list
  elif [[ ! -e $filelist ]]; then
    say "note: no file list $filelist in $PWD; --signal-vcf writes one naming $vcf when it holds the members' LRR and BAF"
  fi
}
# With --signal-vcf: the file list names the VCF for every member of
# famprep's family.txt, in its order, with the member's ID.
write_signal_file_list() {
  begin_step inputs
  [[ $vcf != - ]] || die "--signal-vcf: trelvo reads the signal from a file, not from the standard input"
  [[ $vcf != *[[:space:]]* ]] || die "--signal-vcf: the VCF's path '$vcf' holds a blank, which a file list line cannot hold"
  local text="" fid iid rest
  while read -r fid iid rest || [[ -n $fid ]]; do
    [[ -n $iid ]] && text+="$vcf $iid"$'\n'
  done < "$family"
  if [[ -e $filelist && $(cat "$filelist") != "${text%$'\n'}" ]]; then
    die "--signal-vcf: file list $filelist exists in $PWD and names other files; remove it or name another with --filelist"
  fi
  printf '%s' "$text" > "$filelist.tmp" && mv "$filelist.tmp" "$filelist"
  say "file list $filelist: $vcf for every member of $family (--signal-vcf)"
}
# run_famprep CHROMOSOMES: famprep into the working directory, with the
# pass's further options and log name; sets written to the chromosomes written.
run_famprep() {
  local famprep_args=(--vcf "$vcf" --fam "$fam" --out .) source=$vcf
  if [[ $signal_genotypes -eq 1 ]]; then
    famprep_args=(--signal-genotypes "$filelist" --fam "$fam" --out .) source="the signal files of $filelist"
    local map=${pfb:-configfile/Illumina.550k.pfb}
    [[ ! -e $map ]] || famprep_args+=(--pfb "$map")
  fi
  [[ -z $fam_id ]] || famprep_args+=(--family "$fam_id")
  [[ -z $ibd ]] || famprep_args+=(--ibd "$ibd")
  [[ -z $match ]] || famprep_args+=(--match "$match")
  # famprep writes every chromosome the genotypes hold (1 to 22 and X)
  # unless --chromosomes says.
  [[ -z ${1// /} ]] || famprep_args+=(--chromosomes "${1// /,}")
  [[ -z $par ]] || famprep_args+=(--par "$par")
  # Each member's genotypes against the BAF of its signal file: a file
  # swapped in the file list stops the run here.
  [[ ! -s $filelist ]] || famprep_args+=(--signal "$filelist")
  famprep_args+=(${famprep_extra[@]+"${famprep_extra[@]}"} ${famprep_options[@]+"${famprep_options[@]}"})
  mkdir -p "$logs_dir"
  local log="$logs_dir/famprep$pass_suffix.log" status=0
  begin_step famprep "$log"
  say "famprep${pass_suffix:+ (${pass_suffix#_})}: $source -> $PWD (log $log)"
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
  local named=$chromosomes
  chromosomes=""
  for c in $named; do
    case $c in X | x | chrX | chrx) c=23 ;; esac
    [[ $c =~ ^[0-9]+$ && $c -ge 1 && $c -le 23 ]] || die "chromosome '$c' is not one of 1..22 or X"
    for ext in map ped match; do
      # A trio's X may have no stretch shared between two members' haplotypes
      # that the finder reports: an empty MATCH file there is velmora's to judge.
      [[ -s chr$c.$ext || ($c -eq 23 && $ext == match && -e chr$c.$ext) ]] ||
        die "input chr$c.$ext is missing or empty in $PWD"
    done
    chromosomes+="$c "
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
  local model_options="" i gc_words=()
  for ((i = 0; i < ${#trelvo_words[@]}; i++)); do
    case "${trelvo_words[i]}" in
      -lam*) die "--calibrate chooses -lam itself; leave -lam out of --trelvo-args" ;;
      -PI) model_options+=" -PI ${trelvo_words[i + 1]:-}" ;;
      -bafMax|-allstate) model_options+=" ${trelvo_words[i]}" ;;
      -gcmodel) gc_words=(--gcmodel "${trelvo_words[i + 1]:-}") ;;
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
  # The GC model: the family measured with it, the simulated ones given waves like its own.
  famcalib_words=(${gc_words[@]+"${gc_words[@]}"} ${famcalib_words[@]+"${famcalib_words[@]}"})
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
