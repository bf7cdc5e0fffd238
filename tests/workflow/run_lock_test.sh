#!/usr/bin/env bash
# run_lock_test.sh: one run at a time into an output folder, and plain reruns
# after a run killed with SIGKILL.
#
# usage: tests/workflow/run_lock_test.sh BIN_DIR SOURCE_DIR WORK_DIR [MOMENTS]
#
# Three simulated families, run from two working folders into one outdir.
# Checks: a second run into the folder while the first runs is refused,
# naming the folder and the first run, and changes nothing in it; after the
# whole first run (Snakemake and every job) is killed with SIGKILL mid-run,
# with one family's status file half written, a plain rerun ends well and
# every output but the logs is the same bytes as an uninterrupted run's; the
# same after kills at MOMENTS (default 6) moments spread over a run; a bad
# family ID, or an input inside a family's folder, stops the run before any
# job, naming the sheet line; a family folder's logs linked elsewhere fail
# the family and remove nothing there.
set -euo pipefail

[[ $# -eq 3 || $# -eq 4 ]] || { sed -n '2,4s/^# \{0,1\}//p' "$0"; exit 2; }
bin=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$3
moments=${4:-6}
snakefile="$src/workflow/Snakefile"

fail() { echo "run_lock_test: FAIL: $*" >&2; exit 1; }
say() { echo "run_lock_test: $*" >&2; }
# shellcheck source=tests/workflow/cohort_fixture.sh
source "$(dirname "${BASH_SOURCE[0]}")/cohort_fixture.sh"
command -v snakemake >/dev/null || fail "snakemake is not installed (scripts/install-deps.sh installs it)"
command -v setsid >/dev/null || fail "setsid (util-linux) is missing"

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
cd "$work"

families=(FAMA FAMB FAMC)
for f in "${families[@]}"; do
  "$bin/famsim" --seed 5 --children 1 --chromosomes 2 --markers 1500 --spacing 40000 \
    --family "$f" --out "sim/$f" 2>/dev/null
done
# Absolute paths, so that both working folders read the same sheets.
write_sheets "$work/" "${families[@]}"

# The programs, with a velmora that stalls the first time it runs for a
# family named in stall/ (it gives up after 120 s, or when its parent is gone).
stalling_programs "$bin" "$work" 600

mkdir one two
for d in one two; do
  cat > "$d/config.yaml" <<EOF
samples: $work/samples.tsv
families: $work/families.tsv
pfb: $work/sim/FAMA/configfile/Illumina.550k.pfb
parameters: $work/sim/FAMA/parameters.txt
chromosomes: [1, 2]
threads: 1
bin: $work/programs
outdir: $work/results
EOF
done
smk=(snakemake -s "$snakefile" --configfile config.yaml --cores 2)
# A failing check must not leave a run behind to write into the next test's folder.
trap '[[ -z $running ]] || kill -KILL -- "-$running" 2>/dev/null || true' EXIT

# The outputs of a run: every file and link but the logs, which hold times.
outputs() { (cd "$1" && find . \( -type f -o -type l \) -not -path '*/logs/*' | sort); }
same_as_reference() { # WHAT
  [[ $(outputs reference) == "$(outputs results)" ]] ||
    fail "$1: the files differ from an uninterrupted run's: $(diff <(outputs reference) <(outputs results) | grep '^[<>]' | head -5 | tr '\n' ' ')"
  local name
  while read -r name; do
    if [[ -L reference/$name ]]; then
      [[ $(readlink "reference/$name") == "$(readlink "results/$name")" ]] || fail "$1: $name points elsewhere"
    else
      cmp -s "reference/$name" "results/$name" || fail "$1: $name differs from an uninterrupted run's"
    fi
  done < <(outputs reference)
}
# Kills a run started with setsid: Snakemake and every job, at once.
running=""
kill_run() { # PID
  running=""
  kill -KILL -- "-$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  local t
  for ((t = 0; t < 100; t++)); do
    pgrep -g "$1" >/dev/null || return 0
    sleep 0.1
  done
  fail "the killed run's processes are still there"
}
wait_for() { # FILE PID: until FILE appears while the run PID is alive
  local t
  for ((t = 0; t < 600; t++)); do
    [[ -e $1 ]] && return 0
    kill -0 "$2" 2>/dev/null || fail "the run ended before $1 appeared"
    sleep 0.1
  done
  fail "$1 did not appear within 60 s"
}

say "an uninterrupted run"
start=$(date +%s%N)
(cd one && "${smk[@]}" > ../reference.log 2>&1) || { tail -30 reference.log >&2; fail "the uninterrupted run ended with an error"; }
took_ms=$((($(date +%s%N) - start) / 1000000))
for f in "${families[@]}"; do
  [[ $(awk -F'\t' -v f="$f" '$1 == f { print $2 }' results/summary.tsv) == ok ]] || fail "$f is not ok in the uninterrupted run"
done
[[ ! -e results/.famcnv.lock ]] || fail "the run left its lock file"
mv results reference
say "it took $took_ms ms"

# -- two runs into one folder ---------------------------------------------------

say "a second run into the folder of a running one"
# Every family stalls in velmora: the two that run wait there, the third
# waits for them, and nothing in the folder moves.
for f in "${families[@]}"; do touch "stall/$f"; done
(cd one && exec setsid "${smk[@]}" > ../first.log 2>&1) &
first=$!
running=$first
for ((t = 0; t < 600; t++)); do
  stalled=(stall/*.running)
  [[ -e ${stalled[0]} && ${#stalled[@]} -eq 2 ]] && break
  kill -0 "$first" 2>/dev/null || { tail -20 first.log >&2; fail "the first run ended before two families stalled"; }
  sleep 0.1
done
((t < 600)) || fail "two families did not reach velmora within 60 s"
victim=$(basename "${stalled[0]}" .running)
[[ $(cut -d' ' -f1 results/.famcnv.lock) == process ]] || fail "the lock file: $(cat results/.famcnv.lock)"
before=$(cd results && find . -printf '%p %s %T@\n' | sort)
status=0
(cd two && "${smk[@]}" > ../second.log 2>&1) || status=$?
((status != 0)) || fail "the second run into $work/results was not refused"
grep -q "cohort: error: the output folder $work/results is being written by another run (process $first on .* run from $work/one)" second.log ||
  { cat second.log >&2; fail "the refusal does not name the folder and the first run"; }
grep -q 'rule family' second.log && fail "the refused run planned a job"
[[ ! -e two/.snakemake/locks ]] || [[ -z $(ls two/.snakemake/locks) ]] || fail "the refused run left a Snakemake lock"
after=$(cd results && find . -printf '%p %s %T@\n' | sort)
[[ $before == "$after" ]] || fail "the refused run changed the folder: $(diff <(echo "$before") <(echo "$after") | head -5 | tr '\n' ' ')"
read -r _ victim_pid _ < "stall/$victim.running"
kill -0 "$victim_pid" 2>/dev/null || fail "$victim's velmora did not survive the refused run"
# A dry run is not refused; it warns.
(cd two && "${smk[@]}" -n > ../dry.log 2>&1) || { tail -20 dry.log >&2; fail "a dry run beside a running one ended with an error"; }
grep -q "cohort: warning: $work/results is being written by another run (process $first " dry.log || fail "the dry run does not warn of the running one"

# -- the first run killed, a plain rerun ------------------------------------------

say "the whole first run killed with SIGKILL; a plain rerun"
kill_run "$first"
rm -f stall/*
[[ -n $(ls one/.snakemake/locks 2>/dev/null) ]] || fail "the killed run left no Snakemake lock (nothing to test)"
[[ -n $(find one/.snakemake/incomplete -type f 2>/dev/null) ]] || fail "the killed run left no unfinished job"
# As if the kill had come while a family's status file was being written.
printf 'family\tstatus\n' > "results/$victim/status.tsv"
(cd one && "${smk[@]}" > ../rerun.log 2>&1) || { tail -30 rerun.log >&2; fail "the plain rerun after the kill ended with an error"; }
grep -q "cohort: removed the Snakemake lock of a run that has ended" rerun.log || fail "the rerun does not say it removed the stale lock"
grep -q "cohort: removed $work/results/$victim/status.tsv, left unfinished by a run that was stopped" rerun.log ||
  fail "the rerun does not say it removed $victim's unfinished status file"
[[ ! -e results/.famcnv.lock ]] || fail "the rerun left its lock file"
same_as_reference "the rerun after the kill"
# Once the first run has ended, the second working folder may write the folder.
(cd two && "${smk[@]}" > ../third.log 2>&1) || { tail -20 third.log >&2; fail "a run from the second folder after the first ended failed"; }
grep -q 'Nothing to be done' third.log || fail "the run from the second folder redid work: $(grep -c 'rule ' third.log) rules"

# -- kills at moments spread over a run ---------------------------------------------

for ((k = 1; k <= moments; k++)); do
  delay_ms=$((took_ms * k / (moments + 1)))
  rm -rf results
  (cd one && exec setsid "${smk[@]}" > ../killed_$k.log 2>&1) &
  run=$!
  running=$run
  sleep "$((delay_ms / 1000)).$(printf '%03d' $((delay_ms % 1000)))"
  kill_run "$run"
  (cd one && "${smk[@]}" > "../rerun_$k.log" 2>&1) || { tail -30 "rerun_$k.log" >&2; fail "the rerun after a kill at $delay_ms ms ended with an error"; }
  same_as_reference "the rerun after a kill at $delay_ms ms"
  say "killed at $delay_ms ms: the plain rerun's outputs are the uninterrupted run's"
done

# -- a family ID Snakemake could not take -------------------------------------------

say "a bad family ID"
long=$(printf 'F%.0s' {1..260})
{ cat families.tsv; printf '%s\t%s\t\n' "$long" "$work/sim/FAMA"; } > families_bad.tsv
{ cat samples.tsv; printf '%s\tX_child\tchild\t%s\n' "$long" "$work/sim/FAMA/samples/FAMA_child1.txt"; } > samples_bad.tsv
status=0
(cd one && "${smk[@]}" --config families=../families_bad.tsv samples=../samples_bad.tsv > ../badid.log 2>&1) || status=$?
((status != 0)) || fail "a 260-character family ID was accepted"
grep -q "families_bad.tsv line 5: family ID 'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF...' (260 characters) is longer than 64 characters" badid.log ||
  { cat badid.log >&2; fail "no message naming the line of the long family ID"; }
grep -q 'Traceback\|rule family' badid.log && fail "the bad family ID reached Snakemake"

say "an input inside a family's folder"
mkdir -p results/FAMA/work
cp sim/FAMA/samples/FAMA_child1.txt results/FAMA/work/child.txt
sed "s#$work/sim/FAMA/samples/FAMA_child1.txt#$work/results/FAMA/work/child.txt#" samples.tsv > samples_inside.tsv
line=$(grep -n 'results/FAMA/work/child.txt' samples_inside.tsv | cut -d: -f1)
status=0
(cd one && "${smk[@]}" --config samples=../samples_inside.tsv > ../inside.log 2>&1) || status=$?
((status != 0)) || fail "a signal file inside a family's folder was accepted"
grep -q "samples_inside.tsv line $line: signal file $work/results/FAMA/work/child.txt lies in $work/results/FAMA, the folder the workflow clears for family FAMA" inside.log ||
  { cat inside.log >&2; fail "no message naming the line of the signal file inside FAMA's folder"; }
[[ -s results/FAMA/work/child.txt ]] || fail "the signal file inside FAMA's folder was removed"

say "a family folder's logs linked elsewhere"
mkdir -p elsewhere linked/FAMA
printf 'keep\n' > elsewhere/keep.log
ln -s "$work/elsewhere" linked/FAMA/logs
(cd one && "${smk[@]}" --config outdir="$work/linked" > ../linked.log 2>&1) || { tail -20 linked.log >&2; fail "the run with a linked logs folder ended with an error"; }
[[ $(awk -F'\t' '$1 == "FAMA" { print $2 }' linked/summary.tsv) == failed ]] || fail "FAMA with a linked logs folder: $(cat linked/summary.tsv)"
grep -q "linked/FAMA/logs is a symbolic link; the workflow clears only folders it made" linked/FAMA/status.tsv ||
  fail "FAMA's status does not name the link: $(cat linked/FAMA/status.tsv)"
[[ $(cat elsewhere/keep.log) == keep ]] || fail "a file the linked logs folder points to was removed"
[[ $(awk -F'\t' '$1 == "FAMB" { print $2 }' linked/summary.tsv) == ok ]] || fail "FAMB beside the linked folder: $(cat linked/summary.tsv)"

say "ok"
