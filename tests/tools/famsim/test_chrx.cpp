// Chromosome X in famsim's files: males with one X outside the
// pseudo-autosomal regions (PAR1 60001-2699520, PAR2 154931044-155260560),
// the father's X whole to every daughter and his Y to every son, the
// mother's X recombining; and a run with X keeps the autosomes of the run
// without.
#include <gtest/gtest.h>

#include <htslib/bgzf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Famsim.h"
#include "ToolTestUtil.h"

namespace {

using tooltest::data_lines;
using tooltest::read_file;
using tooltest::TempDir;
using tooltest::words;

bool in_par(long pos) {
  return (pos >= 60001 && pos <= 2699520) || (pos >= 154931044 && pos <= 155260560);
}

std::string gunzip(const std::string& path) {
  std::string text;
  BGZF* in = bgzf_open(path.c_str(), "r");
  if (!in) return text;
  char buf[65536];
  ssize_t n;
  while ((n = bgzf_read(in, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  bgzf_close(in);
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Four children, sons and daughters in turn, a short autosome and a long X.
famsim::SimSettings x_family(const std::string& dir) {
  famsim::SimSettings s = tooltest::family_settings(31, 4, 1, 400, dir);
  tooltest::set_cnv_counts(s, 3, 0);
  s.chrx_markers = 4000;
  s.denovo_x_per_child = 2;
  s.sexes = "MFMF";
  s.offset = 0;
  s.scale = 0;
  s.outlier_rate = 0;
  s.vcf = true;
  return s;
}

// What the tests read back of chromosome X.
struct XFamily {
  std::vector<std::string> ids;
  std::vector<bool> male;
  std::vector<std::string> names;  // X's markers in map order
  std::vector<long> pos;
  std::map<std::string, int> index;  // name -> marker
  // [member][marker] founder haplotypes 1..4 (the parents' own for them)
  std::vector<std::vector<std::pair<int, int>>> haps;
  // [member][marker] copy number (the truth's, else the normal one)
  std::vector<std::vector<int>> cn;
  struct Cnv {
    int member, first, last, cn, hap;
    std::string origin;
  };
  std::vector<Cnv> cnvs;
  bool haploid(int member, int m) const { return male[member] && !in_par(pos[m]); }
};

XFamily load_x(const std::string& dir) {
  XFamily g;
  for (const std::string& line : data_lines(dir + "/family.txt")) {
    const auto w = words(line);
    g.ids.push_back(w[1]);
    g.male.push_back(w[4] == "1");
  }
  for (const std::string& line : data_lines(dir + "/configfile/Illumina.550k.pfb")) {
    const auto w = words(line);
    if (w[1] != "X") continue;
    g.index[w[0]] = static_cast<int>(g.names.size());
    g.names.push_back(w[0]);
    g.pos.push_back(std::stol(w[2]));
  }
  const int n = static_cast<int>(g.names.size());
  for (size_t k = 0; k < g.ids.size(); ++k) {
    g.haps.emplace_back(n, std::make_pair(2 * static_cast<int>(k) + 1, 2 * static_cast<int>(k) + 2));
    g.cn.emplace_back(n, 2);
    for (int m = 0; m < n; ++m)
      if (g.haploid(static_cast<int>(k), m)) g.cn[k][m] = 1;
  }
  for (const std::string& line : data_lines(dir + "/truth_haplotypes.txt")) {
    const auto w = words(line);
    if (w[2] != "23") continue;
    for (int m = std::stoi(w[3]) - 1; m < std::stoi(w[4]); ++m)
      g.haps[std::stoi(w[0]) - 1][m] = {std::stoi(w[9]), std::stoi(w[10])};
  }
  for (const std::string& line : data_lines(dir + "/truth_cnv.txt")) {
    const auto w = words(line);
    if (w[2] != "23") continue;
    XFamily::Cnv c{std::stoi(w[0]) - 1, std::stoi(w[3]) - 1, std::stoi(w[4]) - 1,
                   std::stoi(w[10]), std::stoi(w[12]), w[11]};
    for (int m = c.first; m <= c.last; ++m) g.cn[c.member][m] = c.cn;
    g.cnvs.push_back(c);
  }
  return g;
}

// A member's PED alleles on X as letter pairs, by SNP of chr23.map.
std::vector<std::vector<std::string>> ped_alleles(const std::string& path) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : data_lines(path)) {
    const auto w = words(line);
    out.emplace_back();
    for (size_t k = 6; k + 1 < w.size(); k += 2) out.back().push_back(w[k] + w[k + 1]);
  }
  return out;
}

class FamsimX : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    ASSERT_EQ(famsim::run_famsim(x_family(dir_->str())), 0);
    g_ = new XFamily(load_x(dir_->str()));
  }
  static void TearDownTestSuite() {
    delete g_;
    delete dir_;
  }
  static TempDir* dir_;
  static XFamily* g_;
};
TempDir* FamsimX::dir_ = nullptr;
XFamily* FamsimX::g_ = nullptr;

TEST_F(FamsimX, MapSpreadsXOverItsLengthWithAFewPercentInTheRegions) {
  ASSERT_EQ(g_->names.size(), 4000u);
  int in_regions = 0;
  for (size_t m = 0; m < g_->pos.size(); ++m) {
    if (m > 0) {
      ASSERT_LT(g_->pos[m - 1], g_->pos[m]);
    }
    in_regions += in_par(g_->pos[m]);
  }
  EXPECT_GE(g_->pos.front(), 1);
  EXPECT_LE(g_->pos.back(), 155270560);
  EXPECT_GT(g_->pos.back(), 150000000);
  EXPECT_GE(in_regions, 40);   // 1.9 % of X: about 77 markers
  EXPECT_LE(in_regions, 120);
  // Chromosome number 23 in the files that write numbers.
  for (const std::string& line : data_lines(dir_->file("chr23.map"))) EXPECT_EQ(words(line)[0], "23");
  EXPECT_EQ(g_->ids.size(), 6u);
}

TEST_F(FamsimX, SexesAsAskedInEveryFile) {
  EXPECT_EQ(g_->male, std::vector<bool>({true, false, true, false, true, false}));
  const auto ped = data_lines(dir_->file("chr23.ped"));
  ASSERT_EQ(ped.size(), 6u);
  for (size_t k = 0; k < ped.size(); ++k) EXPECT_EQ(words(ped[k])[4], g_->male[k] ? "1" : "2");

  // Without --sexes they are drawn from the seed, as they always were.
  TempDir drawn;
  famsim::SimSettings s = x_family(drawn.str());
  s.sexes.clear();
  s.chrx_markers = 0;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  TempDir with_x;
  s.out_dir = with_x.str();
  s.chrx_markers = 2000;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  EXPECT_EQ(read_file(drawn.file("family.txt")), read_file(with_x.file("family.txt")));
}

TEST_F(FamsimX, FatherPassesHisXToDaughtersAndHisYToSons) {
  int sons = 0, daughters = 0;
  for (size_t k = 2; k < g_->ids.size(); ++k)
    for (size_t m = 0; m < g_->names.size(); ++m) {
      const auto [pat, mat] = g_->haps[k][m];
      ASSERT_EQ(pat, g_->male[k] ? 2 : 1) << g_->ids[k] << " marker " << m;
      ASSERT_TRUE(mat == 3 || mat == 4);
      (g_->male[k] ? sons : daughters)++;
    }
  EXPECT_EQ(sons, 2 * 4000);
  EXPECT_EQ(daughters, 2 * 4000);
  // The mother's two X recombine: 1.55 Morgans a meiosis.
  int stretches = 0;
  for (const std::string& line : data_lines(dir_->file("truth_haplotypes.txt")))
    stretches += words(line)[2] == "23";
  EXPECT_GT(stretches, 4);
}

// Genotypes as the PED gives them: a male's one X shows its allele twice;
// a daughter's first allele is her father's X, a son's alleles his
// mother's; in the regions a son's first allele is his father's Y.
TEST_F(FamsimX, PedFollowsTheXInheritance) {
  std::vector<int> snp;  // marker of each SNP of chr23.map
  for (const std::string& line : data_lines(dir_->file("chr23.map"))) snp.push_back(g_->index.at(words(line)[1]));
  const auto ped = ped_alleles(dir_->file("chr23.ped"));
  ASSERT_EQ(ped.size(), 6u);
  int checked_haploid = 0, checked_par = 0, het_in_par = 0;
  for (size_t j = 0; j < snp.size(); ++j) {
    const int m = snp[j];
    bool any_cnv = false;
    for (size_t k = 0; k < ped.size(); ++k) any_cnv |= g_->cn[k][m] != (g_->haploid(static_cast<int>(k), m) ? 1 : 2);
    if (any_cnv) continue;
    const std::string& father = ped[0][j];
    const std::string& mother = ped[1][j];
    for (size_t k = 2; k < ped.size(); ++k) {
      const std::string& child = ped[k][j];
      const int mat = g_->haps[k][m].second;
      if (g_->haploid(static_cast<int>(k), m)) {
        ASSERT_EQ(father[0], father[1]) << "the father has one X";
        ASSERT_EQ(child[0], child[1]) << g_->ids[k] << " marker " << m;
        ASSERT_EQ(child[1], mother[mat - 3]) << g_->ids[k] << " marker " << m;
        ++checked_haploid;
      } else {
        ASSERT_EQ(child[0], father[g_->male[k] ? 1 : 0]) << g_->ids[k] << " marker " << m;
        ASSERT_EQ(child[1], mother[mat - 3]) << g_->ids[k] << " marker " << m;
        if (in_par(g_->pos[m]) && g_->male[k]) {
          ++checked_par;
          het_in_par += child[0] != child[1];
        }
      }
    }
  }
  EXPECT_GT(checked_haploid, 2 * 3000);
  EXPECT_GT(checked_par, 2 * 40);
  EXPECT_GT(het_in_par, 10) << "sons are diploid in the regions";
}

// The intensity files: a male's X outside the regions at copy number 1
// (LRR at the CN-1 level, BAF homozygous), his regions diploid.
TEST_F(FamsimX, MalesHaveOneCopyOutsideTheRegions) {
  for (size_t k = 0; k < g_->ids.size(); ++k) {
    SCOPED_TRACE(g_->ids[k]);
    const auto lines = data_lines(dir_->file("samples/" + g_->ids[k] + ".txt"));
    double sum[2] = {0, 0};
    long n[2] = {0, 0}, het[2] = {0, 0}, snps[2] = {0, 0};
    for (size_t i = 1; i < lines.size(); ++i) {
      const auto w = words(lines[i]);
      const auto it = g_->index.find(w[0]);
      if (it == g_->index.end()) continue;
      const int m = it->second;
      const bool haploid = g_->haploid(static_cast<int>(k), m);
      if (g_->cn[k][m] != (haploid ? 1 : 2)) continue;
      const int where = in_par(g_->pos[m]) ? 1 : 0;
      sum[where] += std::stod(w[2]);
      ++n[where];
      if (w[0].rfind("rs", 0) != 0) continue;
      const double baf = std::stod(w[1]);
      ++snps[where];
      het[where] += baf > 0.25 && baf < 0.75;
    }
    ASSERT_GT(n[0], 3000);
    ASSERT_GT(n[1], 40);
    if (g_->male[k]) {
      EXPECT_NEAR(sum[0] / n[0], -0.66, 0.02);
      EXPECT_EQ(het[0], 0) << "one X: homozygous BAF";
    } else {
      EXPECT_NEAR(sum[0] / n[0], 0, 0.02);
      EXPECT_GT(het[0], snps[0] / 5);
    }
    EXPECT_NEAR(sum[1] / n[1], 0, 0.1) << "two copies in the regions";
    EXPECT_GT(het[1], snps[1] / 5);
  }
}

// Copy numbers are absolute and no line leaves a member at its normal copy
// number; outside the regions a son's inherited CNVs are his mother's, a
// daughter's from her father are the father's X CNVs, and a male's de novo
// CNVs on his one X are copy number 0, 2 or 3.
TEST_F(FamsimX, CnvsOnXHaveAbsoluteCopyNumbers) {
  int son_inherited = 0, daughter_paternal = 0, male_denovo = 0;
  for (const auto& c : g_->cnvs) {
    const bool haploid = g_->haploid(c.member, c.first);
    EXPECT_EQ(haploid, g_->haploid(c.member, c.last)) << "no CNV crosses a region's end";
    EXPECT_NE(c.cn, haploid ? 1 : 2) << g_->ids[c.member] << " " << c.first;
    if (c.member < 2) {
      ASSERT_EQ(c.origin, "inherited");
      EXPECT_EQ((c.hap - 1) / 2, c.member);
      if (haploid) {
        EXPECT_EQ(c.hap, 1) << "the father's Y holds no X";
        EXPECT_TRUE(c.cn == 0 || c.cn == 2);
      } else {
        EXPECT_TRUE(c.cn == 1 || c.cn == 3);
      }
      continue;
    }
    if (c.origin == "denovo") {
      if (haploid) {
        EXPECT_TRUE(c.cn == 0 || c.cn == 2 || c.cn == 3) << c.cn;
        ++male_denovo;
      }
      continue;
    }
    if (haploid) {
      EXPECT_TRUE(c.hap == 3 || c.hap == 4) << "a son with his father's X";
      EXPECT_TRUE(c.cn == 0 || c.cn == 2);
      ++son_inherited;
    } else if (!g_->male[c.member] && c.hap == 1) {
      // The father's X CNV at copy number 0 or 2 is 1 or 3 in a daughter.
      bool father_has = false;
      for (const auto& f : g_->cnvs)
        if (f.member == 0 && f.first <= c.first && c.last <= f.last) {
          father_has = true;
          EXPECT_EQ(c.cn, f.cn + 1);
        }
      EXPECT_TRUE(father_has);
      ++daughter_paternal;
    }
  }
  EXPECT_GT(son_inherited + daughter_paternal, 0);
  EXPECT_GT(male_denovo, 0);
}

// The phased VCF: males haploid on X outside the regions, diploid inside,
// and the IBD truth has no father-son segment outside the regions.
TEST_F(FamsimX, VcfGenotypesByPloidy) {
  const auto vcf = lines_of(gunzip(dir_->file("family.vcf.gz")));
  int haploid = 0, diploid_male = 0;
  bool contig = false;
  for (const std::string& line : vcf) {
    if (line.rfind("##contig=<ID=X,length=155270560>", 0) == 0) contig = true;
    if (line.empty() || line[0] == '#') continue;
    const auto w = words(line);
    if (w[0] != "X") continue;
    const long pos = std::stol(w[1]);
    for (size_t k = 0; k < g_->ids.size(); ++k) {
      const std::string& gt = w[9 + k];
      if (g_->male[k] && !in_par(pos)) {
        ASSERT_TRUE(gt == "0" || gt == "1" || gt == ".") << line;
        ++haploid;
      } else {
        ASSERT_TRUE(gt.size() == 3 && gt[1] == '|') << line;
        diploid_male += g_->male[k];
      }
    }
  }
  EXPECT_TRUE(contig);
  EXPECT_GT(haploid, 3 * 3000);
  EXPECT_GT(diploid_male, 3 * 40);

  int par_segments = 0;
  for (const std::string& line : lines_of(gunzip(dir_->file("truth_segments.ibd.gz")))) {
    const auto w = words(line);
    if (w[4] != "X") continue;
    const int a = static_cast<int>(std::find(g_->ids.begin(), g_->ids.end(), w[0]) - g_->ids.begin());
    const int b = static_cast<int>(std::find(g_->ids.begin(), g_->ids.end(), w[2]) - g_->ids.begin());
    if (a == 0 && g_->male[b]) {
      EXPECT_TRUE(in_par(std::stol(w[5])) && in_par(std::stol(w[6]))) << line;
      EXPECT_EQ(w[1], "2") << "his Y in the regions";
      ++par_segments;
    }
  }
  EXPECT_GE(par_segments, 2);
  for (const std::string& line : data_lines(dir_->file("chr23.match"))) {
    const auto w = words(line);
    if (w[1] == g_->ids[0] && (w[3] == g_->ids[2] || w[3] == g_->ids[4])) {
      EXPECT_TRUE(in_par(std::stol(w[5])) && in_par(std::stol(w[6]))) << line;
    }
  }
}

// --vcf-male-x-diploid: the same VCF with a male's one X written twice.
TEST_F(FamsimX, MalesHomozygousDiploidWhenAsked) {
  TempDir dir;
  famsim::SimSettings s = x_family(dir.str());
  s.vcf_male_x_diploid = true;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const auto haploid = lines_of(gunzip(dir_->file("family.vcf.gz")));
  const auto diploid = lines_of(gunzip(dir.file("family.vcf.gz")));
  ASSERT_EQ(haploid.size(), diploid.size());
  int rewritten = 0;
  for (size_t i = 0; i < haploid.size(); ++i) {
    const auto a = tooltest::tab_fields(haploid[i]), b = tooltest::tab_fields(diploid[i]);
    ASSERT_EQ(a.size(), b.size());
    for (size_t f = 0; f < a.size(); ++f) {
      if (f >= 9 && a[f].size() == 1) {
        ASSERT_EQ(b[f], a[f] + "|" + a[f]) << haploid[i];
        ++rewritten;
      } else {
        ASSERT_EQ(a[f], b[f]) << haploid[i];
      }
    }
  }
  EXPECT_GT(rewritten, 3 * 3000);
}

// Lines of a file without those of X: a line with a field that is one of
// X's marker names or the chromosome's name (the vendor layout's other
// markers named X and XY go too), and without the final report's marker
// count.
std::vector<std::string> autosomal_lines(const std::string& text, const std::set<std::string>& x_tokens) {
  std::vector<std::string> out;
  for (const std::string& line : lines_of(text)) {
    bool x = line.rfind("##contig=<ID=X", 0) == 0 || line.rfind("##contig=<ID=chrX", 0) == 0 ||
             line.rfind("Num SNPs\t", 0) == 0 || line.rfind("Total SNPs\t", 0) == 0;
    for (const std::string& field : tooltest::tab_fields(line)) x |= x_tokens.count(field) > 0;
    if (!x) out.push_back(line);
  }
  return out;
}

TEST(FamsimXAutosomes, AsInTheRunWithoutX) {
  for (bool vendor : {false, true}) {
    SCOPED_TRACE(vendor ? "vendor layout" : "plain layout");
    TempDir without, with;
    famsim::SimSettings s = tooltest::family_settings(41, 3, 2, 600, without.str());
    s.spacing = 40000;
    s.vcf = !vendor;
    s.vcf_signal = vendor;
    s.vendor_layout = vendor;
    s.final_report = vendor;
    s.gc_waves = 0.3;
    s.missing_rate = 0.01;
    s.noisy_member = 2;
    ASSERT_EQ(famsim::run_famsim(s), 0);
    s.out_dir = with.str();
    s.chrx_markers = 1000;  // the sexes drawn from the seed, as without X
    ASSERT_EQ(famsim::run_famsim(s), 0);
    std::set<std::string> x_tokens = {"X", "chrX", "XY", "23"};
    for (const std::string& line : data_lines(with.file("configfile/Illumina.550k.pfb"))) {
      const auto w = words(line);
      if (w[1] == "X") x_tokens.insert(w[0]);
    }
    ASSERT_GT(x_tokens.size(), 1000u);
    int compared = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(without.str())) {
      if (!e.is_regular_file()) continue;
      const std::string name = std::filesystem::relative(e.path(), without.str()).string();
      SCOPED_TRACE(name);
      const bool gz = e.path().extension() == ".gz";
      const std::string a = gz ? gunzip(e.path().string()) : read_file(e.path().string());
      const std::string b = gz ? gunzip(with.file(name)) : read_file(with.file(name));
      ++compared;
      if (name.rfind("chr", 0) == 0 || name == "filelist.txt" || name == "parameters.txt" ||
          name == "family.txt") {
        EXPECT_TRUE(a == b);
      } else {
        // The truth's lines of other chromosomes and the autosomal rows
        // stay as they were, in their order.
        EXPECT_TRUE(autosomal_lines(a, x_tokens) == autosomal_lines(b, x_tokens));
      }
    }
    EXPECT_GE(compared, 19);
    if (vendor) {
      // X's own rows, named X, stand for X and XY; the report counts its rows.
      std::map<std::string, int> rows_of;
      for (const std::string& line : data_lines(with.file("configfile/Illumina.550k.pfb")))
        ++rows_of[tooltest::tab_fields(line)[1]];
      EXPECT_EQ(rows_of["X"], 1000);
      EXPECT_EQ(rows_of.count("XY"), 0u);
      EXPECT_EQ(rows_of["Y"], 3);
      const auto report = data_lines(with.file("final_report.txt"));
      const size_t data_at = std::find(report.begin(), report.end(), "[Data]") - report.begin();
      ASSERT_LT(data_at, report.size());
      EXPECT_EQ(report[2], "Num SNPs\t" + std::to_string(2 * 600 + 1000 + 6));
      EXPECT_EQ(report.size() - data_at - 2, 5u * (2 * 600 + 1000 + 6));
    }
    for (const char* x_file : {"chr23.map", "chr23.ped", "chr23.match"})
      EXPECT_TRUE(std::filesystem::exists(with.file(x_file))) << x_file;
  }
}

// --common-cnv on X: the mother's haplotype 4 lost at markers 1001-1040,
// so a son with it has none there, a daughter one copy; the father's Y
// takes none outside the regions.
TEST(FamsimXPlacedCnv, ACommonCnvOnX) {
  TempDir dir;
  famsim::SimSettings s = x_family(dir.str());
  s.placed = {{23, 1001, 1040, 1, 4}};
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const XFamily g = load_x(dir.str());
  ASSERT_FALSE(in_par(g.pos[1000]) || in_par(g.pos[1039]));
  int carriers = 0;
  for (size_t k = 1; k < g.ids.size(); ++k)
    for (int m = 1000; m < 1040; ++m) {
      const bool carries = k == 1 || g.haps[k][m].second == 4;
      const int normal = g.male[k] ? 1 : 2;
      ASSERT_EQ(g.cn[k][m], carries ? normal - 1 : normal) << g.ids[k] << " marker " << m;
      carriers += carries;
    }
  EXPECT_GT(carriers, 40);
  bool mothers = false;
  for (const auto& c : g.cnvs)
    mothers |= c.member == 1 && c.first == 1000 && c.last == 1039 && c.cn == 1 && c.hap == 4;
  EXPECT_TRUE(mothers);

  TempDir y;
  s.out_dir = y.str();
  s.placed = {{23, 1001, 1040, 3, 2}};
  EXPECT_NE(famsim::run_famsim(s), 0) << "the father's Y holds no X there";
}

TEST(FamsimXOptions, ChrxSexesAndDenovoX) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* message;
  } cases[] = {
      {{"--chrx", "3000", "--sexes", "MfF", "--children", "3", "--denovo-x", "4", "--out", "d"}, true, ""},
      {{"--chrx", "0", "--out", "d"}, true, ""},
      {{"--chrx", "10", "--out", "d"}, false, "option --chrx needs 0 (no X) or 50 to 100000 markers, not 10"},
      {{"--chrx", "-1", "--out", "d"}, false, "option --chrx"},
      {{"--sexes", "MX", "--out", "d"}, false, "one letter M or F per child"},
      {{"--sexes", "MFF", "--out", "d"}, false, "--sexes gives 3 letters for 2 children"},
      {{"--common-cnv", "X:5-9:3:2", "--chrx", "100", "--out", "d"}, true, ""},
      {{"--common-cnv", "X:5-200:3", "--chrx", "100", "--out", "d"},
       false,
       "option --common-cnv: markers 5-200 of chromosome X are not among its 100 markers (--chrx)"},
      {{"--common-cnv", "23:5-9:1", "--out", "d"}, false, "are not among its 0 markers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    famsim::SimSettings s;
    std::string error;
    const famsim::ParseResult r = famsim::parse_arguments(c.args, s, error);
    EXPECT_EQ(r == famsim::ParseResult::Run, c.ok) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  famsim::SimSettings s;
  std::string error;
  ASSERT_EQ(famsim::parse_arguments(cases[0].args, s, error), famsim::ParseResult::Run);
  EXPECT_EQ(s.chrx_markers, 3000);
  EXPECT_EQ(s.sexes, "MfF");
  EXPECT_EQ(s.denovo_x_per_child, 4);
  famsim::SimSettings d;
  EXPECT_EQ(d.chrx_markers, 0);
  EXPECT_TRUE(d.sexes.empty());
}

}  // namespace
