#!/usr/bin/env bash
# true_share.sh: the share list a perfect sharing inference would give, made
# from famsim's truth_haplotypes.txt (sample-order form: chromosome, first and
# last SNP, then a label pair per member: father 1 2, mother 3 4, each child's
# paternal and maternal founder haplotype).
#
# usage: benchmarks/accuracy/true_share.sh truth_haplotypes.txt CHILDREN > share.txt
set -euo pipefail
[[ $# -eq 2 ]] || { sed -n '2,8s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2; exit 1; }
# Rows cut wherever some child's stretch starts; every row then ends where
# some child's stretch ends, so both end names are in the truth.
awk -v children="$2" -F'\t' '
  /^#/ || NF < 11 { next }
  {
    chr = $3; m = $1 - 3
    n = ++count[chr, m]
    first[chr, m, n] = $4; last[chr, m, n] = $5
    fname[chr, $4] = $8; lname[chr, $5] = $9
    pat[chr, m, n] = $10; mat[chr, m, n] = $11
    if (!(chr in seen)) { seen[chr] = 1; chrs[++nchr] = chr }
    if ($5 > end[chr]) end[chr] = $5
    starts[chr, $4] = 1
  }
  END {
    for (c = 1; c <= nchr; c++) {
      chr = chrs[c]
      # The stretch starts of every child, in order.
      k = 0
      for (key in starts) {
        split(key, p, SUBSEP)
        if (p[1] == chr) cut[++k] = p[2] + 0
      }
      for (i = 2; i <= k; i++) {  # insertion sort: a few cuts per chromosome
        v = cut[i]; j = i - 1
        while (j >= 1 && cut[j] > v) { cut[j + 1] = cut[j]; j-- }
        cut[j + 1] = v
      }
      for (i = 1; i <= k; i++) {
        lo = cut[i]; hi = (i < k ? cut[i + 1] - 1 : end[chr])
        line = chr "\t" fname[chr, lo] " " lname[chr, hi] " \t 1 2  3 4 "
        for (m = 0; m < children; m++) {
          for (n = 1; n <= count[chr, m]; n++)
            if (first[chr, m, n] <= lo && last[chr, m, n] >= lo) break
          line = line " " pat[chr, m, n] " " mat[chr, m, n] " "
        }
        print line
      }
      delete cut
    }
  }' "$1"
