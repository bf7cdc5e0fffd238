# messages.sh: the pipeline's messages, its stop on an error and its logs.
# Sourced by famcnv_pipeline.sh, whose settings and messages it uses.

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
