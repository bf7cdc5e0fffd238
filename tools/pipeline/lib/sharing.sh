# sharing.sh: velmora per chromosome (step 1), one share list (step 2) and the second
# sharing pass around the family's own losses (step 3b).
# Sourced by famcnv_pipeline.sh, whose settings and messages it uses.


# Step 1: velmora per chromosome, --jobs of them at a time. Each chromosome
# is checked in order when its run has ended, so messages and the failure
# reported are those of a run one at a time.
velmora_start() { # C
  local c=$1 part="share_chr$1.txt" log="$logs_dir/velmora_chr$1$pass_suffix.log"
  rm -f "$part"
  say "velmora${pass_suffix:+ (${pass_suffix#_})}: chromosome $c -> $part (log $log)"
  local x_words=()  # X's pseudo-autosomal regions, where the labels are inferred as on an autosome
  [[ $c -ne 23 || -z $par ]] || x_words=(-par "$par")
  "$velmora" ${velmora_options[@]+"${velmora_options[@]}"} ${x_words[@]+"${x_words[@]}"} "chr$c.map" "chr$c.ped" "chr$c.match" "$family" "$filelist" "$part" >"$log" 2>&1 &
  background+=("$!")
}
velmora_finish() { # C: waits for the oldest run, which is chromosome C's
  local c=$1 part="share_chr$1.txt" log="$logs_dir/velmora_chr$1$pass_suffix.log" status=0 bad
  local pid=${background[0]}
  begin_step "velmora_chr$c" "$log"
  wait "$pid" || status=$?
  background=("${background[@]:1}")
  if [[ $c -eq 23 && $x_asked -eq 0 && ($status -ne 0 || ! -s $part) ]]; then
    say "warning: velmora could not label the sharing on chromosome X (see $log); X is not called"
    rm -f "$part" "$part.members"
    chromosomes=$(echo " $chromosomes " | sed 's/ 23 / /; s/^ *//; s/ *$//')
    return 0
  fi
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
  # The member order velmora wrote beside each part goes with the joined
  # list (trelvo checks the file list against it); all parts share it.
  rm -f "$share.members"
  local part
  for part in "${share_parts[@]}"; do
    [[ -f $part.members ]] && cmp -s "$part.members" "${share_parts[0]}.members" || { part=""; break; }
  done
  [[ -z $part ]] || cp "${share_parts[0]}.members" "$share.members"
  share_rows=$(wc -l < "$share")
  say "joined ${#share_parts[@]} share lists into $share ($share_rows segments)"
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
  if [[ -n $vcf || $signal_genotypes -eq 1 ]]; then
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
