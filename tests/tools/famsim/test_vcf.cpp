// famsim's phased VCF read back with bcftools: the genotypes of the PED file
// in haplotype order, contig names with or without "chr", one indel and one
// multi-allelic site per chromosome, and switch errors that change only the
// phase.
#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Famsim.h"
#include "ToolTestUtil.h"
#include "test_util.h"

namespace {

using tooltest::words;

// One VCF record as text. gt has one entry per sample, in the order of the VCF's sample columns,
// such as "0|1".
struct VcfRow {
  std::string chrom, pos, id, ref, alt;
  std::vector<std::string> gt;
};

// Runs bcftools in the family's folder dir (where its output is kept).
std::vector<VcfRow> query(const tooltest::TempDir& dir) {
  // The bracketed part of the format is repeated for each sample, so a line is five fixed fields
  // followed by the genotypes, all separated by blanks. The doubled backslash leaves it to
  // bcftools to turn \n into a line end.
  const testutil::RunResult r = testutil::run(
      "/usr/bin/bcftools", {"query", "-f", "%CHROM %POS %ID %REF %ALT[ %GT]\\n", "family.vcf.gz"},
      dir.str());
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<VcfRow> rows;
  size_t at = 0;
  while (at < r.out.size()) {
    size_t end = r.out.find('\n', at);
    // A last line without a line end is still read; at then moves past the end and stops the loop.
    if (end == std::string::npos) end = r.out.size();
    std::vector<std::string> w = words(r.out.substr(at, end - at));
    at = end + 1;
    // Guards w[4] and the iterator w.begin() + 5, which need at least five fields.
    if (w.size() < 5) continue;
    rows.push_back(
        {w[0], w[1], w[2], w[3], w[4], std::vector<std::string>(w.begin() + 5, w.end())});
  }
  return rows;
}

// The PED genotypes of chromosome c as "XY" letter pairs, [member][snp].
std::vector<std::vector<std::string>> ped_genotypes(const std::string& path) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : tooltest::data_lines(path)) {
    std::vector<std::string> w = words(line);
    out.emplace_back();
    // A PED line starts with six columns about the person, so alleles begin at index 6: w[6] and
    // w[7] are the first SNP, w[8] and w[9] the second.
    for (size_t k = 6; k + 1 < w.size(); k += 2) out.back().push_back(w[k] + w[k + 1]);
  }
  return out;
}

// Turns a phased genotype into letters in haplotype order: with ref A and alt G, "0|1" gives "AG"
// and "1|0" gives "GA". A missing one gives "00", as the PED file writes it. It looks at one
// character per allele and the first letter of ref and alt, so it suits only SNP records with one
// alternative allele.
std::string letters(const VcfRow& r, const std::string& gt) {
  if (gt == ".|.") return "00";
  return std::string(1, gt[0] == '0' ? r.ref[0] : r.alt[0]) + (gt[2] == '0' ? r.ref[0] : r.alt[0]);
}

// The arguments to family_settings are fixed apart from the folder, so two families made here
// differ only in contig names and switch errors and can be compared record by record.
famsim::SimSettings vcf_family(const std::string& dir, bool prefix, double switch_mb) {
  famsim::SimSettings s = tooltest::family_settings(5, 2, 2, 1500, dir);
  s.vcf = true;
  s.vcf_chr_prefix = prefix;
  s.switch_error_mb = switch_mb;
  return s;
}

// Reads each family twice, from the VCF and from the PED file of each chromosome, and expects the
// same letters in the same order. A genotype with the right alleles but the wrong phase fails,
// since "AG" and "GA" differ.
TEST(FamsimVcf, HoldsThePedGenotypesInHaplotypeOrder) {
  for (bool prefix : {false, true}) {
    tooltest::TempDir dir;
    ASSERT_EQ(famsim::run_famsim(vcf_family(dir.str(), prefix, 0)), 0);
    const std::vector<VcfRow> rows = query(dir);
    for (int c = 1; c <= 2; ++c) {
      const std::string contig = (prefix ? "chr" : "") + std::to_string(c);
      const auto ped = ped_genotypes(dir.file("chr" + std::to_string(c) + ".ped"));
      // Records are told apart by their ID: "." marks the two extra sites, the rest are SNPs. The
      // pointers refer to elements of rows, which is const and outlives them.
      std::vector<const VcfRow*> snps, others;
      for (const VcfRow& r : rows) {
        if (r.chrom != contig) continue;
        (r.id == "." ? others : snps).push_back(&r);
      }
      ASSERT_EQ(ped.size(), 4u);
      ASSERT_EQ(snps.size(), ped[0].size()) << contig;
      // Compares by position alone: SNP i of the VCF with allele pair i of the PED line, and
      // sample m with PED line m. Both files must therefore keep the same marker and member order.
      for (size_t i = 0; i < snps.size(); ++i)
        for (int m = 0; m < 4; ++m)
          ASSERT_EQ(letters(*snps[i], snps[i]->gt[m]), ped[m][i]) << contig << " SNP " << i;
      // An insertion and a multi-allelic site at the first SNP's position.
      ASSERT_EQ(others.size(), 2u) << contig;
      EXPECT_EQ(others[0]->pos, snps[0]->pos);
      EXPECT_EQ(others[0]->alt, others[0]->ref + "TT");
      EXPECT_EQ(others[1]->alt.size(), 5u);  // three bases, comma-separated
    }
  }
}

// Simulates the same family without and with switch errors and compares the two VCFs genotype by
// genotype.
TEST(FamsimVcf, SwitchErrorsChangeThePhaseOnly) {
  tooltest::TempDir plain, switched;
  ASSERT_EQ(famsim::run_famsim(vcf_family(plain.str(), false, 0)), 0);
  ASSERT_EQ(famsim::run_famsim(vcf_family(switched.str(), false, 5)), 0);
  const std::vector<VcfRow> a = query(plain);
  const std::vector<VcfRow> b = query(switched);
  ASSERT_EQ(a.size(), b.size());
  long swapped = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t m = 0; m < a[i].gt.size(); ++m) {
      const std::string& x = a[i].gt[m];
      const std::string& y = b[i].gt[m];
      if (x == y) continue;
      // A genotype that differs must be the exact swap: "0|1" may become "1|0", but "1|1" would be
      // a changed allele and fails. Homozygous genotypes look the same after a swap and are not
      // counted.
      ASSERT_EQ(std::string({x[2], '|', x[0]}), y) << "record " << i;
      ++swapped;
    }
  // Without this the test would also pass if the switch rate had no effect at all.
  EXPECT_GT(swapped, 0);
  // Everything but the VCF is the same file for file.
  EXPECT_EQ(tooltest::read_file(plain.file("chr1.ped")),
            tooltest::read_file(switched.file("chr1.ped")));
  // The true haplotypes stay as simulated; the switch errors must not leak into the truth file.
  EXPECT_EQ(tooltest::read_file(plain.file("truth_haplotypes.txt")),
            tooltest::read_file(switched.file("truth_haplotypes.txt")));
}

// The segment truth file goes with the VCF, so leaving out the VCF must leave out both.
TEST(FamsimVcf, OnlyWrittenWhenAskedFor) {
  tooltest::TempDir dir;
  famsim::SimSettings s = vcf_family(dir.str(), false, 0);
  s.vcf = false;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("family.vcf.gz")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("truth_segments.ibd.gz")));
}

// A switch rate without --vcf is accepted. The rejected rows give no --out either, yet the message
// must be about the faulty value.
TEST(FamsimVcf, Options) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* message;
  } cases[] = {
      {{"--vcf", "--vcf-chr-prefix", "--switch-error-mb", "5", "--out", "d"}, true, ""},
      {{"--switch-error-mb=0.5", "--out", "d"}, true, ""},
      {{"--vcf=yes"}, false, "option --vcf takes no value"},
      {{"--switch-error-mb", "-1"},
       false,
       "option --switch-error-mb needs a number from 0 to 1000"},
  };
  for (const auto& c : cases) {
    famsim::SimSettings s;
    std::string error;
    const famsim::ParseResult r = famsim::parse_arguments(c.args, s, error);
    EXPECT_EQ(r == famsim::ParseResult::Run, c.ok) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  famsim::SimSettings s;
  std::string error;
  // The loop throws its settings away, so the full line is parsed once more to look at the values
  // it stores.
  ASSERT_EQ(
      famsim::parse_arguments({"--vcf", "--vcf-chr-prefix", "--switch-error-mb", "5", "--out", "d"}, s,
                              error),
      famsim::ParseResult::Run);
  EXPECT_TRUE(s.vcf);
  EXPECT_TRUE(s.vcf_chr_prefix);
  EXPECT_EQ(s.switch_error_mb, 5);
}

}  // namespace
