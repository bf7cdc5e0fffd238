# A final report's GType column (a row per marker and sample under [Data])
# as an unphased VCF, the way a user converts it by hand: AA 0/0, AB 0/1,
# BB 1/1, anything else ./.; REF written A and ALT C; the samples in the
# order of their first rows, the markers in the order first met; markers
# off chromosomes 1-22 and those without a call in anyone left out.
BEGIN { FS = "\t" }
data == 0 { if ($1 == "[Data]") data = 1; next }
data == 1 { data = 2; next }  # the title line
{
  if (!($1 in col)) { col[$1] = ++samples; id[samples] = $1 }
  if (!($2 in chr)) { order[++n] = $2; chr[$2] = $3; pos[$2] = $4 }
  gt[$2, col[$1]] = $5 == "AA" ? "0/0" : $5 == "AB" ? "0/1" : $5 == "BB" ? "1/1" : "./."
}
END {
  print "##fileformat=VCFv4.2"
  print "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">"
  line = "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT"
  for (k = 1; k <= samples; ++k) line = line "\t" id[k]
  print line
  for (i = 1; i <= n; ++i) {
    m = order[i]
    if (chr[m] !~ /^([1-9]|1[0-9]|2[0-2])$/) continue
    line = chr[m] "\t" pos[m] "\t" m "\tA\tC\t.\t.\t.\tGT"
    called = 0
    for (k = 1; k <= samples; ++k) {
      g = (m, k) in gt ? gt[m, k] : "./."
      if (g != "./.") called = 1
      line = line "\t" g
    }
    if (called) print line
  }
}
