#!/usr/bin/env bash
# crossover_placement.sh: where famprep's built-in finder ends the shared
# stretches of two siblings, against the crossovers of famsim's truth.
#
# usage: benchmarks/accuracy/crossover_placement.sh BUILD_DIR WORK_DIR
#   WORK_DIR is gtype_route.sh's: every family's sim/ folder is used.
#
# Per family, famprep runs on the phased VCF, on the final report's GType
# with --tolerate-errors no and with it yes (the route's default). Two
# siblings share at least one haplotype where their paternal or their
# maternal founder haplotypes (truth_haplotypes.txt) are the same; each
# marker where that changes inside a chromosome is a true boundary, and the
# starts and ends (plus one) of the pair's MATCH stretches are the found
# ones (marker indices from famsim's marker map). A true boundary is placed
# when a found one lies within 500 markers (the error is the distance to
# the nearest), else missed; a found boundary with no true one within 500
# markers is spurious (a stretch broken where the sharing goes on). A
# parent and a child share throughout: each break of their stretches is
# counted apart, two ends per break (parent_break_ends). Found boundaries
# within 50 markers of a chromosome's ends are its ends. famprep runs once
# (no second pass), so the breaks include those over the family's
# deletions.
set -euo pipefail

[[ $# -eq 2 && $1 != -h && $1 != --help ]] || { sed -n '2,23s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; [[ ${1:-} == -h || ${1:-} == --help ]]; exit; }
bin=$(cd "$1" && pwd)/bin
work=$(cd "$2" && pwd)
routes="phased gtype_no gtype"

for sim in "$work"/c*/s*/sim; do
  out=$(dirname "$sim")/placement
  rm -rf "$out"
  mkdir -p "$out"
  (cd "$sim" &&
   "$bin/famprep" --vcf family.vcf.gz --fam family.txt --out "$out/phased" >/dev/null 2>&1 &&
   "$bin/famprep" --signal-genotypes filelist_final_report.txt --fam family.txt \
     --tolerate-errors no --out "$out/gtype_no" >/dev/null 2>&1 &&
   "$bin/famprep" --signal-genotypes filelist_final_report.txt --fam family.txt \
     --out "$out/gtype" >/dev/null 2>&1)
  for route in $routes; do
    for map in "$sim"/chr*.map; do
      c=$(basename "$map" .map)
      # The truth, the marker map (every marker, as the truth counts them)
      # and the MATCH file.
      awk -v route="$route" -v chr="${c#chr}" '
        FILENAME ~ /truth_haplotypes/ {
          if ($0 ~ /^#/ || $3 != chr) next
          k = $1; for (m = $4; m <= $5; m++) { pat[k, m] = $10; mat[k, m] = $11 }
          kids[k] = 1; if ($5 > n) n = $5; next
        }
        FILENAME ~ /\.pfb$/ { if ($2 == chr) at[$3] = ++idx; next }
        {  # a MATCH line: "FAM A<TAB>FAM B<TAB>chr<TAB>start end<TAB>..."
          split($0, f, "\t"); split(f[1], a, " "); split(f[2], b, " "); split(f[4], p, " ")
          pair = a[2] SUBSEP b[2]
          found[pair, ++nf[pair]] = at[p[1]]; found[pair, ++nf[pair]] = at[p[2]] + 1
        }
        END {
          # The children, by their IDs in the truth.
          for (k in kids) ids[k] = ""
          while ((getline line < truthfile) > 0) {
            split(line, t, "\t"); if (line !~ /^#/ && (t[1] in kids)) ids[t[1]] = t[2]
          }
          # A parent and a child share a haplotype throughout: every break
          # of their stretches is spurious.
          for (k in kids) child[ids[k]] = 1
          for (key in nf) {
            split(key, two, SUBSEP)
            if ((two[1] in child) && (two[2] in child)) continue
            for (q = 1; q <= nf[key]; q++)
              if (found[key, q] > 50 && found[key, q] <= n - 50) print route, "parent_break", found[key, q]
          }
          for (i in kids) for (j in kids) {
            if (i + 0 >= j + 0) continue
            pair = ids[i] SUBSEP ids[j]
            if (!(pair in nf)) { pair = ids[j] SUBSEP ids[i] }
            for (m = 2; m <= n; m++) {
              s0 = pat[i, m - 1] == pat[j, m - 1] || mat[i, m - 1] == mat[j, m - 1]
              s1 = pat[i, m] == pat[j, m] || mat[i, m] == mat[j, m]
              if (s0 == s1) continue
              best = -1
              for (q = 1; q <= nf[pair]; q++) {
                d = found[pair, q] - m; if (d < 0) d = -d
                if (best < 0 || d < best) best = d
              }
              print route, "true", (best >= 0 && best <= 500) ? best : "missed"
            }
            for (q = 1; q <= nf[pair]; q++) {
              f0 = found[pair, q]; if (f0 <= 50 || f0 > n - 50) continue  # a chromosome end
              near = 0
              for (m = 2; m <= n; m++) {
                s0 = pat[i, m - 1] == pat[j, m - 1] || mat[i, m - 1] == mat[j, m - 1]
                s1 = pat[i, m] == pat[j, m] || mat[i, m] == mat[j, m]
                d = f0 - m; if (d < 0) d = -d
                if (s0 != s1 && d <= 500) near = 1
              }
              if (!near) print route, "spurious", f0
            }
          }
        }' truthfile="$sim/truth_haplotypes.txt" "$sim/truth_haplotypes.txt" \
        "$sim/configfile/Illumina.550k.pfb" \
        "$out/$route/$c.match"
    done
  done
done > "$work/placement.txt"
printf 'route\ttrue_boundaries\tplaced\tmissed\tmedian_error\tmean_error\tmax_error\tspurious\tparent_break_ends\n'
for route in $routes; do
  awk -v route="$route" '$1 == route && $2 == "true" && $3 != "missed" { print $3 }' "$work/placement.txt" |
    sort -n > "$work/placement_$route.txt"
  awk -v route="$route" -v errors="$work/placement_$route.txt" '
    $1 == route && $2 == "true" { t++; if ($3 == "missed") miss++ }
    $1 == route && $2 == "spurious" { sp++ }
    $1 == route && $2 == "parent_break" { pb++ }
    END {
      while ((getline e < errors) > 0) { v[++k] = e; sum += e; if (e > max) max = e }
      printf "%s\t%d\t%d\t%d\t%s\t%.1f\t%d\t%d\t%d\n", route, t, k, miss, (k ? v[int((k + 1) / 2)] : "-"),
        (k ? sum / k : 0), max, sp, pb
    }' "$work/placement.txt"
done
