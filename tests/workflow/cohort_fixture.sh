# cohort_fixture.sh: pieces the workflow's process tests share; sourced.

# write_sheets ROOT FAMILY...: samples.tsv and families.tsv for the families
# famsim wrote into sim/FAMILY (the folder form of the genotypes). Signal and
# genotype paths start with ROOT ("" for paths relative to the folder).
write_sheets() {
  local root=$1 f path id role
  shift
  {
    printf 'family\tsample\trole\tsignal\n'
    for f in "$@"; do
      while read -r path id; do
        case $id in *_father) role=father ;; *_mother) role=mother ;; *) role=child ;; esac
        printf '%s\t%s\t%s\t%s\n' "$f" "$id" "$role" "${root}sim/$f/$path"
      done < "sim/$f/filelist.txt"
    done
  } > samples.tsv
  { printf 'family\tgenotypes\tibd\n'; for f in "$@"; do printf '%s\t%ssim/%s\t\n' "$f" "$root" "$f"; done; } > families.tsv
}

# stalling_programs BIN WORK TICKS: WORK/programs holds BIN's programs, with
# a velmora that, the first time it runs for a family named in WORK/stall/,
# says where it runs (SLURM job or "none", its own PID, its parent's: the
# pipeline) in stall/FAMILY.running and waits there until it is killed. It
# gives up after TICKS x 0.2 s, or when its parent is gone.
stalling_programs() {
  local bin=$1 work=$2 ticks=$3 p
  mkdir -p "$work/programs" "$work/stall"
  for p in "$bin"/*; do ln -s "$p" "$work/programs/$(basename "$p")"; done
  rm "$work/programs/velmora"
  cat > "$work/programs/velmora" <<SCRIPT
#!/usr/bin/env bash
family=\$(basename "\$(dirname "\$PWD")")
if mv "$work/stall/\$family" "$work/stall/\$family.claimed" 2>/dev/null; then
  echo "\${SLURM_JOB_ID:-none} \$\$ \$PPID" > "$work/stall/\$family.tmp"
  mv "$work/stall/\$family.tmp" "$work/stall/\$family.running"
  for ((i = 0; i < $ticks; i++)); do
    kill -0 \$PPID 2>/dev/null || exit 1
    sleep 0.2
  done
  exit 1
fi
exec "$bin/velmora" "\$@"
SCRIPT
  chmod +x "$work/programs/velmora"
}
