# The trio's GType columns as an unphased VCF: allele A as REF (written A),
# allele B as ALT (written C); NC as ./.
FNR == 1 { k = files++; next }
{ key = $1; if (!(key in chr)) { order[++n] = key; chr[key] = $2; pos[key] = $3 }
  g = $4; gt[key, k] = g == "AA" ? "0/0" : g == "AB" ? "0/1" : g == "BB" ? "1/1" : "./." }
END {
  print "##fileformat=VCFv4.2"; print "##contig=<ID=1>"; print "##contig=<ID=X>"
  print "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">"
  printf "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tTRIO_F\tTRIO_M\tTRIO_C\n"
  for (i = 1; i <= n; ++i) { m = order[i]; if (gt[m, 0] gt[m, 1] gt[m, 2] == "./../../.") continue
    printf "%s\t%s\t%s\tA\tC\t.\t.\t.\tGT\t%s\t%s\t%s\n", chr[m], pos[m], m, gt[m, 0], gt[m, 1], gt[m, 2] }
}
