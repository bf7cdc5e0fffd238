# paired_times.sh: whole-process times of commands run in turn, for the
# benchmark scripts (sourced; needs /usr/bin/time, Debian's package time).
#
#   time_run LOG_DIR NAME COMMAND...  runs COMMAND under /usr/bin/time and
#       appends "wall cpu" (seconds; cpu = user + system) to LOG_DIR/NAME;
#       its output goes to LOG_DIR/NAME.log; a failure stops the script.
#   report_pairs TITLE LABEL_A FILE_A LABEL_B FILE_B  prints each pair, the
#       medians and the median of the pairs' ratios (A / B).
# Runs of A and B alternate, so that a machine whose speed drifts moves both
# alike.

paired_timer=/usr/bin/time
[[ -x $paired_timer ]] || { echo "$0: $paired_timer is missing (apt-get install -y time)" >&2; exit 1; }

time_run() {
  local dir=$1 name=$2
  shift 2
  local status=0
  "$paired_timer" -f '%e %U %S' -o "$dir/$name.run" "$@" > "$dir/$name.log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    echo "$0: $name failed with exit status $status; last lines of $dir/$name.log:" >&2
    tail -n 15 "$dir/$name.log" >&2
    exit 1
  fi
  tail -n 1 "$dir/$name.run" | awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' >> "$dir/$name"
}

report_pairs() {
  local title=$1 label_a=$2 file_a=$3 label_b=$4 file_b=$5
  paste "$file_a" "$file_b" | awk -v what="$title" -v a="$label_a" -v b="$label_b" '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { n++; aw[n] = $1; ac[n] = $2; bw[n] = $3; bc[n] = $4; rw[n] = $1 / $3; rc[n] = $2 / $4
      printf "%-9s pair %d: %s %7.2f s wall %7.2f s cpu; %s %7.2f s wall %7.2f s cpu\n", what, n, a, $1, $2, b, $3, $4 }
    END {
      printf "%-9s median:  %s %7.2f s wall %7.2f s cpu; %s %7.2f s wall %7.2f s cpu\n", what, a, median(aw, n), median(ac, n), b, median(bw, n), median(bc, n)
      printf "%-9s ratio (%s / %s, median of the pairs): wall %.3f, cpu %.3f\n", what, a, b, median(rw, n), median(rc, n)
    }'
}
