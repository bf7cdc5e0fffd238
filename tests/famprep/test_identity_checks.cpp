// famprep's identity checks: the Mendelian rules on trios written by hand,
// and whole runs on a simulated family with a signal file swapped in the file
// list or an unrelated man's genotypes as the father's; each stops the run,
// naming the samples and the figure, with nothing written, unless
// --accept-identity lets it go on with a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IdentityChecks.h"
#include "LineReader.h"
#include "TextFile.h"
#include "test_util.h"

namespace {

// One SNP per case: father, mother and child genotypes as allele pairs
// ("01" is 0|1, "2" marks a missing allele).
TEST(MendelianFigures, TheRulesOfOneSnp) {
  struct Case {
    const char *father, *mother, *child;
    long checked, errors, opposite_father, opposite_mother;
  };
  const Case cases[] = {
      {"00", "11", "01", 1, 0, 0, 0},  // one allele from each
      {"00", "11", "00", 1, 1, 0, 1},  // nothing from the mother
      {"00", "11", "11", 1, 1, 1, 0},
      {"01", "01", "11", 1, 0, 0, 0},
      {"00", "00", "01", 1, 1, 0, 0},  // an allele neither parent has, no opposite homozygote
      {"01", "11", "00", 1, 1, 0, 1},
      {"22", "11", "00", 1, 1, 0, 1},  // one parent called: opposite homozygotes only
      {"22", "11", "01", 1, 0, 0, 0},
      {"22", "22", "00", 0, 0, 0, 0},  // no parent called: not checked
      {"00", "11", "02", 0, 0, 0, 0},  // child missing
  };
  const std::vector<FamRecord> members = {
      {"F", "dad", "0", "0", "1", "-9", 1}, {"F", "mum", "0", "0", "2", "-9", 2}, {"F", "kid", "dad", "mum", "1", "-9", 3}};
  for (const Case& c : cases) {
    PhasedChromosome chrom;
    chrom.number = 1;
    chrom.pos = {100};
    chrom.id = {"rs1"};
    chrom.ref = {'A'};
    chrom.alt = {'G'};
    for (const char* g : {c.father, c.mother, c.child})
      for (int h = 0; h < 2; ++h) chrom.hap.push_back({static_cast<uint8_t>(g[h] - '0')});
    const std::vector<MendelianFigure> figures = mendelian_figures(members, {chrom});
    ASSERT_EQ(figures.size(), 1u);  // the parents have no parents among the members
    const MendelianFigure& f = figures[0];
    const std::string trace = std::string(c.father) + " " + c.mother + " " + c.child;
    EXPECT_EQ(f.child, 2) << trace;
    EXPECT_EQ(f.checked, c.checked) << trace;
    EXPECT_EQ(f.errors, c.errors) << trace;
    EXPECT_EQ(f.opposite_father, c.opposite_father) << trace;
    EXPECT_EQ(f.opposite_mother, c.opposite_mother) << trace;
  }
}

// A child whose errors sit in one stretch (a large deletion) is judged by
// the median stretch; one with errors everywhere stops the run.
TEST(MendelianFigures, TheMedianStretchIsJudged) {
  const std::vector<FamRecord> members = {
      {"F", "dad", "0", "0", "1", "-9", 1}, {"F", "mum", "0", "0", "2", "-9", 2}, {"F", "kid", "dad", "mum", "1", "-9", 3}};
  auto chromosome = [](long sites, long every) {  // an error at each every-th SNP of the first `sites`
    PhasedChromosome c;
    c.number = 1;
    const long n = 10 * kMendelianStretch;
    for (long s = 0; s < n; ++s) {
      c.pos.push_back(100 * (s + 1));
      c.id.push_back("rs" + std::to_string(s));
    }
    c.hap.assign(6, std::vector<uint8_t>(static_cast<size_t>(n), 0));
    for (long s = 0; s < sites; s += every) c.hap[4][s] = c.hap[5][s] = 1;  // 11 of 00 x 00
    return c;
  };
  struct Case {
    long sites, every;
    double median;
    bool stops;
  };
  const Case cases[] = {
      {4 * kMendelianStretch, 1, 0, false},              // four stretches of ten wholly wrong
      {10 * kMendelianStretch, 10, 0.1, true},            // one SNP in ten everywhere
      {6 * kMendelianStretch, 1, 1, true},                // most stretches wrong
  };
  for (const Case& c : cases) {
    const std::vector<MendelianFigure> figures = mendelian_figures(members, {chromosome(c.sites, c.every)});
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_DOUBLE_EQ(figures[0].median, c.median) << c.sites << " " << c.every;
    std::string warnings, error;
    EXPECT_EQ(judge_mendelian(members, figures, 0.05, false, warnings, error), !c.stops) << error;
    EXPECT_EQ(error.empty(), !c.stops) << error;
  }
}

// A simulated family of two children: its VCF, signal files and file list,
// and an unrelated family on the same marker map.
class IdentityRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testutil::TempDir;
    for (const auto& [seed, family] : {std::make_pair("5", "FAM1"), std::make_pair("6", "OTHER")}) {
      const testutil::RunResult r =
          testutil::run(FAMSIM_BIN,
                        {"--seed", seed, "--map-seed", "9", "--family", family, "--children", "2", "--chromosomes", "1",
                         "--markers", "4000", "--vcf", "--out", family},
                        dir_->path());
      ASSERT_EQ(r.status, 0) << r.err;
    }
    // FAM1's VCF with OTHER's father's genotypes in the father's column.
    LineReader own, other;
    ASSERT_TRUE(own.open(dir_->file("FAM1/family.vcf.gz")));
    ASSERT_TRUE(other.open(dir_->file("OTHER/family.vcf.gz")));
    std::string text;
    std::string_view a, b;
    while (own.next(a)) {
      ASSERT_TRUE(other.next(b));
      std::vector<std::string_view> fa, fb;
      split_words(a, fa);
      split_words(b, fb);
      ASSERT_EQ(fa.size(), fb.size());
      if (a[0] != '#') fa[9] = fb[9];
      std::string line;
      for (const std::string_view& w : fa) line += (line.empty() ? "" : "\t") + std::string(w);
      text += (a.substr(0, 2) == "##" ? std::string(a) : line) + "\n";
    }
    testutil::write_file(dir_->file("FAM1/wrong_father.vcf"), text);
    const std::string lists[][2] = {
        {"right.txt", "samples/FAM1_father.txt FAM1_father\nsamples/FAM1_mother.txt FAM1_mother\n"
                      "samples/FAM1_child1.txt FAM1_child1\nsamples/FAM1_child2.txt FAM1_child2\n"},
        {"children.txt", "samples/FAM1_father.txt FAM1_father\nsamples/FAM1_mother.txt FAM1_mother\n"
                         "samples/FAM1_child2.txt FAM1_child1\nsamples/FAM1_child1.txt FAM1_child2\n"},
        {"parents.txt", "samples/FAM1_mother.txt FAM1_father\nsamples/FAM1_father.txt FAM1_mother\n"
                        "samples/FAM1_child1.txt FAM1_child1\nsamples/FAM1_child2.txt FAM1_child2\n"},
    };
    for (const auto& list : lists) testutil::write_file(dir_->file("FAM1/" + list[0]), list[1]);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static testutil::RunResult famprep(std::vector<std::string> extra) {
    std::filesystem::remove_all(dir_->file("FAM1/out"));
    std::vector<std::string> args = {"--fam", "family.txt", "--out", "out"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testutil::run(FAMPREP_BIN, args, dir_->file("FAM1"));
  }
  static bool wrote() { return std::filesystem::exists(dir_->file("FAM1/out")); }
  static testutil::TempDir* dir_;
};
testutil::TempDir* IdentityRun::dir_ = nullptr;

TEST_F(IdentityRun, ASwappedSignalFileStopsTheRunUnlessAccepted) {
  struct Case {
    const char* list;
    std::vector<std::string> named;  // the samples the stop names
  };
  const Case cases[] = {
      {"children.txt", {"FAM1_child1", "FAM1_child2"}},
      {"parents.txt", {"FAM1_father", "FAM1_mother"}},
  };
  testutil::RunResult r = famprep({"--vcf", "family.vcf.gz", "--signal", "right.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(wrote());
  EXPECT_NE(r.err.find("famprep: sample FAM1_child2: genotypes and the BAF of signal file samples/FAM1_child2.txt "
                       "disagree at "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    r = famprep({"--vcf", "family.vcf.gz", "--signal", c.list});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(wrote());
    EXPECT_NE(r.err.find("famprep: error: sample " + c.named[0] + ": its genotypes and the BAF of signal file "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("; sample " + c.named[1] + ": its genotypes and the BAF"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("more than the 5% allowed (--max-discordance 0.05): the file holds another sample's signal"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("(--accept-identity goes on)"), std::string::npos) << r.err;

    r = famprep({"--vcf", "family.vcf.gz", "--signal", c.list, "--accept-identity"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(wrote());
    for (const std::string& id : c.named)
      EXPECT_NE(r.err.find("famprep: warning: sample " + id + ": its genotypes and the BAF"), std::string::npos)
          << r.err;
    EXPECT_NE(r.err.find("; going on (--accept-identity)"), std::string::npos) << r.err;
  }
  // A looser limit lets the swap pass.
  r = famprep({"--vcf", "family.vcf.gz", "--signal", "children.txt", "--max-discordance", "0.9"});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(IdentityRun, AnUnrelatedFatherStopsTheRunOnEveryRoute) {
  // Phased, and phased again by transmission (which drops the errors' SNPs).
  for (const std::vector<std::string>& route :
       {std::vector<std::string>{}, std::vector<std::string>{"--phase-by-transmission"}}) {
    SCOPED_TRACE(route.empty() ? "phased" : "by transmission");
    std::vector<std::string> args = {"--vcf", "family.vcf.gz"};
    args.insert(args.end(), route.begin(), route.end());
    testutil::RunResult r = famprep(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("wrong parent"), std::string::npos) << r.err;

    args[1] = "wrong_father.vcf";
    r = famprep(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(wrote());
    for (const char* child : {"FAM1_child1", "FAM1_child2"})
      EXPECT_NE(r.err.find(std::string("sample ") + child + " has "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" Mendelian errors at the "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("more than the 5% allowed (--max-mendelian 0.05); opposite homozygotes with each parent: "
                         "FAM1_father "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(": a swapped sample or a wrong parent in the .fam file"), std::string::npos) << r.err;

    args.push_back("--accept-identity");
    r = famprep(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(wrote());
    EXPECT_NE(r.err.find("famprep: warning: sample FAM1_child1 has "), std::string::npos) << r.err;
  }
}

}  // namespace
