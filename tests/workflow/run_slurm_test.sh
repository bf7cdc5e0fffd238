#!/usr/bin/env bash
# run_slurm_test.sh: the cohort workflow through its SLURM profile on a
# one-node SLURM cluster of this machine.
#
# usage: tests/workflow/run_slurm_test.sh BIN_DIR SOURCE_DIR WORK_DIR
#
# Five simulated families are run once locally and then through
# workflow/profiles/slurm on the cluster of workflow/slurm/one_node_cluster.sh.
# In the first SLURM run three families stop mid-run in their first velmora
# step: one job is cancelled with scancel, one has its family script killed
# (SIGKILL, as the kernel kills a job over its memory), one has its velmora
# killed. Checks: several family jobs run at once; the three are `failed` in
# summary.tsv with nothing of their results written; the next run reruns
# those three alone; then every output equals the local run's byte for byte.
# Exits 77 (skipped) with the reason when SLURM cannot start here.
set -euo pipefail

[[ $# -eq 3 ]] || { sed -n '2,5s/^# \{0,1\}//p' "$0"; exit 2; }
SKIP=77
fail() { echo "run_slurm_test: FAIL: $*" >&2; exit 1; }
say() { echo "run_slurm_test: $*" >&2; }
# shellcheck source=tests/workflow/cohort_fixture.sh
source "$(dirname "${BASH_SOURCE[0]}")/cohort_fixture.sh"
skip() { echo "run_slurm_test: SKIPPED: $*" >&2; exit $SKIP; }

bin=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$3
snakefile="$src/workflow/Snakefile"
profile="$src/workflow/profiles/slurm"

if [[ ${FAMCNV_SLURM_TEST_INSIDE:-} != 1 ]]; then
  command -v snakemake >/dev/null || skip "snakemake is not installed (scripts/install-deps.sh installs it)"
  snakemake --help 2>/dev/null | grep -q -- '--slurm ' || skip "this Snakemake ($(snakemake --version)) has no --slurm executor (7.19 or later has)"
  command -v bcftools >/dev/null || skip "bcftools is not installed"
  rm -rf "$work"
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
  # Four CPUs at most: three families waiting side by side and one more
  # running leave the machine to the other tests.
  status=0
  FAMCNV_SLURM_TEST_INSIDE=1 "$src/workflow/slurm/one_node_cluster.sh" --cpus "${FAMCNV_SLURM_TEST_CPUS:-4}" \
    bash "$0" "$bin" "$src" "$work" || status=$?
  ((status != SKIP)) || skip "no SLURM cluster could be started on this machine (the reason is above)"
  exit "$status"
fi
cd "$work"
[[ -n ${SLURM_CONF:-} ]] || fail "SLURM_CONF is not set inside the cluster"

# -- the cohort ---------------------------------------------------------------

families=(FAMA FAMB FAMC FAMD FAME)
children=(2 1 2 1 3)
for i in "${!families[@]}"; do
  "$bin/famsim" --seed 11 --children "${children[i]}" --chromosomes 3 --markers 2000 --spacing 40000 \
    --family "${families[i]}" --out "sim/${families[i]}" 2>/dev/null
done
write_sheets "" "${families[@]}"

# The programs, with a velmora that stalls the first time it runs for a
# family named in stall/ (it gives up after 150 s, or when the pipeline is gone).
stalling_programs "$bin" "$work" 750

cat > config.yaml <<EOF
samples: samples.tsv
families: families.tsv
pfb: sim/FAMA/configfile/Illumina.550k.pfb
parameters: sim/FAMA/parameters.txt
chromosomes: [1, 2, 3]
threads: 1
bin: $work/programs
outdir: results
EOF
smk=(snakemake -s "$snakefile" --configfile config.yaml)

# -- the local run --------------------------------------------------------------
# Both runs write results/ in this folder, so that the paths the outputs name
# are the same; the local one is then moved to local/.

say "local run"
"${smk[@]}" --cores 2 > local.log 2>&1 || { tail -30 local.log >&2; fail "the local run ended with an error"; }
for f in "${families[@]}"; do
  [[ $(awk -F'\t' -v f="$f" '$1 == f { print $2 }' results/summary.tsv) == ok ]] || fail "local run: $f is not ok"
done
mv results local

# -- the first SLURM run: three families stopped mid-run -------------------------

victims=(FAMA FAMB FAMC)
for f in "${victims[@]}"; do touch "stall/$f"; done
cpus=$(sinfo -h -o %c | head -n 1)
[[ $cpus =~ ^[0-9]+$ ]] || fail "sinfo gives no CPU count: '$cpus'"
((cpus >= 2)) || skip "the node has $cpus CPU, and this test needs two jobs side by side"
# Family jobs take one CPU each, so min(cpus, 3) of the three can wait at once.
together=$((cpus < 3 ? cpus : 3))

say "first SLURM run ($cpus CPUs); stopping ${victims[*]} mid-run"
"${smk[@]}" --profile "$profile" > slurm1.log 2>&1 &
smk_pid=$!
# A failing check ends the run before the cluster goes down: its jobs are
# cancelled, and Snakemake, which SIGTERM asks to wait for them, has 20 s.
stop_run() {
  kill -0 "$smk_pid" 2>/dev/null || return 0
  scancel --partition famcnv 2>/dev/null
  kill -TERM "$smk_pid" 2>/dev/null
  for ((t = 0; t < 100; t++)); do
    kill -0 "$smk_pid" 2>/dev/null || return 0
    sleep 0.2
  done
  kill -KILL "$smk_pid" 2>/dev/null
}
trap stop_run EXIT

job_of() { cut -d' ' -f1 "stall/$1.running"; }
stop_family() { # FAMILY
  local job pid parent
  read -r job pid parent < "stall/$1.running"
  [[ $job =~ ^[0-9]+$ ]] || fail "$1's velmora does not run in a SLURM job (SLURM_JOB_ID '$job')"
  case $1 in
    FAMA) scancel "$job" ;;
    # As an out-of-memory kill does: the family script (run_family.py), the
    # pipeline it runs and its velmora all at once.
    FAMB) kill -KILL "$(ps -o ppid= -p "$parent" | tr -d ' ')" "$parent" "$pid" ;;
    FAMC) kill -KILL "$pid" ;;
  esac
  say "stopped $1 (SLURM job $job)"
}

running_at_once=0
stopped=()
for ((t = 0; t < 600 && ${#stopped[@]} < 3; t++)); do
  kill -0 "$smk_pid" 2>/dev/null || { tail -30 slurm1.log >&2; fail "the first SLURM run ended before its families were stopped"; }
  waiting=()
  for f in "${victims[@]}"; do
    [[ -e stall/$f.running && " ${stopped[*]} " != *" $f "* ]] && waiting+=("$f")
  done
  # The first time: wait until as many as can run at once are all waiting,
  # and see them in the queue as running jobs of their own.
  if ((running_at_once == 0 && ${#waiting[@]} == together)); then
    jobs_running=$(squeue -h -t R -o %i | sort -u)
    for f in "${waiting[@]}"; do
      grep -qx "$(job_of "$f")" <<< "$jobs_running" || fail "$f's job $(job_of "$f") is not running: $jobs_running"
    done
    running_at_once=$(wc -l <<< "$jobs_running")
    ((running_at_once >= 2)) || fail "only $running_at_once job running"
    say "$running_at_once SLURM jobs running at once, ${waiting[*]} among them"
  fi
  if ((running_at_once > 0)); then
    for f in "${waiting[@]}"; do
      stop_family "$f"
      stopped+=("$f")
    done
  fi
  sleep 0.2
done
((${#stopped[@]} == 3)) || { tail -30 slurm1.log >&2; fail "only ${stopped[*]:-none} reached velmora within 120 s"; }

status=0
for ((t = 0; t < 600; t++)); do
  kill -0 "$smk_pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$smk_pid" 2>/dev/null; then
  tail -30 slurm1.log >&2
  fail "the first SLURM run did not end within 120 s of the last stop"
fi
wait "$smk_pid" || status=$?
((status != 0)) || fail "the first SLURM run reported success with two family jobs lost"

# SLURM's word on the two lost jobs.
state_of() { scontrol show job "$1" | grep -o 'JobState=[A-Z_]*' | cut -d= -f2; }
[[ $(state_of "$(job_of FAMA)") == CANCELLED ]] || fail "FAMA's job is $(state_of "$(job_of FAMA)"), not CANCELLED"
[[ $(state_of "$(job_of FAMB)") == FAILED ]] || fail "FAMB's job is $(state_of "$(job_of FAMB)"), not FAILED"

# Reported failed: in summary.tsv and in the run's last words.
[[ -s results/summary.tsv ]] || { tail -30 slurm1.log >&2; fail "the first SLURM run wrote no summary.tsv"; }
for f in "${families[@]}"; do
  want=ok
  [[ " ${victims[*]} " == *" $f "* ]] && want=failed
  got=$(awk -F'\t' -v f="$f" '$1 == f { print $2 }' results/summary.tsv)
  [[ $got == "$want" ]] || fail "after the first SLURM run $f is '$got' in summary.tsv, not $want"
done
grep -q "cohort: 3 of 5 families failed" slurm1.log || { tail -20 slurm1.log >&2; fail "the run does not report the three failed families"; }
for f in FAMA FAMB; do
  grep -q "cohort:   $f (its job did not finish)" slurm1.log || fail "the run does not name $f's lost job"
done
grep -q "cohort:   FAMC (velmora_chr1: " slurm1.log || fail "the run does not name FAMC's killed velmora step"
[[ $(awk -F'\t' '$1 == "FAMC" { print $8 }' results/summary.tsv) == "$work/results/FAMC/logs/velmora_chr1.log" ]] ||
  fail "FAMC's log in summary.tsv is not its velmora_chr1 log"

# Nothing half-written: no result of a stopped family, no status file of a
# lost job, no temporary file left, no merged VCF from a partial cohort.
for f in "${victims[@]}"; do
  for name in calls.txt calls.txt.members.tsv calls.vcf.gz calls.vcf.gz.tbi calls.bed calls.rawcnv members.tsv; do
    [[ ! -e results/$f/$name ]] || fail "the stopped family $f has a $name"
  done
done
[[ ! -e results/FAMA/status.tsv && ! -e results/FAMB/status.tsv ]] || fail "a lost job left a status file"
[[ $(sed -n 2p results/FAMC/status.tsv | cut -f2,3) == $'failed\tvelmora_chr1' ]] || fail "FAMC's status: $(cat results/FAMC/status.tsv)"
leftovers=$(find results -name '*.tmp' -o -name '.cohort_vcf.*')
[[ -z $leftovers ]] || fail "temporary files left: $leftovers"
[[ ! -e results/cohort.vcf.gz ]] || fail "a cohort.vcf.gz was merged from a partial cohort"

# -- the second SLURM run: the three again, and the cohort -----------------------

say "second SLURM run"
rm -f stall/*
stamp=$(stat -c "%n %y" results/FAMD/status.tsv results/FAMD/calls.txt results/FAME/status.tsv)
"${smk[@]}" --profile "$profile" > slurm2.log 2>&1 || { tail -30 slurm2.log >&2; fail "the second SLURM run ended with an error"; }
[[ $(stat -c "%n %y" results/FAMD/status.tsv results/FAMD/calls.txt results/FAME/status.tsv) == "$stamp" ]] ||
  fail "the second run ran FAMD or FAME again"
submitted=$(grep -c 'has been submitted with SLURM jobid' slurm2.log || true)
families_run=$(grep -o 'family=FAM[A-Z]' slurm2.log | sort -u | tr '\n' ' ')
[[ $families_run == "family=FAMA family=FAMB family=FAMC " ]] || fail "the second run ran the families '$families_run'"
# Per family its calling and its pictures of de novo calls, then the cohort.
[[ $submitted -eq 7 ]] || fail "the second run submitted $submitted SLURM jobs, not the three families, their pictures and the cohort"

# -- every output as the local run's -------------------------------------------
# The logs hold times of day; everything else must be the same bytes.

[[ -s results/cohort.vcf.gz ]] || fail "the SLURM run wrote no cohort.vcf.gz"
outputs() { (cd "$1" && find . \( -type f -o -type l \) -not -path '*/logs/*' | sort); }
[[ $(outputs local) == "$(outputs results)" ]] ||
  fail "the SLURM run and the local run wrote different files: $(diff <(outputs local) <(outputs results) | grep '^[<>]' | head -5 | tr '\n' ' ')"
compared=0
while read -r name; do
  if [[ -L local/$name ]]; then
    [[ $(readlink "local/$name") == "$(readlink "results/$name")" ]] || fail "$name points elsewhere in the SLURM run"
  else
    cmp -s "local/$name" "results/$name" || fail "$name differs between the SLURM run and the local run"
  fi
  compared=$((compared + 1))
done < <(outputs local)
for name in summary.tsv cohort.calls.tsv cohort.vcf.gz FAMA/calls.txt FAMA/calls.vcf.gz FAME/calls.bed; do
  [[ -s results/$name ]] || fail "no $name"
done
say "$compared files identical to the local run's"
say "ok"
