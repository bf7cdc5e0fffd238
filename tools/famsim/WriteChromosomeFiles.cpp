// velmora's per-chromosome inputs: the PLINK map and the phased PED file of
// the SNP probes (copy-number probes carry no genotype), and the MATCH file.
//
// MATCH lines follow the usual layout of IBD detection output:
//   FID1 IID1 FID2 IID2 chr start_bp end_bp first_snp last_snp snps length cM
//   mismatches hom1 hom2
// with one line per maximal stretch of SNPs over which the two members carry
// at least one founder haplotype in common, for every pair of members.
#include "Famsim.h"
#include "WriteHelpers.h"

namespace famsim {

namespace {

void put_cm(OutFile& out, const Family& family, double bases, int decimals) {
  out.put_fixed(bases / 1e6 * family.settings.cm_per_mb, decimals);
}

bool write_map(const Family& family, const SimChromosome& chrom, const std::string& path,
               std::string& error) {
  OutFile out;
  if (!start_file(out, path, error)) return false;
  for (int m : chrom.snps) {
    out.put_int(chrom.number);
    out.put('\t');
    put_marker_name(out, chrom, m);
    out.put('\t');
    put_cm(out, family, chrom.pos[m], 6);
    out.put('\t');
    out.put_int(chrom.pos[m]);
    out.put('\n');
  }
  return finish_file(out, error);
}

bool write_ped(const Family& family, int c, const std::string& path, std::string& error) {
  const SimChromosome& chrom = family.chroms[c];
  OutFile out;
  if (!start_file(out, path, error)) return false;
  for (int member = 0; member < family.members(); ++member) {
    put_pedigree(out, family, member);
    for (int m : chrom.snps) {
      int g[2];
      array_genotype(family.state(member, c, m), g);
      char a[2];
      for (int k = 0; k < 2; ++k) a[k] = g[k] < 0 ? '0' : chrom.allele_letter[g[k]][m];
      out.put(' ');
      out.put(a[0]);
      out.put(' ');
      out.put(a[1]);
    }
    out.put('\n');
  }
  return finish_file(out, error);
}

bool write_match(const Family& family, int c, const std::string& path, std::string& error) {
  const SimChromosome& chrom = family.chroms[c];
  const std::string& fam = family.settings.family_id;
  const int n = static_cast<int>(chrom.snps.size());
  OutFile out;
  if (!start_file(out, path, error)) return false;
  auto put_line = [&](int a, int b, int first, int last) {
    const int m0 = chrom.snps[first];
    const int m1 = chrom.snps[last];
    out.put(fam + " " + family.member_id(a) + "\t" + fam + " " + family.member_id(b) + "\t");
    out.put_int(chrom.number);
    out.put('\t');
    put_positions_and_names(out, chrom, m0, m1, ' ');
    out.put_int(last - first + 1);
    out.put('\t');
    put_cm(out, family, chrom.pos[m1] - chrom.pos[m0], 2);
    out.put("\tcM\t0\t0\t0\n");
  };
  for (int a = 0; a < family.members(); ++a) {
    for (int b = a + 1; b < family.members(); ++b) {
      int open = -1;
      for (int i = 0; i < n; ++i) {
        uint8_t ha[2], hb[2];
        family.founder_haps(a, c, chrom.snps[i], ha);
        family.founder_haps(b, c, chrom.snps[i], hb);
        const bool share = ha[0] == hb[0] || ha[0] == hb[1] || ha[1] == hb[0] || ha[1] == hb[1];
        if (share && open < 0) open = i;
        if (!share && open >= 0) {
          put_line(a, b, open, i - 1);
          open = -1;
        }
      }
      if (open >= 0) put_line(a, b, open, n - 1);
    }
  }
  return finish_file(out, error);
}

}  // namespace

bool write_chromosome_files(const Family& family, const std::string& dir, std::string& error) {
  for (int c = 0; c < static_cast<int>(family.chroms.size()); ++c) {
    const SimChromosome& chrom = family.chroms[c];
    if (!write_map(family, chrom, dir + "/" + chrom_file(chrom, "map"), error)) return false;
    if (!write_ped(family, c, dir + "/" + chrom_file(chrom, "ped"), error)) return false;
    if (!write_match(family, c, dir + "/" + chrom_file(chrom, "match"), error)) return false;
  }
  return true;
}

}  // namespace famsim
