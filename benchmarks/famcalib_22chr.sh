#!/usr/bin/env bash
# famcalib_22chr.sh: wall time and result of famcalib on a simulated
# genome-wide family.
#
# usage: benchmarks/famcalib_22chr.sh BUILD_DIR [WORK_DIR] [NOISE] [THREADS] [FAMCALIB OPTIONS...]
#   BUILD_DIR  build folder whose bin/ holds famcalib, famsim, velmora, orvane,
#              trelvo and famcalib_plot.py (build it in Release for meaningful times)
#   WORK_DIR   folder for the family and the calibration (default: ./famcalib_22chr);
#              replaced
#   NOISE      famsim --noise of the family (default 1)
#   THREADS    famcalib --threads (default 4)
#   further words go to famcalib, e.g. --cnv-markers 3-8 --families 5
#
# The family is famsim's default (seed 7, two children, 22 chromosomes of
# 20000 markers); famcalib runs from its folder with its own parameter file,
# writing into WORK_DIR/calib. Prints famcalib's tables and its wall time and
# peak memory (of famcalib itself; the programs it starts run as children).
set -euo pipefail

if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
  sed -n '2,17s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ $# -ge 1 ]] && exit 0
  exit 1
fi
bin=$(cd "$1" && pwd)/bin || { echo "famcalib_22chr: build folder $1 not found" >&2; exit 1; }
work=${2:-famcalib_22chr}
noise=${3:-1}
threads=${4:-4}
shift $(($# < 4 ? $# : 4))
timer=/usr/bin/time
[[ -x $timer ]] || { echo "famcalib_22chr: $timer is missing (apt-get install -y time)" >&2; exit 1; }
for p in famcalib famsim velmora orvane trelvo; do
  [[ -x $bin/$p ]] || { echo "famcalib_22chr: $bin/$p is missing; build it first" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work/family"
work=$(cd "$work" && pwd)
echo "famcalib_22chr: famsim --seed 7 --noise $noise (22 chromosomes x 20000 markers)" >&2
"$bin/famsim" --seed 7 --noise "$noise" --out "$work/family" 2> "$work/famsim.log"

cd "$work/family"
status=0
"$timer" -f "%e %M" -o "$work/famcalib.time" "$bin/famcalib" --workdir "$work/calib" \
  --filelist filelist.txt --pfb configfile/Illumina.550k.pfb --parafile parameters.txt \
  --threads "$threads" "$@" > "$work/famcalib.txt" 2> "$work/famcalib.log" || status=$?
if [[ $status -ne 0 ]]; then
  echo "famcalib_22chr: famcalib failed with exit status $status; last lines of $work/famcalib.log:" >&2
  tail -n 15 "$work/famcalib.log" >&2
  exit 1
fi
cat "$work/famcalib.txt"
read -r wall rss < "$work/famcalib.time"
echo
echo "famcalib: ${wall} s wall on $threads threads, famcalib's own peak memory $((rss / 1024)) MB"
