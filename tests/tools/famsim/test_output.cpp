// famsim's files read back the way velmora and trelvo read them, and checked
// against the truth files and the genetics they describe.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Famsim.h"
#include "ToolTestUtil.h"

namespace {

using tooltest::data_lines;
using tooltest::family_settings;
using tooltest::read_file;
using tooltest::set_cnv_counts;
using tooltest::TempDir;
using tooltest::words;

// The base family of this file: seed 11, three children, two chromosomes of 3000 markers. The
// expected file count, the crossover limits and the minimum of checked genotypes below depend on
// these numbers.
famsim::SimSettings small_family(const std::string& dir) {
  famsim::SimSettings s = family_settings(11, 3, 2, 3000, dir);
  s.spacing = 40000;  // 120 Mb chromosomes: crossovers in most meioses
  set_cnv_counts(s, 3, 2);
  return s;
}

// What the tests know about a generated directory.
struct Generated {
  // Chromosomes are stored from 0 here but numbered from 1 in the files and in where and Cnv,
  // which explains the many c - 1 below.
  std::vector<std::vector<std::string>> names;  // [chr-1][marker]
  std::vector<std::vector<long>> pos;
  std::vector<std::vector<std::string>> pfb;
  std::map<std::string, std::pair<int, int>> where;  // name -> (chr, marker)
  std::vector<std::string> ids;                     // file-list order
  struct Cnv {
    int member, chr, first, last, cn, hap;
    std::string origin;
  };
  std::vector<Cnv> cnvs;  // markers 0-based
  // [member][chr-1][marker] founder haplotypes 1..4 (children from the truth)
  std::vector<std::vector<std::vector<std::pair<int, int>>>> haps;
  // [member][chr-1][marker] copy number from the truth
  std::vector<std::vector<std::vector<int>>> cn;
};

// Parses the map first, since the truth files are checked against its names and positions, then
// the file list, which gives the number of members. Marker numbers in the truth files count from 1
// and are turned into indices from 0. The checks are EXPECTs because the function returns a value.
Generated load(const famsim::SimSettings& s) {
  Generated g;
  const std::string dir = s.out_dir;
  g.names.resize(s.chromosomes);
  g.pos.resize(s.chromosomes);
  g.pfb.resize(s.chromosomes);
  for (const std::string& line : data_lines(dir + "/configfile/Illumina.550k.pfb")) {
    auto w = words(line);
    EXPECT_EQ(w.size(), 4u) << line;
    const int c = std::stoi(w[1]);
    // The index is the number of markers stored so far, so this has to come before the push_back
    // below.
    g.where[w[0]] = {c, static_cast<int>(g.names[c - 1].size())};
    g.names[c - 1].push_back(w[0]);
    g.pos[c - 1].push_back(std::stol(w[2]));
    // Kept as text, so that a test can compare the exact spelling "2" of copy-number probes.
    g.pfb[c - 1].push_back(w[3]);
  }
  for (const std::string& line : data_lines(dir + "/filelist.txt")) g.ids.push_back(words(line)[1]);
  const int members = static_cast<int>(g.ids.size());
  g.haps.assign(members, {});
  g.cn.assign(members, {});
  for (int m = 0; m < members; ++m)
    for (int c = 0; c < s.chromosomes; ++c) {
      // The father gets haplotypes 1 and 2, the mother 3 and 4. The first child starts with 5 and
      // 6, which no founder has, so a marker that the truth file leaves out fails the checks on
      // parental haplotypes.
      g.haps[m].push_back(std::vector<std::pair<int, int>>(s.markers, {2 * m + 1, 2 * m + 2}));
      // The truth lists CNVs alone; every other marker has two copies.
      g.cn[m].push_back(std::vector<int>(s.markers, 2));
    }
  for (const std::string& line : data_lines(dir + "/truth_haplotypes.txt")) {
    auto w = words(line);
    EXPECT_EQ(w.size(), 11u) << line;
    const int member = std::stoi(w[0]) - 1, c = std::stoi(w[2]);
    EXPECT_EQ(w[1], g.ids[member]);
    const int first = std::stoi(w[3]) - 1, last = std::stoi(w[4]) - 1;
    EXPECT_EQ(w[7], g.names[c - 1][first]);
    EXPECT_EQ(w[8], g.names[c - 1][last]);
    EXPECT_EQ(std::stol(w[5]), g.pos[c - 1][first]);
    // Both ends belong to the stretch: markers 1 to 10 of the file fill indices 0 to 9.
    for (int k = first; k <= last; ++k) g.haps[member][c - 1][k] = {std::stoi(w[9]), std::stoi(w[10])};
  }
  for (const std::string& line : data_lines(dir + "/truth_cnv.txt")) {
    auto w = words(line);
    EXPECT_EQ(w.size(), 13u) << line;
    // The fields are filled by position in the order member, chr, first, last, cn, hap, origin,
    // while the file has the origin (word 12) before the haplotype (word 13).
    Generated::Cnv t{std::stoi(w[0]) - 1, std::stoi(w[2]), std::stoi(w[3]) - 1,
                     std::stoi(w[4]) - 1, std::stoi(w[10]), std::stoi(w[12]), w[11]};
    // The file's own marker count includes both ends: 1001 to 1040 is 40.
    EXPECT_EQ(std::stoi(w[5]), t.last - t.first + 1);
    EXPECT_EQ(w[8], g.names[t.chr - 1][t.first]);
    EXPECT_EQ(w[9], g.names[t.chr - 1][t.last]);
    EXPECT_EQ(std::stol(w[7]), g.pos[t.chr - 1][t.last]);
    for (int k = t.first; k <= t.last; ++k) g.cn[t.member][t.chr - 1][k] = t.cn;
    g.cnvs.push_back(t);
  }
  return g;
}

// Generates and parses one family for the whole suite. The tests share it through static members
// and only read it, so they can run in any order; a test that needs other settings makes its own
// directory.
class FamsimOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    settings_ = small_family(dir_->str());
    ASSERT_EQ(famsim::run_famsim(settings_), 0);
    // Reached only after a successful run, because an ASSERT returns from the function on failure.
    gen_ = new Generated(load(settings_));
  }
  static void TearDownTestSuite() {
    delete gen_;
    delete dir_;
  }
  static TempDir* dir_;
  static famsim::SimSettings settings_;
  static Generated* gen_;
};
TempDir* FamsimOutput::dir_ = nullptr;
famsim::SimSettings FamsimOutput::settings_;
Generated* FamsimOutput::gen_ = nullptr;

// Every regular file under a directory, by relative path.
std::map<std::string, std::string> all_files(const std::string& dir) {
  // The keys are relative to the directory, so the maps of two output directories can be compared
  // directly.
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file())
      out[std::filesystem::relative(e.path(), dir).string()] = read_file(e.path().string());
  return out;
}

TEST_F(FamsimOutput, SameSeedSameFilesOtherSeedOtherFiles) {
  TempDir again, other;
  famsim::SimSettings s = small_family(again.str());
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const auto first = all_files(dir_->str());
  const auto second = all_files(again.str());
  // That is 17 files. The shared ones are the map, the file list, the family file, the parameters
  // and the two truth files; each chromosome has a .map, a .ped and a .match file.
  ASSERT_EQ(first.size(), 6 + 3u * 2 + 5u);  // 6 shared files, 3 per chromosome, 5 samples
  // Compared inside EXPECT_TRUE, so a failure does not print the contents of the files.
  EXPECT_TRUE(first == second);

  s = small_family(other.str());
  s.seed = 12;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const auto third = all_files(other.str());
  // Three files that depend on the random draws. Not every file has to change with the seed.
  for (const char* name : {"samples/FAM1_child1.txt", "chr1.ped", "truth_cnv.txt"})
    EXPECT_NE(first.at(name), third.at(name)) << name;
}

TEST_F(FamsimOutput, MarkerMapAsTrelvoReadsIt) {
  int cn_probes = 0, total = 0;
  for (int c = 0; c < settings_.chromosomes; ++c) {
    ASSERT_EQ(gen_->names[c].size(), static_cast<size_t>(settings_.markers));
    for (int m = 0; m < settings_.markers; ++m) {
      const std::string& name = gen_->names[c][m];
      const bool cn = name.rfind("cnvi", 0) == 0;
      ASSERT_TRUE(cn || name.rfind("rs", 0) == 0) << name;
      if (m > 0) {
        // Strictly increasing, so two markers of a chromosome may not share a position.
        ASSERT_LT(gen_->pos[c][m - 1], gen_->pos[c][m]);
      }
      const double p = std::stod(gen_->pfb[c][m]);
      if (cn) {
        // Copy-number probes have no allele frequency; the 2 lies outside the range of a real one
        // and marks them.
        EXPECT_EQ(gen_->pfb[c][m], "2");
      } else {
        EXPECT_GT(p, 0);
        EXPECT_LT(p, 1);
      }
      cn_probes += cn;
      ++total;
    }
  }
  // where is keyed by name, so a name used twice would leave it smaller than the total.
  EXPECT_EQ(gen_->where.size(), static_cast<size_t>(total));  // names are unique
  EXPECT_NEAR(static_cast<double>(cn_probes) / total, settings_.cn_fraction, 0.01);
  const std::string text = read_file(dir_->file("configfile/Illumina.550k.pfb"));
  EXPECT_EQ(text.rfind("rs", 0), 0u) << "no title line by default";
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(FamsimOutput, FileListFamilyFileAndParameters) {
  const std::vector<std::string> ids = {"FAM1_father", "FAM1_mother", "FAM1_child1",
                                        "FAM1_child2", "FAM1_child3"};
  // The tests rely on this order: member 0 is the father, member 1 the mother, and members from 2
  // on are children.
  EXPECT_EQ(gen_->ids, ids);
  for (const std::string& line : data_lines(dir_->file("filelist.txt"))) {
    auto w = words(line);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir_->file(w[0]))) << w[0];
  }
  auto family = data_lines(dir_->file("family.txt"));
  ASSERT_EQ(family.size(), 5u);
  for (size_t k = 0; k < family.size(); ++k) {
    auto w = words(family[k]);
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[0], "FAM1");
    EXPECT_EQ(w[1], ids[k]);
    // The parents themselves have 0 for father and mother; each child names both.
    EXPECT_EQ(w[2], k < 2 ? "0" : ids[0]);
    EXPECT_EQ(w[3], k < 2 ? "0" : ids[1]);
  }
  EXPECT_EQ(read_file(dir_->file("parameters.txt")),
            "-3.53 -0.66 0 0.4 0.68\n1.33 0.28 0.16 0.21 0.19\n0.016 0.035 0.04 0.045 0.045\n");

  TempDir noisy;
  famsim::SimSettings s = small_family(noisy.str());
  s.chromosomes = 1;
  s.markers = 500;
  set_cnv_counts(s, 1, 0);
  s.noise = 2;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  // Noise 2 halves the LRR means (-3.53 becomes -1.765) and doubles the BAF spreads (0.016 becomes
  // 0.032), while the LRR spreads in the second line stay the same.
  EXPECT_EQ(read_file(noisy.file("parameters.txt")),
            "-1.765 -0.33 0 0.2 0.34\n1.33 0.28 0.16 0.21 0.19\n0.032 0.07 0.08 0.09 0.09\n");
}

// velmora reads the allele text of a PED line by position: four characters
// per marker, separator, first allele, separator, second allele.
TEST_F(FamsimOutput, PhasedPedIsMendelianOutsideCnvs) {
  for (int c = 1; c <= settings_.chromosomes; ++c) {
    std::vector<std::string> snps;
    for (const std::string& line : data_lines(dir_->file("chr" + std::to_string(c) + ".map"))) {
      auto w = words(line);
      ASSERT_EQ(w.size(), 4u);
      EXPECT_EQ(w[0], std::to_string(c));
      EXPECT_EQ(std::stol(w[3]), gen_->pos[c - 1][gen_->where.at(w[1]).second]);
      EXPECT_EQ(w[1].rfind("rs", 0), 0u) << "copy-number probes have no genotype";
      snps.push_back(w[1]);
    }
    auto ped = data_lines(dir_->file("chr" + std::to_string(c) + ".ped"));
    ASSERT_EQ(ped.size(), gen_->ids.size());
    // SNP j of a member has its first allele at 2j and its second at 2j + 1.
    std::vector<std::string> alleles(ped.size());  // two characters per SNP
    for (size_t k = 0; k < ped.size(); ++k) {
      auto w = words(ped[k]);
      ASSERT_EQ(w.size(), 6 + 2 * snps.size());
      EXPECT_EQ(w[1], gen_->ids[k]);
      // Allele text: after the sixth word, exactly 4 characters per marker.
      size_t p = 0;
      // Each pass skips the blanks before a word and then the word itself. After six passes p is
      // at the separator in front of the first allele.
      for (int field = 0; field < 6; ++field) {
        p = ped[k].find_first_not_of(' ', p);
        p = ped[k].find(' ', p);
      }
      const std::string text = ped[k].substr(p);
      ASSERT_EQ(text.size(), 4 * snps.size());
      for (size_t m = 0; m < snps.size(); ++m) {
        // In a group such as " A B" the alleles are characters 1 and 3; 0 and 2 are separators.
        alleles[k] += text[4 * m + 1];
        alleles[k] += text[4 * m + 3];
      }
    }
    int checked = 0;
    for (size_t j = 0; j < snps.size(); ++j) {
      // The PED holds SNPs alone, so j counts fewer markers than the full map, and the truth has
      // to be looked up by the map's index.
      const int m = gen_->where.at(snps[j]).second;
      bool any_cnv = false;
      // A marker is skipped if anyone in the family has a copy number other than 2 there, since
      // two alleles cannot then be traced simply from parent to child.
      for (size_t k = 0; k < ped.size(); ++k) any_cnv |= gen_->cn[k][c - 1][m] != 2;
      if (any_cnv) continue;
      for (size_t k = 2; k < ped.size(); ++k) {
        const auto [pat, mat] = gen_->haps[k][c - 1][m];
        ASSERT_TRUE(pat == 1 || pat == 2);
        ASSERT_TRUE(mat == 3 || mat == 4);
        // The first allele is the father's. With pat 2 the child must have the father's second
        // allele, at 2j + 1. For the mother, mat 3 and 4 select her first and second.
        EXPECT_EQ(alleles[k][2 * j], alleles[0][2 * j + (pat - 1)]) << gen_->ids[k] << " " << snps[j];
        EXPECT_EQ(alleles[k][2 * j + 1], alleles[1][2 * j + (mat - 3)]) << gen_->ids[k] << " " << snps[j];
        ++checked;
      }
    }
    // Three children with more than 1500 SNPs each on average, so the skipping above cannot have
    // emptied the test.
    EXPECT_GT(checked, 3 * 1500);
  }
}

TEST_F(FamsimOutput, ChildrenRecombine) {
  int switches = 0;
  for (const std::string& line : data_lines(dir_->file("truth_haplotypes.txt"))) {
    auto w = words(line);
    // A new line starts wherever either of the child's two haplotypes changes, so starts after
    // marker 1 count the crossovers. Two at the same marker would count once.
    if (std::stoi(w[3]) > 1) ++switches;  // a stretch not at a chromosome start
  }
  // 3 children x 2 meioses x 2 chromosomes of 1.2 Morgans: about 14 crossovers.
  EXPECT_GE(switches, 4);
  EXPECT_LE(switches, 30);
}

TEST_F(FamsimOutput, InheritedCnvsAppearInTheCarriers) {
  int carried = 0, not_carried = 0;
  for (const auto& e : gen_->cnvs) {
    if (e.member >= 2) {
      // Every child CNV is de novo or carried on a haplotype the child has.
      if (e.origin == "denovo") {
        EXPECT_EQ(e.hap, 0);
        // A de novo CNV lies on no founder haplotype, hence hap 0, and two copies would be no CNV.
        EXPECT_TRUE(e.cn == 0 || e.cn == 1 || e.cn == 3 || e.cn == 4);
        continue;
      }
      // Tested at each marker, so a crossover inside the CNV that takes the child off the
      // haplotype fails.
      for (int k = e.first; k <= e.last; ++k) {
        const auto [pat, mat] = gen_->haps[e.member][e.chr - 1][k];
        ASSERT_TRUE(pat == e.hap || mat == e.hap) << "child CNV on a haplotype it lacks";
      }
      continue;
    }
    ASSERT_EQ(e.origin, "inherited");
    ASSERT_TRUE(e.cn == 1 || e.cn == 3);
    // Haplotypes 1 and 2 give member 0, 3 and 4 give member 1.
    ASSERT_EQ((e.hap - 1) / 2, e.member) << "founder CNV on the other parent's haplotype";
    for (size_t child = 2; child < gen_->ids.size(); ++child) {
      for (int k = e.first; k <= e.last; ++k) {
        const auto [pat, mat] = gen_->haps[child][e.chr - 1][k];
        const bool carries = pat == e.hap || mat == e.hap;
        // A carrier has the founder's copy number, because the other parent adds one normal copy
        // just as the founder's other haplotype does. A child without the haplotype must have 2 at
        // this marker, so no other CNV may overlap it.
        EXPECT_EQ(gen_->cn[child][e.chr - 1][k], carries ? e.cn : 2)
            << gen_->ids[child] << " chr " << e.chr << " marker " << k;
        (carries ? carried : not_carried)++;
      }
    }
  }
  // Both outcomes have to occur, or one side of the comparison above would be untested.
  EXPECT_GT(carried, 0);
  EXPECT_GT(not_carried, 0);
}

TEST(FamsimPlacedCnv, ACommonCnvSitsAtItsMarkersInEveryFamily) {
  // With --map-seed families of other seeds share the map, and --common-cnv
  // puts the same CNV on the named founder haplotype whatever the seed; the
  // drawn inherited CNVs keep clear of it.
  TempDir reference;
  ASSERT_EQ(famsim::run_famsim(small_family(reference.str())), 0);  // seed 11
  for (uint64_t seed : {3u, 4u}) {
    SCOPED_TRACE(seed);
    TempDir dir;
    famsim::SimSettings s = small_family(dir.str());
    s.seed = seed;
    s.map_seed = 11;
    s.has_map_seed = true;
    // Chromosome, first and last marker counted from 1, copy number, founder haplotype. Markers
    // 1001 to 1040 are therefore looked for at 1000 to 1039 below.
    s.placed = {{2, 1001, 1040, 1, 3}, {1, 200, 212, 3, 2}};
    ASSERT_EQ(famsim::run_famsim(s), 0);
    const Generated g = load(s);
    // One array: the map of seed 11, whatever the family's seed.
    EXPECT_EQ(read_file(dir.file("configfile/Illumina.550k.pfb")),
              read_file(reference.file("configfile/Illumina.550k.pfb")));
    int found = 0;
    for (const auto& e : g.cnvs) {
      // Children may carry the placed CNVs as well, so counting their lines would spoil the count
      // of 2.
      if (e.member >= 2) continue;
      const bool placed2 = e.chr == 2 && e.first == 1000 && e.last == 1039;
      const bool placed1 = e.chr == 1 && e.first == 199 && e.last == 211;
      if (placed2) {
        EXPECT_EQ(e.member, 1) << "haplotype 3 is the mother's";
        EXPECT_EQ(e.cn, 1);
        EXPECT_EQ(e.hap, 3);
      } else if (placed1) {
        EXPECT_EQ(e.member, 0);
        EXPECT_EQ(e.cn, 3);
        EXPECT_EQ(e.hap, 2);
      } else {
        // True if the drawn CNV overlaps the placed one widened by 10 markers on each side: one
        // that starts at index 1049 is too near, one that starts at 1050 is not.
        const bool near2 = e.chr == 2 && e.first <= 1039 + 10 && 1000 <= e.last + 10;
        const bool near1 = e.chr == 1 && e.first <= 211 + 10 && 199 <= e.last + 10;
        EXPECT_FALSE(near1 || near2) << "a drawn CNV at " << e.chr << ":" << e.first << "-" << e.last;
      }
      found += placed1 + placed2;
    }
    EXPECT_EQ(found, 2);
  }
  TempDir dir;
  famsim::SimSettings s = small_family(dir.str());
  // The first ends at marker 1040 and the second starts at 1045. They lie on haplotypes of
  // different parents, so the distance rule holds across haplotypes as well.
  s.placed = {{2, 1001, 1040, 1, 3}, {2, 1045, 1050, 3, 1}};
  EXPECT_NE(famsim::run_famsim(s), 0) << "two placed CNVs closer than 10 markers";
}

// Each MATCH line as velmora takes it: IDs in words 2 and 4, first and last
// SNP in words 8 and 9; together the lines of a pair must be exactly the SNPs
// where the two carry a founder haplotype in common.
TEST_F(FamsimOutput, MatchRecordsAreTheSharedStretches) {
  const int members = static_cast<int>(gen_->ids.size());
  for (int c = 1; c <= settings_.chromosomes; ++c) {
    std::vector<int> snp_markers;
    for (const std::string& line : data_lines(dir_->file("chr" + std::to_string(c) + ".map")))
      snp_markers.push_back(gen_->where.at(words(line)[1]).second);
    // Filled from the file first and compared with the truth afterwards, because a pair can have
    // several lines on one chromosome.
    std::map<std::pair<int, int>, std::set<int>> covered;  // pair -> marker indices
    for (const std::string& line : data_lines(dir_->file("chr" + std::to_string(c) + ".match"))) {
      auto w = words(line);
      ASSERT_GE(w.size(), 9u);
      int a = -1, b = -1;
      for (int k = 0; k < members; ++k) {
        if (w[1] == gen_->ids[k]) a = k;
        if (w[3] == gen_->ids[k]) b = k;
      }
      // Each pair is written in file-list order and never with itself, so one key per pair is
      // enough.
      ASSERT_TRUE(a >= 0 && b > a) << line;
      EXPECT_EQ(w[0], "FAM1");
      EXPECT_EQ(w[4], std::to_string(c));
      const auto first = gen_->where.at(w[7]), last = gen_->where.at(w[8]);
      ASSERT_EQ(first.first, c);
      ASSERT_LE(first.second, last.second);
      std::set<int>& pair_markers = covered[std::make_pair(a, b)];
      for (int m : snp_markers)
        if (m >= first.second && m <= last.second) {
          // insert reports false for a marker that an earlier line of this pair already covered.
          EXPECT_TRUE(pair_markers.insert(m).second) << "overlapping records: " << line;
        }
    }
    for (int a = 0; a < members; ++a)
      for (int b = a + 1; b < members; ++b) {
        // A pair without lines gets an empty set here. That is right for father and mother, whose
        // haplotypes 1, 2 and 3, 4 have nothing in common.
        const std::set<int>& pair_markers = covered[std::make_pair(a, b)];
        for (int m : snp_markers) {
          const auto ha = gen_->haps[a][c - 1][m], hb = gen_->haps[b][c - 1][m];
          const bool share = ha.first == hb.first || ha.first == hb.second ||
                             ha.second == hb.first || ha.second == hb.second;
          // Checks both directions: a shared SNP that no line covers fails, and so does a covered
          // SNP that is not shared. A parent and a child share a haplotype at each SNP.
          ASSERT_EQ(pair_markers.count(m) == 1, share)
              << gen_->ids[a] << " " << gen_->ids[b] << " chr " << c << " marker " << m;
        }
      }
  }
}

// Per copy number, the LRR mean and spread over many markers are the
// targets, and the BAF values sit at the genotypes the copy number allows.
TEST(FamsimIntensity, ValuesFollowTheCopyNumber) {
  TempDir dir;
  famsim::SimSettings s = small_family(dir.str());
  s.seed = 5;
  s.chromosomes = 3;
  s.markers = 6000;
  // Many CNVs, so that each copy number from 0 to 4 gets enough markers for its mean and spread.
  set_cnv_counts(s, 6, 40);
  s.max_cnv_markers = 150;
  // Switches off the sample's own offset and scale and the outliers, which would move the means
  // and widen the spreads away from the targets.
  s.offset = 0;
  s.scale = 0;
  s.outlier_rate = 0;
  ASSERT_EQ(famsim::run_famsim(s), 0);
  const Generated g = load(s);

  const double targets[5] = {-3.53, -0.66, 0, 0.40, 0.68};
  const double sds[5] = {1.33, 0.28, 0.16, 0.21, 0.19};
  double sum[5] = {0}, sum2[5] = {0};
  long n[5] = {0};
  long baf_count[5] = {0}, baf_het[5] = {0};
  for (size_t k = 0; k < g.ids.size(); ++k) {
    auto lines = data_lines(dir.file("samples/" + g.ids[k] + ".txt"));
    ASSERT_EQ(lines.size(), 1 + 3u * 6000);
    EXPECT_EQ(lines[0], "Name\t" + g.ids[k] + ".B Allele Freq\t" + g.ids[k] + ".Log R Ratio");
    for (size_t i = 1; i < lines.size(); ++i) {
      auto w = words(lines[i]);
      ASSERT_EQ(w.size(), 3u);
      const auto [c, m] = g.where.at(w[0]);
      // The copy number comes from the truth file and not from the intensities, so the two are
      // tested against each other.
      const int cn = g.cn[k][c - 1][m];
      const double baf = std::stod(w[1]), lrr = std::stod(w[2]);
      sum[cn] += lrr;
      sum2[cn] += lrr * lrr;
      ++n[cn];
      if (w[0].rfind("cnvi", 0) == 0) {
        // These probes count towards the LRR figures above but have no genotype to look for.
        EXPECT_EQ(baf, 2.0);
        continue;
      }
      ASSERT_GE(baf, 0);
      ASSERT_LE(baf, 1);
      // Without any copy there is no genotype, and b / cn below would divide by zero.
      if (cn == 0) continue;
      // Distance to the nearest genotype b/cn; at most 6 spreads away.
      double nearest = 1;
      int b_best = 0;
      // With three copies the genotypes are 0, 1/3, 2/3 and 1, so a BAF of 0.36 is nearest to b =
      // 1 at a distance of about 0.027.
      for (int b = 0; b <= cn; ++b)
        if (std::fabs(baf - static_cast<double>(b) / cn) < nearest) {
          nearest = std::fabs(baf - static_cast<double>(b) / cn);
          b_best = b;
        }
      // Six times 0.045, the widest spread. With one copy the genotypes are 0 and 1, so a BAF near
      // 0.5 fails here.
      EXPECT_LT(nearest, 0.27) << g.ids[k] << " " << w[0] << " cn " << cn << " baf " << baf;
      ++baf_count[cn];
      if (b_best != 0 && b_best != cn) ++baf_het[cn];
    }
  }
  for (int cn = 0; cn <= 4; ++cn) {
    // Comes before the divisions by n below and makes sure that the limits drawn from it mean
    // something.
    ASSERT_GT(n[cn], 100) << "too few markers of copy number " << cn;
    const double mean = sum[cn] / n[cn];
    // Spread as the root of the mean square less the squared mean, so the values need not be kept.
    const double sd = std::sqrt(sum2[cn] / n[cn] - mean * mean);
    // Five standard errors: for two copies and 10000 markers that is 5 x 0.16 / 100 = 0.008.
    EXPECT_NEAR(mean, targets[cn], 5 * sds[cn] / std::sqrt(static_cast<double>(n[cn])))
        << "copy number " << cn;
    EXPECT_NEAR(sd, sds[cn], 0.1 * sds[cn]) << "copy number " << cn;
  }
  // Deletions leave only homozygous-looking BAF; two, three and four copies
  // show heterozygous genotypes too.
  EXPECT_EQ(baf_het[1], 0);
  // More than a tenth of the SNP values must be nearest to a genotype that has both alleles.
  for (int cn = 2; cn <= 4; ++cn) EXPECT_GT(baf_het[cn], baf_count[cn] / 10) << "copy number " << cn;
}

}  // namespace
