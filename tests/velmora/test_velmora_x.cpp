// Chromosome X from famprep to velmora's share list: a hand-made family of
// two daughters and a son whose second daughter has a maternal crossover.
//
// 1200 markers on X: the first 300 in the first pseudo-autosomal region
// (GRCh37: 60001-2699520), the others outside it. The founders' haplotypes
// are drawn at random (alleles 0/1 at one half each): the father's X (Fx)
// and, in the region, his Y's copy (Fy); the mother's M1 and M2.
//   d1  (Fx, M1) everywhere                      -> labels (1, 3)
//   d2  (Fx, M1) up to marker 700, (Fx, M2) on   -> (1, 3), then (1, 4)
//   son (Fy, M2) in the region, M2 outside it    -> (2, 4)
// The father is haploid outside the region ("1"), the son haploid at odd
// markers and homozygous diploid ("1|1") at even ones, as phasers write
// males. The first child is velmora's reference (its labels are the
// founders' first ones), so the labels above are the expected share list:
// father (1, 2), mother (3, 4), then the children, one line per stretch,
// a line closing at the end of the region and at the crossover.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

using testutil::read_file;
using testutil::run;
using testutil::TempDir;
using testutil::write_file;

namespace {

constexpr int kMarkers = 1200;
constexpr int kRegion = 300;     // markers 1-300 in the pseudo-autosomal region
constexpr int kCrossover = 700;  // d2's maternal haplotype is M2 from marker 701 on

struct Founders {
  std::vector<int> fx, fy, m1, m2;
};

Founders draw_founders() {
  Founders f;
  unsigned long long state = 12345;
  auto bit = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) & 1);
  };
  for (int i = 0; i < kMarkers; ++i) {
    f.fx.push_back(bit());
    f.fy.push_back(bit());
    f.m1.push_back(bit());
    f.m2.push_back(bit());
  }
  return f;
}

// The family's VCF; phased with '|', or unphased with '/' throughout.
// son_het marks a marker outside the region where the son is (wrongly)
// called heterozygous.
std::string family_vcf(bool phased, int son_het = -1) {
  const Founders f = draw_founders();
  const std::string sep = phased ? "|" : "/";
  std::string vcf =
      "##fileformat=VCFv4.2\n##contig=<ID=X>\n"
      "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
      "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tdad\tmum\td1\td2\tson\n";
  for (int i = 0; i < kMarkers; ++i) {
    const bool region = i < kRegion;
    const long pos = region ? 100000 + 5000L * i : 3000000 + 10000L * (i - kRegion);
    auto pair = [&](int a, int b) { return std::to_string(a) + sep + std::to_string(b); };
    const int d2m = i < kCrossover ? f.m1[i] : f.m2[i];
    std::string son = region ? pair(f.fy[i], f.m2[i])
                      : i % 2 ? std::to_string(f.m2[i])
                              : pair(f.m2[i], f.m2[i]);
    if (i == son_het) son = pair(0, 1);
    vcf += "X\t" + std::to_string(pos) + "\tx" + std::to_string(i + 1) + "\tA\tG\t.\t.\t.\tGT\t" +
           (region ? pair(f.fx[i], f.fy[i]) : std::to_string(f.fx[i])) + "\t" + pair(f.m1[i], f.m2[i]) +
           "\t" + pair(f.fx[i], f.m1[i]) + "\t" + pair(f.fx[i], d2m) + "\t" + son + "\n";
  }
  return vcf;
}

struct Rows {
  std::vector<std::string> first, last, labels;
};

// The share list's lines split into first SNP, last SNP and label pairs.
Rows share_rows(const std::string& text) {
  Rows r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string chr, first, last, label, labels;
    w >> chr >> first >> last;
    while (w >> label) labels += (labels.empty() ? "" : " ") + label;
    EXPECT_EQ(chr, "23") << line;
    r.first.push_back(first);
    r.last.push_back(last);
    r.labels.push_back(labels);
  }
  return r;
}

// famprep, then velmora on chromosome 23, in dir; the share list.
std::string share_list(const TempDir& dir, const std::string& vcf, const std::string& fam,
                       std::string* famprep_log = nullptr) {
  write_file(dir.file("in.vcf"), vcf);
  write_file(dir.file("in.fam"), fam);
  write_file(dir.file("filelist.txt"), "dad.txt dad\nmum.txt mum\nd1.txt d1\nd2.txt d2\nson.txt son\n");
  const testutil::RunResult prep =
      run(FAMPREP_BIN, {"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"}, dir.path());
  EXPECT_EQ(prep.status, 0) << prep.err;
  EXPECT_EQ(prep.out, "23\n");
  if (famprep_log) *famprep_log = prep.err;
  const testutil::RunResult share =
      run(VELMORA_BIN, {"out/chr23.map", "out/chr23.ped", "out/chr23.match", "out/family.txt", "filelist.txt",
                        "share.txt"},
          dir.path());
  EXPECT_EQ(share.status, 0) << share.err;
  return read_file(dir.file("share.txt"));
}

const char* kFam =
    "F dad 0 0 1 -9\nF mum 0 0 2 -9\nF d1 dad mum 2 -9\nF d2 dad mum 2 -9\nF son dad mum 1 -9\n";

TEST(VelmoraX, DaughtersCarryTheFathersXSonsHisYOnlyTheMothersRecombine) {
  const struct {
    const char* route;
    bool phased;
    const char* fam;
  } cases[] = {
      {"phased VCF", true, kFam},
      {"unphased VCF, phased by transmission", false, kFam},
      // The son's sex left open: taken as male from his X (no heterozygous
      // genotype outside the region), by famprep and by velmora.
      {"phased VCF, the son's sex unknown", true,
       "F dad 0 0 1 -9\nF mum 0 0 2 -9\nF d1 dad mum 2 -9\nF d2 dad mum 2 -9\nF son dad mum 0 -9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    TempDir dir;
    const Rows r = share_rows(share_list(dir, family_vcf(c.phased), c.fam));
    ASSERT_EQ(r.labels.size(), 3u);
    // The region's end closes a line, though no label changes there (at
    // its last marker kept: transmission leaves out the SNPs it cannot phase).
    EXPECT_EQ(r.first[0], "x1");
    EXPECT_LE(std::stoi(r.last[0].substr(1)), kRegion) << r.last[0];
    EXPECT_GT(std::stoi(r.first[1].substr(1)), kRegion) << r.first[1];
    if (c.phased) {
      EXPECT_EQ(r.last[0], "x300");
    }
    EXPECT_EQ(r.labels[0], "1 2 3 4 1 3 1 3 2 4");
    EXPECT_EQ(r.labels[1], "1 2 3 4 1 3 1 3 2 4");
    EXPECT_EQ(r.labels[2], "1 2 3 4 1 3 1 4 2 4");
    EXPECT_EQ(r.last[2], "x1200");
    // The crossover between markers 700 and 701, within a few markers.
    const int last = std::stoi(r.last[1].substr(1));
    EXPECT_GE(last, kCrossover - 5) << r.last[1];
    EXPECT_LE(last, kCrossover + 5) << r.last[1];
    EXPECT_EQ(std::stoi(r.first[2].substr(1)), last + 1);
  }
}

TEST(VelmoraX, AMalesHeterozygousCallOutsideTheRegionIsCountedAndMissing) {
  TempDir dir;
  std::string log;
  const Rows r = share_rows(share_list(dir, family_vcf(true, 500), kFam, &log));
  EXPECT_NE(log.find("sample son: 1 of 1200 genotypes missing (written 0 0): 1 heterozygous on X "
                     "outside the pseudo-autosomal regions"),
            std::string::npos)
      << log;
  // Marker 501 of the son's PED line is "0 0" (fields 7 on, two per marker).
  std::istringstream ped(read_file(dir.file("out/chr23.ped")));
  std::string line, son;
  while (std::getline(ped, line))
    if (line.rfind("F son ", 0) == 0) son = line;
  std::istringstream w(son);
  std::vector<std::string> fields;
  for (std::string f; w >> f;) fields.push_back(f);
  ASSERT_EQ(fields.size(), 6u + 2 * kMarkers);
  EXPECT_EQ(fields[6 + 2 * 500], "0");
  EXPECT_EQ(fields[6 + 2 * 500 + 1], "0");
  ASSERT_EQ(r.labels.size(), 3u);
  EXPECT_EQ(r.labels[2], "1 2 3 4 1 3 1 4 2 4");
}

}  // namespace
