// famprep on unphased genotypes: a nuclear family phased by transmission,
// from a VCF and from PLINK binary files, with every phase worked out by hand
// in the tables below; and the inputs it cannot phase, each a stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

const char* kHeader =
    "##fileformat=VCFv4.2\n"
    "##contig=<ID=1>\n"
    "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
    "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";

// One SNP of the family of two children: its position, REF and ALT, and
// the unphased genotypes of dad, mum, kid1 and kid2 (ALT counts, -1
// missing); then the PED alleles expected, worked out by hand, "" for a
// SNP that is dropped.
struct Site {
  long pos;
  char ref, alt;
  int dosage[4];
  const char* ped[4];
};

const Site kSites[] = {
    // kid1 het, mum hom REF: kid1 got G from dad, so dad is G|A.
    {100, 'A', 'G', {1, 0, 1, 0}, {"G A", "A A", "G A", "A A"}},
    // kid1 hom ALT: both parents gave T, both are T|C; kid2 is het like
    // both parents, so its phase is open: written REF first.
    {200, 'C', 'T', {1, 1, 2, 1}, {"T C", "T C", "T T", "C T"}},
    // Everybody heterozygous: nobody resolved, dropped.
    {300, 'G', 'A', {1, 1, 1, 1}, {"", "", "", ""}},
    // kid1 het from two homozygous REF parents: a Mendelian error, dropped.
    {400, 'T', 'C', {0, 0, 1, 0}, {"", "", "", ""}},
    // dad hom ALT gave C to kid1, so kid1 is C|A and mum gave A: A|C.
    {500, 'A', 'C', {2, 1, 1, 2}, {"C C", "A C", "C A", "C C"}},
    // kid1 hom ALT: dad gave T (T|G); kid2 het got T from mum, G from dad.
    {600, 'G', 'T', {1, 2, 2, 1}, {"T G", "T T", "T T", "G T"}},
    // dad not called: the children's het alleles still follow from mum.
    {700, 'C', 'G', {-1, 0, 1, 1}, {"0 0", "C C", "G C", "G C"}},
    // kid1 not called: dad's phase is open; kid2 gets T from dad.
    {800, 'A', 'T', {1, 0, -1, 1}, {"0 0", "A A", "0 0", "T A"}},
};

const char* kFam2 =
    "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid1 dad mum 1 -9\nF1 kid2 dad mum 2 -9\n";
const char* kSamples[] = {"dad", "mum", "kid1", "kid2"};

std::string unphased(int d) { return d < 0 ? "./." : d == 0 ? "0/0" : d == 1 ? "0/1" : "1/1"; }

std::string vcf_of(const Site* sites, size_t n, const std::vector<int>& members) {
  std::string v = kHeader;
  for (int k : members) v += std::string("\t") + kSamples[k];
  v += "\n";
  for (size_t i = 0; i < n; ++i) {
    const Site& s = sites[i];
    v += "1\t" + std::to_string(s.pos) + "\trs" + std::to_string(s.pos) + "\t" + s.ref + "\t" +
         s.alt + "\t.\tPASS\t.\tGT";
    for (int k : members) v += "\t" + unphased(s.dosage[k]);
    v += "\n";
  }
  return v;
}

// The PED text expected for the members (the .fam lines given) over sites.
std::string expected_ped(const Site* sites, size_t n, const std::vector<int>& members,
                         const std::vector<std::string>& fam_lines) {
  std::string out;
  for (size_t m = 0; m < members.size(); ++m) {
    out += fam_lines[m];
    for (size_t i = 0; i < n; ++i)
      if (*sites[i].ped[members[m]]) out += std::string(" ") + sites[i].ped[members[m]];
    out += "\n";
  }
  return out;
}

const std::vector<std::string> kFamLines2 = {"F1 dad 0 0 1 -9", "F1 mum 0 0 2 -9",
                                             "F1 kid1 dad mum 1 -9", "F1 kid2 dad mum 2 -9"};
const size_t kNumSites = sizeof kSites / sizeof kSites[0];

// The .bim, .bed and .fam of the family of two children: allele 1 ALT,
// allele 2 REF, two bits per sample (00 two of allele 1, 01 missing, 10
// heterozygous, 11 two of allele 2).
void write_bfile(const testutil::TempDir& dir, const std::string& prefix) {
  std::string bim, bed = {'\x6c', '\x1b', '\x01'};
  for (const Site& s : kSites) {
    bim += "1 rs" + std::to_string(s.pos) + " 0 " + std::to_string(s.pos) + " " + s.alt + " " +
           s.ref + "\n";
    unsigned byte = 0;
    for (int k = 0; k < 4; ++k) {
      const int d = s.dosage[k];
      const unsigned code = d < 0 ? 1 : d == 0 ? 3 : d == 1 ? 2 : 0;
      byte |= code << (2 * k);
    }
    bed += static_cast<char>(byte);
  }
  testutil::write_file(dir.file(prefix + ".bim"), bim);
  testutil::write_file(dir.file(prefix + ".bed"), bed);
  testutil::write_file(dir.file(prefix + ".fam"), kFam2);
}

testutil::RunResult famprep(const testutil::TempDir& dir, const std::vector<std::string>& args) {
  return testutil::run(FAMPREP_BIN, args, dir.path());
}

void expect_stop(const testutil::TempDir& dir, const testutil::RunResult& r,
                 const std::string& message, const std::string& label) {
  EXPECT_EQ(r.status, 1) << label << "\n" << r.err;
  EXPECT_NE(r.err.find(message), std::string::npos) << label << "\n" << r.err;
  EXPECT_EQ(r.out, "") << label;
  if (testutil::file_exists(dir.file("out")))
    for (const auto& e : std::filesystem::directory_iterator(dir.file("out")))
      ADD_FAILURE() << label << ": left " << e.path();
}

TEST(TransmissionPhasing, FamilyOfTwoChildrenFromAnUnphasedVcf) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("in.vcf"), vcf_of(kSites, kNumSites, {0, 1, 2, 3}));
  testutil::write_file(dir.file("in.fam"), kFam2);
  // Found unphased without being asked, and the same when asked.
  for (const bool asked : {false, true}) {
    std::vector<std::string> args = {"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"};
    if (asked) args.push_back("--phase-by-transmission");
    const testutil::RunResult r = famprep(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    EXPECT_EQ(testutil::read_file(dir.file("out/chr1.ped")),
              expected_ped(kSites, kNumSites, {0, 1, 2, 3}, kFamLines2));
    EXPECT_EQ(testutil::read_file(dir.file("out/chr1.map")),
              "1\trs100\t0\t100\n1\trs200\t0\t200\n1\trs500\t0\t500\n1\trs600\t0\t600\n"
              "1\trs700\t0\t700\n1\trs800\t0\t800\n");
    for (const char* line :
         {asked ? "phasing by transmission (--phase-by-transmission): 2 children, haplotypes "
                  "relative to kid1"
                : "phasing by transmission (no heterozygous genotype of the family is phased)",
          "phased 6 of 8 SNPs; dropped 1 unresolved, 1 with a Mendelian error",
          "sample dad: 1 heterozygous genotypes whose phase transmission leaves open written "
          "missing (0 0)",
          "sample kid2: 1 heterozygous genotypes whose phase transmission leaves open written "
          "unphased, REF allele first",
          "sample kid1: 1 Mendelian errors (SNPs dropped)"})
      EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  }
}

TEST(TransmissionPhasing, PlinkBinaryFilesGiveTheVcfRoutesFiles) {
  testutil::TempDir dir;
  write_bfile(dir, "fam2");
  testutil::write_file(dir.file("in.vcf"), vcf_of(kSites, kNumSites, {0, 1, 2, 3}));
  testutil::write_file(dir.file("in.fam"), kFam2);
  const testutil::RunResult bed = famprep(dir, {"--bfile", "fam2", "--out", "bed"});
  ASSERT_EQ(bed.status, 0) << bed.err;
  EXPECT_NE(bed.err.find("PLINK genotypes are unphased"), std::string::npos) << bed.err;
  ASSERT_EQ(famprep(dir, {"--vcf", "in.vcf", "--fam", "in.fam", "--out", "vcf"}).status, 0);
  for (const char* name : {"chr1.map", "chr1.ped", "chr1.match", "family.txt"})
    EXPECT_EQ(testutil::read_file(dir.file(std::string("bed/") + name)),
              testutil::read_file(dir.file(std::string("vcf/") + name)))
        << name;
  EXPECT_EQ(testutil::read_file(dir.file("bed/chr1.ped")),
            expected_ped(kSites, kNumSites, {0, 1, 2, 3}, kFamLines2));
}

TEST(TransmissionPhasing, TriosWithBothParentsAndWithOne) {
  // Trio dad, mum, kid1 over the same SNPs: kid1 decides every parent's
  // phase as above and kid2's column is absent. Sites 300 (all het) and 400
  // (Mendelian) are dropped as before, and 800 too: there only kid2
  // resolved anybody.
  {
    testutil::TempDir dir;
    testutil::write_file(dir.file("in.vcf"), vcf_of(kSites, kNumSites, {0, 1, 2}));
    testutil::write_file(dir.file("in.fam"),
                         "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid1 dad mum 1 -9\n");
    const testutil::RunResult r = famprep(dir, {"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testutil::read_file(dir.file("out/chr1.ped")),
              expected_ped(kSites, kNumSites - 1, {0, 1, 2},
                           {kFamLines2[0], kFamLines2[1], "F1 kid1 dad mum 1 -9"}));
  }
  // Mother and child alone (the father not genotyped): only a homozygous
  // mother or child tells the phase.
  const Site sites[] = {
      // mum het, kid hom REF: mum passed A, so A|G.
      {100, 'A', 'G', {0, 1, 0, 0}, {"", "A G", "A A", ""}},
      // both het: nothing tells, dropped.
      {200, 'C', 'T', {0, 1, 1, 0}, {"", "", "", ""}},
      // mum hom ALT: kid got G from her and A from the father: A|G.
      {300, 'A', 'G', {0, 2, 1, 0}, {"", "G G", "A G", ""}},
      // mum hom REF, kid hom ALT: a Mendelian error, dropped.
      {400, 'T', 'C', {0, 0, 2, 0}, {"", "", "", ""}},
      // mum not called, kid het: nobody resolved, dropped.
      {500, 'G', 'C', {0, -1, 1, 0}, {"", "", "", ""}},
      {600, 'G', 'T', {0, 1, 2, 0}, {"", "T G", "T T", ""}},
  };
  testutil::TempDir dir;
  testutil::write_file(dir.file("in.vcf"), vcf_of(sites, 6, {1, 2}));
  testutil::write_file(dir.file("in.fam"), "F1 mum 0 0 2 -9\nF1 kid1 0 mum 1 -9\n");
  const testutil::RunResult r = famprep(dir, {"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testutil::read_file(dir.file("out/chr1.ped")),
            expected_ped(sites, 6, {1, 2}, {"F1 mum 0 0 2 -9", "F1 kid1 0 mum 1 -9"}));
  EXPECT_NE(r.err.find("one parent (the father is not genotyped"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("phased 3 of 6 SNPs; dropped 2 unresolved, 1 with a Mendelian error"),
            std::string::npos)
      << r.err;
}

TEST(TransmissionPhasing, InputsItCannotPhaseStop) {
  const std::string vcf2 = vcf_of(kSites, kNumSites, {0, 1, 2, 3});
  const std::string bed_whole = [] {
    testutil::TempDir d;
    write_bfile(d, "x");
    return testutil::read_file(d.file("x.bed"));
  }();
  struct Case {
    const char* label;
    std::string fam;                 // in.fam
    std::string bed;                 // x.bed replaced when not empty
    std::string bim;                 // x.bim replaced when not empty
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {"siblings without parents", "F1 kid1 0 0 1 -9\nF1 kid2 0 0 2 -9\n", "", "",
       {"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"},
       "in.fam: phasing by transmission needs a child and a parent, but no member of family F1 "
       "has a parent in it"},
      {"a member outside the nuclear family",
       "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid1 dad mum 1 -9\nF1 kid2 0 0 2 -9\n", "", "",
       {"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"},
       "in.fam line 4: phasing by transmission takes one nuclear family, but kid2 is neither a "
       "parent of the children nor a child"},
      {"a grandchild",
       "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid1 dad mum 1 -9\nF1 kid2 kid1 0 2 -9\n", "", "",
       {"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"},
       "in.fam line 4: phasing by transmission takes one nuclear family, but kid2 has other "
       "parents (kid1, 0) than kid1 (dad, mum)"},
      {".bed cut short", "", bed_whole.substr(0, bed_whole.size() - 1), "",
       {"--bfile", "x", "--out", "out"},
       "x.bed: 10 bytes where the 8 SNPs of x.bim and the 4 samples of x.fam make 11; is the "
       "file cut short?"},
      {".bed of individual-major layout", "", std::string("\x6c\x1b\x00", 3) + "12345678", "",
       {"--bfile", "x", "--out", "out"}, "x.bed: the genotypes are stored per individual"},
      {"not a .bed", "", "hello world", "", {"--bfile", "x", "--out", "out"},
       "x.bed: not a PLINK .bed file"},
      {".bim line of five fields", "", "", "1 rs1 0 100 A\n", {"--bfile", "x", "--out", "out"},
       "x.bim line 1: 5 fields where a .bim line has 6"},
      {".bim position not a number", "", "", "1 rs1 0 1e5 A G\n",
       {"--bfile", "x", "--out", "out"}, "x.bim line 1: base position 1e5 is not a whole number"},
      {"member not in the PLINK .fam", "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid9 dad mum 1 -9\n",
       "", "", {"--bfile", "x", "--fam", "in.fam", "--out", "out"},
       "x.fam: sample kid9 of the family is not in the file (4 samples)"},
      {"both sources", "", "", "", {"--bfile", "x", "--vcf", "in.vcf", "--out", "out"},
       "--vcf and --bfile exclude each other"},
      {"no source", "", "", "", {"--out", "out"}, "missing required options --vcf and --fam"},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    write_bfile(dir, "x");
    testutil::write_file(dir.file("in.vcf"), vcf2);
    testutil::write_file(dir.file("in.fam"), c.fam.empty() ? std::string(kFam2) : c.fam);
    if (!c.bed.empty()) testutil::write_file(dir.file("x.bed"), c.bed);
    if (!c.bim.empty()) testutil::write_file(dir.file("x.bim"), c.bim);
    expect_stop(dir, famprep(dir, c.args), c.message, c.label);
  }
}

// X outside the pseudo-autosomal regions (GRCh37: past 2699520), kid1 a son
// and kid2 a daughter (kFam2), phases worked out by hand: the son's one X
// comes from his mother alone (his father's allele does not bear on it) and
// phases her; the daughter's paternal allele is her father's one.
TEST(TransmissionPhasing, ChromosomeXSonsFromTheirMotherAlone) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("in.fam"), kFam2);
  testutil::write_file(
      dir.file("in.vcf"),
      "##fileformat=VCFv4.2\n##contig=<ID=X>\n"
      "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
      "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tdad\tmum\tkid1\tkid2\n"
      // The son's A from mum (her first haplotype); the daughter's G from dad.
      "X\t5000000\tx1\tA\tG\t.\t.\t.\tGT\t1\t0/1\t0\t0/1\n"
      // The son's G from mum, dad's A (homozygous call) to the daughter.
      "X\t5000100\tx2\tA\tG\t.\t.\t.\tGT\t0/0\t1/1\t1/1\t0/1\n"
      // The son's G cannot come from a mother A/A: a Mendelian error.
      "X\t5000200\tx3\tA\tG\t.\t.\t.\tGT\t1\t0/0\t1\t0/1\n");
  const testutil::RunResult r =
      testutil::run(FAMPREP_BIN, {"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "23\n");
  EXPECT_EQ(testutil::read_file(dir.file("out/chr23.map")), "23\tx1\t0\t5000000\n23\tx2\t0\t5000100\n");
  EXPECT_EQ(testutil::read_file(dir.file("out/chr23.ped")),
            "F1 dad 0 0 1 -9 G G A A\n"
            "F1 mum 0 0 2 -9 A G G G\n"
            "F1 kid1 dad mum 1 -9 A A G G\n"
            "F1 kid2 dad mum 2 -9 G A A G\n");
  EXPECT_NE(r.err.find("sample kid1: 1 Mendelian errors"), std::string::npos) << r.err;
}

}  // namespace
