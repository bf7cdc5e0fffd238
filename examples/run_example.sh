#!/usr/bin/env bash
# run_example.sh: simulate a small family with famsim, call its CNVs with the
# family CNV pipeline (with VCF, BED and rawcnv exports and a picture of every
# call) and score the calls against the simulation's truth.
#
# usage: examples/run_example.sh BUILD_DIR [WORK_DIR]
#   BUILD_DIR  build folder (or installation prefix) whose bin/ holds famsim,
#              cnvscore, velmora, orvane, trelvo, famexport and famplot
#   WORK_DIR   folder to generate the family into (default: ./famcnv_example);
#              its earlier content from famsim and the pipeline is replaced
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ $# -lt 1 || $# -gt 2 || $1 == -h || $1 == --help ]]; then
  sed -n '2,10s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  [[ $# -ge 1 && ( $1 == -h || $1 == --help ) ]] && exit 0
  exit 1
fi
build=$(cd "$1" && pwd) || { echo "run_example: build folder $1 not found" >&2; exit 1; }
bin="$build/bin"
work=${2:-famcnv_example}
for p in famsim cnvscore velmora orvane trelvo famexport famplot; do
  [[ -x $bin/$p ]] || { echo "run_example: $bin/$p is missing; build it first (cmake --build $build)" >&2; exit 1; }
done

# The family: father, mother and two children, three chromosomes of 2500
# markers. Markers 40 kb apart make 100 Mb chromosomes, so a meiosis has about
# one crossover per chromosome.
echo "run_example: simulating the family into $work" >&2
mkdir -p "$work"
"$bin/famsim" --seed 20240607 --children 2 --chromosomes 3 --markers 2500 --spacing 40000 \
  --inherited 2 --denovo 2 --out "$work"

# The pipeline script of the repository, or, installed, the one beside the programs.
pipeline="$here/../tools/pipeline/famcnv_pipeline.sh"
[[ -x $pipeline ]] || pipeline="$bin/famcnv_pipeline.sh"
# The chromosomes are named so that files left by an earlier, larger run in
# the same folder are not picked up.
calls=$("$pipeline" --bin "$bin" --workdir "$work" --chromosomes "1 2 3" \
  --plots)

echo
echo "== CNV calls ($calls) =="
if [[ -s $calls ]]; then cat "$calls"; else echo "(no CNV called)"; fi
echo
echo "== true CNVs ($work/truth_cnv.txt) =="
grep -v '^#' "$work/truth_cnv.txt" || true
echo
echo "== exports and pictures =="
stem=${calls%.txt}
echo "VCF $stem.vcf.gz, BED $stem.bed, rawcnv $stem.rawcnv"
echo "pictures: $(ls "$work/plots" | wc -l) PNGs in $work/plots (overview.png and one per call)"
echo
echo "== accuracy =="
"$bin/cnvscore" --calls "$calls" --truth "$work/truth_cnv.txt"
