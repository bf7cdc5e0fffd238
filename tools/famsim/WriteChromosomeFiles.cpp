// velmora's per-chromosome inputs: the PLINK map and the phased PED file of
// the SNP probes (copy-number probes carry no genotype), and the MATCH file.
//
// MATCH lines follow the usual layout of IBD detection output:
//   FID1 IID1 FID2 IID2 chr start_bp end_bp first_snp last_snp snps length cM
//   mismatches hom1 hom2
// with one line per maximal stretch of SNPs over which the two members carry
// at least one founder haplotype in common, for every pair of members. On X
// outside the pseudo-autosomal regions a father and his son share nothing
// (the son has his mother's X); files of X are named chr23.*.
#include "FamFile.h"
#include "Famsim.h"
#include "MatchFile.h"
#include "PlinkFiles.h"
#include "WriteHelpers.h"

namespace famsim {

namespace {

// A genetic position in cM, as famsim has always rounded it.
std::string cm_text(const Family& family, double bases, int decimals) {
  return fixed_text(bases / 1e6 * family.settings.cm_per_mb, decimals);
}

bool write_map(const Family& family, const SimChromosome& chrom, const std::string& path,
               std::string& error) {
  OutFile out;
  if (!start_file(out, path, error)) return false;
  std::string line;
  for (int m : chrom.snps) {
    line.clear();
    append_plink_map_line(chrom.number, marker_name(chrom, m), cm_text(family, chrom.pos[m], 6),
                          chrom.pos[m], line);
    out.put(line);
  }
  return finish_file(out, error);
}

bool write_ped(const Family& family, int c, const std::string& path, std::string& error) {
  const SimChromosome& chrom = family.chroms[c];
  OutFile out;
  if (!start_file(out, path, error)) return false;
  const size_t n = chrom.snps.size();
  std::string first(n, '0'), second(n, '0'), line;
  for (int member = 0; member < family.members(); ++member) {
    for (size_t i = 0; i < n; ++i) {
      const int m = chrom.snps[i];
      int g[2];
      array_genotype(family.state(member, c, m), g);
      first[i] = g[0] < 0 ? '0' : chrom.allele_letter[g[0]][m];
      second[i] = g[1] < 0 ? '0' : chrom.allele_letter[g[1]][m];
    }
    line.clear();
    append_ped_line(pedigree_record(family, member), first, second, line);
    out.put(line);
  }
  return finish_file(out, error);
}

bool write_match(const Family& family, int c, const std::string& path, std::string& error) {
  const SimChromosome& chrom = family.chroms[c];
  const int n = static_cast<int>(chrom.snps.size());
  OutFile out;
  if (!start_file(out, path, error)) return false;
  MatchLine line;
  line.chromosome = chrom.number;
  line.unit = "cM";
  line.family[0] = line.family[1] = family.settings.family_id;
  std::string text;
  auto put_line = [&](int a, int b, int first, int last) {
    const int m0 = chrom.snps[first];
    const int m1 = chrom.snps[last];
    line.individual[0] = family.member_id(a);
    line.individual[1] = family.member_id(b);
    line.first_bp = chrom.pos[m0];
    line.last_bp = chrom.pos[m1];
    line.first_snp = marker_name(chrom, m0);
    line.last_snp = marker_name(chrom, m1);
    line.snps = last - first + 1;
    text.clear();
    append_match_line(line, cm_text(family, chrom.pos[m1] - chrom.pos[m0], 2), text);
    out.put(text);
  };
  for (int a = 0; a < family.members(); ++a) {
    for (int b = a + 1; b < family.members(); ++b) {
      int open = -1;
      for (int i = 0; i < n; ++i) {
        uint8_t ha[2], hb[2];
        family.x_copies(a, c, chrom.snps[i], ha);
        family.x_copies(b, c, chrom.snps[i], hb);
        bool share = false;
        for (uint8_t x : ha)
          share |= x != kNoCopy && (x == hb[0] || x == hb[1]);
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
