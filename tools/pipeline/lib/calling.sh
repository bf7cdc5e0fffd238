# calling.sh: trelvo (step 3), the exports and the pictures (step 4).
# Sourced by famcnv_pipeline.sh, whose settings and messages it uses.

# The exports and pictures of earlier calls would pass for these calls':
# they go with the calls, and only what this run writes comes back.
remove_stale_exports() {
  local old_stem=${outfile%.txt} f
  rm -f "$old_stem.vcf.gz" "$old_stem.vcf.gz.tbi" "$old_stem.bed" "$old_stem.rawcnv"
  for f in "$plots_dir"/overview.png "$plots_dir"/call*.png; do
    if [[ ${f##*/} =~ ^(overview|call[0-9]+_chr([0-9]+|X)_[0-9]+-[0-9]+)\.png$ && -f $f ]]; then
      rm -f -- "$f"
    fi
  done
}

# trelvo's words for X (x_words), only when the share list has rows on X
# (chromosome 23, X or chrX), so that calls without X run as before: the
# sexes of --fam, the regions of --par, -acceptsex of --accept-sex.
x_words_of_share() {
  x_words=()
  awk 'toupper($1) ~ /^(CHR)?(23|X)$/ { found = 1; exit } END { exit !found }' "$share" || return 0
  [[ -z $fam ]] || x_words+=(-sex "$fam")
  [[ -z $par ]] || x_words+=(-par "$par")
  [[ $accept_sex -eq 0 ]] || x_words+=(-acceptsex)
  return 0
}
# The exports' and pictures' words for X: --fam's sexes (unless trelvo may
# have called on the sexes the signal showed: then the calls' own) and --par.
x_options() {
  x_opts=()
  [[ -z $fam || $accept_sex -eq 1 ]] || x_opts+=(--sex "$fam")
  [[ -z $par ]] || x_opts+=(--par "$par")
  return 0
}

# Step 3: trelvo, which starts the orvane beside it to index the share list.
step_trelvo() {
  rm -f "$share.SHTemp" "$outfile"
  local log="$logs_dir/trelvo$pass_suffix.log"
  begin_step trelvo "$log"
  x_words_of_share
  local args=(-share "$share" -filelist "$filelist" -parafile "$parafile" -outfile "$outfile"
              ${trelvo_words[@]+"${trelvo_words[@]}"} ${x_words[@]+"${x_words[@]}"})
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
  x_options
  local args=(--calls "$outfile" --filelist "$filelist" --pfb "$map" --vcf "$stem.vcf.gz"
              --bed "$stem.bed" --rawcnv "$stem.rawcnv" ${more[@]+"${more[@]}"}
              ${allnames[@]+"${allnames[@]}"} ${x_opts[@]+"${x_opts[@]}"})
  say "famexport ${args[*]} (log $log)"
  run_logged "$log" "famexport failed" "$famexport" "${args[@]}"
  say "exports: $PWD/$stem.vcf.gz, $stem.bed, $stem.rawcnv"
}
step_plots() {
  [[ $do_plots -eq 1 ]] || return 0
  map_of_trelvo
  local log="$logs_dir/famplot.log"
  begin_step famplot "$log"
  x_options
  local args=(--workdir . --calls "$outfile" --filelist "$filelist" --pfb "$map" --share "$share"
              --family "$family" --out "$plots_dir" ${allnames[@]+"${allnames[@]}"}
              ${x_opts[@]+"${x_opts[@]}"})
  say "famplot ${args[*]} (log $log)"
  run_logged "$log" "famplot failed" "$famplot" "${args[@]}"
  say "pictures: $PWD/$plots_dir"
}
# ---- end of step 4.
