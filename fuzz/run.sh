#!/usr/bin/env bash
# Builds the fuzz harnesses with clang in a build folder of their own and runs
# each for SECONDS seconds, starting from its seed corpus in fuzz/corpus/.
#
#   fuzz/run.sh SECONDS [HARNESS ...]
#
# Environment: FUZZ_BUILD (build folder, default build-fuzz), FUZZ_PARALLEL
# (harnesses run at once, 1 to 4, default 1), FUZZ_BUILD_JOBS (compile jobs,
# default 4).
#
# Prints one line per harness: executions, coverage (edges reached) and
# findings. A finding (crash, broken invariant, leak, timeout, memory beyond
# the limit) is kept under FUZZ_BUILD/fuzz-findings/HARNESS/ and makes the
# script end with status 1.
set -euo pipefail

usage() { echo "usage: fuzz/run.sh SECONDS [HARNESS ...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
seconds=$1
shift
case $seconds in '' | *[!0-9]*) usage ;; esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
parallel=${FUZZ_PARALLEL:-1}
case $parallel in 1 | 2 | 3 | 4) ;; *) echo "fuzz/run.sh: FUZZ_PARALLEL must be 1 to 4" >&2; exit 2 ;; esac

echo "fuzz: building the harnesses in $build" >&2
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_FUZZERS=ON -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-4}" >/dev/null

if [ $# -eq 0 ]; then
  set -- $(cd "$build/fuzz" && ls *_fuzzer | sed 's/_fuzzer$//')
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# Runs one harness; its summary line goes to $build/fuzz-logs/NAME.line.
run_one() {
  local name=$1
  local bin=$build/fuzz/${name}_fuzzer
  local seeds=$root/fuzz/corpus/$name
  local corpus=$build/fuzz-corpus/$name
  local findings=$build/fuzz-findings/$name
  local log=$build/fuzz-logs/$name.log
  local scratch
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings" "$seeds"
  scratch=$(mktemp -d "$build/fuzz-scratch.XXXXXX")
  local status=0
  TMPDIR=$scratch "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -malloc_limit_mb=1024 -close_fd_mask=3 -print_final_stats=1 -dict="$root/fuzz/tokens.dict" \
    -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
  rm -rf "$scratch"
  local runs cov found
  # A harness that fails on a seed prints no coverage line: the counts are
  # then empty, and the finding is still counted.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
  cov=$( (grep -ao 'cov: [0-9]*' "$log" || true) | tail -1 | sed 's/cov: //')
  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] && [ "$found" -eq 0 ]; then found=1; fi
  printf '%-20s executions %10s  coverage %6s  findings %s\n' "$name" "${runs:-0}" "${cov:-0}" "$found" \
    >"$build/fuzz-logs/$name.line"
}

mkdir -p "$build/fuzz-logs"
running=0
for name in "$@"; do
  if [ ! -x "$build/fuzz/${name}_fuzzer" ]; then
    echo "fuzz/run.sh: no harness $name" >&2
    exit 2
  fi
  rm -f "$build/fuzz-logs/$name.line"
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

failed=0
for name in "$@"; do
  line=$build/fuzz-logs/$name.line
  if [ ! -f "$line" ]; then
    printf '%-20s did not report (see %s)\n' "$name" "$build/fuzz-logs/$name.log"
    failed=1
    continue
  fi
  cat "$line"
  case $(cat "$line") in *"findings 0") ;; *) failed=1 ;; esac
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: findings; see $build/fuzz-findings/ and $build/fuzz-logs/" >&2
  exit 1
fi
echo "fuzz: no findings" >&2
