#!/usr/bin/env bash
# install-deps.sh: install, on Debian or Ubuntu, every package the build, the
# tests and the tools need that is not there yet. Runs apt-get only when
# something is missing; needs root (or sudo) only then.
#
# usage: scripts/install-deps.sh
set -euo pipefail

needed=(
  cmake g++ make pkg-config        # build
  libgtest-dev libgmock-dev        # tests
  libhts-dev tabix bcftools        # VCF/BCF reading and writing, bgzip, VCF checks
  zlib1g-dev                       # gzipped text inputs
  python3 python3-matplotlib       # famplot and famcalib's pictures
  snakemake                        # the cohort workflow
  slurm-wlm munge                  # the workflow's one-node SLURM test
  clang libclang-rt-14-dev         # second compiler, fuzzing
  strace                           # tests: failed moves and kills injected
)
missing=()
for pkg in "${needed[@]}"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
((${#missing[@]})) || exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root, or install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y "${missing[@]}"
