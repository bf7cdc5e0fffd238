// famexport on hand-made calls on chromosome X: a father's deletion (copy
// number 0 of his one X) passed to a daughter (copy number 1), a mother's
// duplication passed to a son (copy number 2), and a son's de novo loss in
// the pseudo-autosomal region (copy number 1 there is a deletion). Males
// outside the PARs get haploid genotypes; a male at copy number 1 carries
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExportFixture.h"

namespace {

using exporttest::famexport;
using exporttest::lines_of;
using exporttest::tab_fields;

// Four markers on chromosome 1; on X three in the first PAR (GRCh37) and
// five outside it.
const char* kMap =
    "rs1\t1\t1000\t0.5\nrs2\t1\t2000\t0.5\nrs3\t1\t3000\t0.5\nrs4\t1\t4000\t0.5\n"
    "rs11\tX\t100000\t0.5\nrs12\tX\t200000\t0.5\nrs13\tX\t300000\t0.5\n"
    "rs14\tX\t5000000\t0.5\nrs15\tX\t6000000\t0.5\nrs16\tX\t7000000\t0.5\n"
    "rs17\tX\t8000000\t0.5\nrs18\tX\t9000000\t0.5\n";
const char* kFileList = "s/f.txt F\ns/m.txt M\ns/c1.txt C1\ns/c2.txt C2\n";
const char* kFam = "FAM F 0 0 1 -9\nFAM M 0 0 2 -9\nFAM C1 F M 1 -9\nFAM C2 F M 2 -9\n";
// C1 is a son (paternal label 2 outside the PARs), C2 a daughter (label 1).
const char* kAutosome =
    "1\t2\t3\t2\t2000\t3000\t1001\trs2\trs3\t1 2 3 4 1 3 2 4\t0 1 1 1\t2 2\t1 2 1 2\t4000000\n";
const char* kPar =
    "23\t1\t2\t2\t100000\t200000\t100001\trs11\trs12\t1 2 3 4 1 3 2 4\t1 1 1 1\t1 2\t2 2 1 2\t"
    "3000000\n";
const char* kFatherLoss =
    "23\t4\t5\t2\t5000000\t6000000\t1000001\trs14\trs15\t1 2 3 4 2 3 1 4\t0 0 1 1\t2 2\t"
    "0 2 1 1\t5000000\n";
const char* kMotherGain =
    "23\t7\t8\t2\t8000000\t9000000\t1000001\trs17\trs18\t1 2 3 4 2 3 1 4\t1 0 2 1\t2 2\t"
    "1 3 2 2\t6000000\n";

class ExportX : public ::testing::Test {
 protected:
  void SetUp() override {
    testutil::write_file(dir_.file("map.pfb"), kMap);
    testutil::write_file(dir_.file("filelist.txt"), kFileList);
    testutil::write_file(dir_.file("fam.fam"), kFam);
    testutil::write_file(dir_.file("calls.txt"),
                         std::string(kAutosome) + kPar + kFatherLoss + kMotherGain);
  }
  testutil::RunResult run(const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {"--calls", "calls.txt", "--filelist", "filelist.txt",
                                     "--pfb", "map.pfb"};
    args.insert(args.end(), extra.begin(), extra.end());
    return famexport(args, dir_.path());
  }
  // CHROM POS ALT INFO/SVTYPE and each sample's GT:CN of every record.
  std::vector<std::string> records(const std::string& vcf) const {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(testutil::read_file(dir_.file(vcf)))) {
      if (line.empty() || line[0] == '#') continue;
      const std::vector<std::string> f = tab_fields(line);
      std::string r = f[0] + " " + f[1] + " " + f[4];
      for (size_t k = 9; k < f.size(); ++k) r += " " + f[k];
      out.push_back(r);
    }
    return out;
  }
  testutil::TempDir dir_;
};

TEST_F(ExportX, GenotypesFollowEachMembersPloidyAndCopyNumbersStayAbsolute) {
  const std::vector<std::string> want = {
      "1 2000 <DEL> 0/1:1 0/0:2 0/1:1 0/0:2",
      "X 100000 <DEL> 0/0:2 0/0:2 0/1:1 0/0:2",  // PAR: the son is diploid
      "X 5000000 <DEL> 1:0 0/0:2 0:1 0/1:1",      // father's X lost, the son normal
      "X 8000000 <DUP> 0:1 0/1:3 1:2 0/0:2",      // the son's two copies are a gain
  };
  // The sexes from the .fam, or (the same here) from the calls' labels.
  for (const std::vector<std::string>& sex :
       std::vector<std::vector<std::string>>{{"--sex", "fam.fam"}, {}}) {
    std::vector<std::string> args = sex;
    args.insert(args.end(), {"--vcf", "o.vcf"});
    const testutil::RunResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(records("o.vcf"), want);
    const std::string text = testutil::read_file(dir_.file("o.vcf"));
    EXPECT_NE(text.find("##contig=<ID=1>\n##contig=<ID=X>\n"), std::string::npos);
    // The father's haplotype 2 (his Y) holds no copy of X: its state 0 is no
    // change, so the son has nothing from his father.
    EXPECT_NE(text.find("SCORE=5000000;ORIGIN=none,paternal"), std::string::npos);
    EXPECT_NE(text.find("SCORE=6000000;ORIGIN=maternal,none"), std::string::npos);
    EXPECT_NE(text.find("Description=\"Deletion: copy number below the normal copy number (2; 1 "
                        "for a male on X outside the pseudo-autosomal regions)\""),
              std::string::npos);
  }
}

TEST_F(ExportX, BedAndRawcnvNameXAndLeaveMembersAtTheirNormalCopyNumberOut) {
  const testutil::RunResult r =
      run({"--sex", "fam.fam", "--bed", "o.bed", "--rawcnv", "o.rawcnv", "--chr-prefix", "chr"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testutil::read_file(dir_.file("o.bed")),
            "chr1\t1999\t3000\tF:CN=1\t40\n"
            "chr1\t1999\t3000\tC1:CN=1\t40\n"
            "chrX\t99999\t200000\tC1:CN=1\t30\n"
            "chrX\t4999999\t6000000\tF:CN=0\t50\n"
            "chrX\t4999999\t6000000\tC2:CN=1\t50\n"
            "chrX\t7999999\t9000000\tM:CN=3\t60\n"
            "chrX\t7999999\t9000000\tC1:CN=2\t60\n");
  const std::vector<std::string> raw = lines_of(testutil::read_file(dir_.file("o.rawcnv")));
  ASSERT_EQ(raw.size(), 7u);
  EXPECT_EQ(raw[3], "chrX:5000000-6000000 numsnp=2 length=1,000,001 state1,cn=0 F startsnp=rs14 "
                    "endsnp=rs15 conf=50.000");
  EXPECT_EQ(raw[6], "chrX:8000000-9000000 numsnp=2 length=1,000,001 state5,cn=2 C1 "
                    "startsnp=rs17 endsnp=rs18 conf=60.000");
}

TEST_F(ExportX, AutosomalExportsOfAMapWithXStayAsWithoutIt) {
  testutil::write_file(dir_.file("calls.txt"), kAutosome);
  ASSERT_EQ(run({"--vcf", "with.vcf"}).status, 0);
  std::string autosomes_only;
  for (const std::string& line : lines_of(kMap))
    if (line.rfind("rs1\t", 0) == 0 || line.find("\t1\t") != std::string::npos)
      autosomes_only += line + "\n";
  testutil::write_file(dir_.file("map.pfb"), autosomes_only);
  ASSERT_EQ(run({"--vcf", "without.vcf"}).status, 0);
  EXPECT_EQ(testutil::read_file(dir_.file("with.vcf")),
            testutil::read_file(dir_.file("without.vcf")));
}

TEST_F(ExportX, SexesThatCannotBeToldOrDisagreeStopTheRun) {
  struct Case {
    std::string calls;
    std::string fam;
    std::vector<std::string> extra;
    std::string message;
    const char* map = kMap;
  };
  // A child with two maternal labels shows no sex.
  const std::string unsexed =
      "23\t4\t5\t2\t5000000\t6000000\t1000001\trs14\trs15\t1 2 3 4 3 4 1 4\t0 0 1 1\t2 2\t"
      "0 2 2 1\t5000000\n";
  const std::string son_then_daughter =
      std::string(kFatherLoss) +
      "23\t7\t8\t2\t8000000\t9000000\t1000001\trs17\trs18\t1 2 3 4 1 3 1 4\t1 0 2 1\t2 2\t"
      "1 3 2 2\t6000000\n";
  const std::vector<Case> cases = {
      {unsexed, kFam, {}, "calls.txt line 1: the call lies on X outside the pseudo-autosomal "
                          "regions (GRCh37), but the sex of C1 is not known; give it with --sex"},
      {son_then_daughter, kFam, {}, "calls.txt line 2: C1 is a daughter on X (paternal label), "
                                    "but line 1 makes it a son"},
      {kAutosome, kFam, {"--par", "hg18"}, "option --par: "},
      // Without PARs the son's labels at the start of X (as on an autosome)
      // make him a daughter there.
      {std::string(kPar) + kFatherLoss, kFam, {"--par", "none"},
       "calls.txt line 2: C1 is a son on X (paternal label), but line 1 makes it a daughter"},
      {kAutosome, "FAM F 0 0 2 -9\n", {"--sex", "fam.fam"},
       "fam.fam line 1: F is the father (member 1 of the file list) but has sex 2"},
      {kFatherLoss, kFam, {}, "calls.txt line 1: chromosome X has no markers in map.pfb",
       "rs1\t1\t1000\t0.5\nrs2\t1\t2000\t0.5\n"},
  };
  for (const Case& c : cases) {
    testutil::write_file(dir_.file("calls.txt"), c.calls);
    testutil::write_file(dir_.file("fam.fam"), c.fam);
    testutil::write_file(dir_.file("map.pfb"), c.map);
    std::vector<std::string> args = c.extra;
    args.insert(args.end(), {"--bed", "o.bed"});
    const testutil::RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(testutil::file_exists(dir_.file("o.bed"))) << c.message;
  }
}

TEST_F(ExportX, ADeclaredSexTheLabelsContradictIsKeptWithANote) {
  testutil::write_file(dir_.file("fam.fam"), "FAM C1 F M 2 -9\n");
  const testutil::RunResult r = run({"--sex", "fam.fam", "--bed", "o.bed"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("calls.txt line 3: the labels make C1 a son, but the sex file (line 1) "
                       "gives female; the declared sex is used"),
            std::string::npos)
      << r.err;
  // As a daughter C1's copy number 1 behind the father's loss is a deletion.
  EXPECT_NE(testutil::read_file(dir_.file("o.bed")).find("X\t4999999\t6000000\tC1:CN=1"),
            std::string::npos);
}

}  // namespace
