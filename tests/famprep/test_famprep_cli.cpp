// famprep run as a program: a tiny family converted and checked by hand, the
// same files from VCF and BCF, the settings, and the faults that stop a run
// without leaving files behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FamprepSettings.h"
#include "LineReader.h"
#include "TextFile.h"
#include "test_util.h"

namespace {

// Runs the famprep program on a small family in a temporary folder and compares its files,
// standard output, messages and exit status with values worked out by hand. Fixture writes the
// three inputs declared below; a test may overwrite one of them before it calls famprep(), and
// out() then reads back what the run wrote. Where the files of two runs are compared with each
// other, both runs write to the same folder, so the first run's files must be read before the
// second starts. One test calls parse_famprep_arguments directly without the program, and the last
// takes its family from the FAMSIM_BIN program.
const char* kVcf =
    "##fileformat=VCFv4.2\n"
    "##contig=<ID=chr1>\n##contig=<ID=chr2>\n##contig=<ID=chrX>\n"
    "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
    "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tother\tdad\tmum\tkid\n"
    "chr1\t100\trs1\tA\tG\t.\tPASS\t.\tGT\t0|0\t0|1\t1|1\t0|1\n"
    "chr1\t150\t.\tA\tAT\t.\tPASS\t.\tGT\t0|1\t0|1\t0|1\t0|1\n"
    "chr1\t200\t.\tC\tT\t.\tPASS\t.\tGT\t0|0\t1|0\t0|0\t1|0\n"
    "chr1\t250\trs2\tC\tA,T\t.\tPASS\t.\tGT\t0|0\t1|0\t0|2\t1|0\n"
    "chr1\t300\trs3\tG\tA\t.\tPASS\t.\tGT\t0|0\t./.\t0|1\t0|1\n"
    "chr2\t50\trs4\tT\tC\t.\tPASS\t.\tGT\t1|1\t0|1\t0|0\t1|0\n"
    "chrX\t10\trs5\tA\tG\t.\tPASS\t.\tGT\t0|1\t0|1\t0|1\t0|1\n";

// F1 is the family converted; other belongs to F2 and has to stay out of the output although it is
// the first sample column of the VCF. The expected files list dad, mum, kid in the order of these
// lines, and the names in a match record follow it too.
const char* kFam =
    "F1 dad 0 0 1 -9\n"
    "F1 mum 0 0 2 -9\n"
    "F2 other 0 0 1 -9\n"
    "F1 kid dad mum 2 -9\n";

const char* kIbd =
    "dad\t1\tkid\t1\tchr1\t100\t300\t1.0\n"
    "mum\t2\tkid\t2\tchr1\t100\t200\t0.5\n"
    "kid\t2\tmum\t1\tchr1\t200\t300\t0.5\n"
    "other\t1\tkid\t1\tchr1\t100\t300\t1.0\n"
    "dad\t2\tkid\t1\tchr2\t50\t50\t0.1\n";

// Each object owns a fresh folder holding the three inputs under the names the argument lists use.
// The program runs with that folder as its working directory, so relative names such as in.vcf and
// out stay inside it and no test sees another's files.
struct Fixture {
  testutil::TempDir dir;
  Fixture() {
    testutil::write_file(dir.file("in.vcf"), kVcf);
    testutil::write_file(dir.file("in.fam"), kFam);
    testutil::write_file(dir.file("in.ibd"), kIbd);
  }
  testutil::RunResult famprep(std::vector<std::string> args) const {
    return testutil::run(FAMPREP_BIN, args, dir.path());
  }
  std::string out(const std::string& name) const {
    return testutil::read_file(dir.file("out/" + name));
  }
};

TEST(FamprepCli, TinyFamilyFromIbdSegmentsCheckedByHand) {
  Fixture f;
  const testutil::RunResult r = f.famprep(
      {"--vcf", "in.vcf", "--fam", "in.fam", "--family", "F1", "--ibd", "in.ibd", "--out", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Standard output carries just the numbers of the chromosomes written, with X as 23; progress
  // and warnings go to standard error.
  EXPECT_EQ(r.out, "1 2 23\n");
  // Three of the five chr1 records are kept: 150 is an indel and 250 has two ALT alleles. The SNP
  // at 200 has no ID, so it is named by chromosome and position, 1:200.
  EXPECT_EQ(f.out("chr1.map"), "1\trs1\t0\t100\n1\t1:200\t0\t200\n1\trs3\t0\t300\n");
  // The allele order keeps the phase: dad's 0|1 at A/G is written A G, but his 1|0 at C/T is
  // written T C. His ./. at rs3 becomes 0 0.
  EXPECT_EQ(f.out("chr1.ped"),
            "F1 dad 0 0 1 -9 A G T C 0 0\n"
            "F1 mum 0 0 2 -9 G G C C G A\n"
            "F1 kid dad mum 2 -9 A G T C G A\n");
  // dad-kid from one segment; mum-kid from two haplotype pairs that overlap
  // at SNP 200, joined into one record; the non-member's segment left out.
  EXPECT_EQ(f.out("chr1.match"),
            "F1 dad\tF1 kid\t1\t100 300\trs1 rs3\t3\t0.00\tMB\t0\t0\t0\n"
            "F1 mum\tF1 kid\t1\t100 300\trs1 rs3\t3\t0.00\tMB\t0\t0\t0\n");
  EXPECT_EQ(f.out("chr2.map"), "2\trs4\t0\t50\n");
  EXPECT_EQ(f.out("chr2.ped"),
            "F1 dad 0 0 1 -9 T C\nF1 mum 0 0 2 -9 T T\nF1 kid dad mum 2 -9 C T\n");
  EXPECT_EQ(f.out("chr2.match"), "F1 dad\tF1 kid\t2\t50 50\trs4 rs4\t1\t0.00\tMB\t0\t0\t0\n");
  // X (chrX) as chromosome 23, before its pseudo-autosomal region (GRCh37's
  // starts at 60001): the father's heterozygous call there is an error.
  EXPECT_EQ(f.out("chr23.map"), "23\trs5\t0\t10\n");
  EXPECT_EQ(f.out("chr23.ped"),
            "F1 dad 0 0 1 -9 0 0\nF1 mum 0 0 2 -9 A G\nF1 kid dad mum 2 -9 A G\n");
  EXPECT_EQ(f.out("chr23.match"), "");
  EXPECT_EQ(f.out("family.txt"), "F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid dad mum 2 -9\n");
  // Progress per chromosome and the counts of what was skipped.
  EXPECT_NE(r.err.find("chromosome 1: 3 SNPs read"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("chromosome 2: 1 SNPs, 1 shared stretches (IBD)"), std::string::npos);
  EXPECT_NE(r.err.find("skipped 1 indels, 1 multi-allelic sites"), std::string::npos);
  EXPECT_NE(r.err.find("0 records on other contigs"), std::string::npos);
  EXPECT_NE(r.err.find("1 with a non-member"), std::string::npos);
  // The 5 are the kept SNPs, three on chromosome 1 and one each on 2 and X. Dad loses rs3, where
  // his call is ./., and rs5, where a male cannot be heterozygous.
  EXPECT_NE(r.err.find("sample dad: 2 of 5 genotypes missing (written 0 0): 1 missing, 1 "
                       "heterozygous on X outside the pseudo-autosomal regions"),
            std::string::npos);
  // Asked for the autosomes, X is passed over as before it was read.
  const testutil::RunResult autosomes =
      f.famprep({"--vcf", "in.vcf", "--fam", "in.fam", "--family", "F1", "--ibd", "in.ibd",
                 "--chromosomes", "1-22", "--out", "auto"});
  ASSERT_EQ(autosomes.status, 0) << autosomes.err;
  EXPECT_EQ(autosomes.out, "1 2\n");
  // With X not asked for, rs5 moves to the count of other contigs, which was 0 in the first run.
  // It also leaves dad's totals, which drop from 2 of 5 to 1 of 4.
  EXPECT_NE(autosomes.err.find("1 records on other contigs"), std::string::npos);
  EXPECT_NE(autosomes.err.find("sample dad: 1 of 4 genotypes missing"), std::string::npos);
  // Nothing of the staging folder is left.
  for (const auto& e : std::filesystem::directory_iterator(f.dir.file("out")))
    EXPECT_EQ(e.path().filename().string().find(".famprep"), std::string::npos) << e.path();
}

TEST(FamprepCli, GermlineHaploidMatchGivesTheSameFilesAsGenotypeMode) {
  Fixture f;
  // These are the segments of kIbd in another notation, with .0 for haplotype 1 and .1 for
  // haplotype 2. Of the five records, the one with other of F2 is not counted below, which leaves
  // 4 that name haplotypes.
  testutil::write_file(f.dir.file("haploid.match"),
                       "F1 dad.0\tF1 kid.0\t1\t100 300\trs1 rs3\t3\t0\tMB\t0\t0\t0\n"
                       "F1 mum.1\tF1 kid.1\t1\t100 200\trs1 1:200\t2\t0\tMB\t0\t0\t0\n"
                       "F1 mum.0\tF1 kid.1\t1\t200 300\t1:200 rs3\t2\t0\tMB\t0\t0\t0\n"
                       "F2 other.0\tF1 kid.0\t1\t100 300\trs1 rs3\t3\t0\tMB\t0\t0\t0\n"
                       "F1 dad.1\tF1 kid.0\t2\t50 50\trs4 rs4\t1\t0\tMB\t0\t0\t0\n");
  const testutil::RunResult r = f.famprep({"--vcf", "in.vcf", "--fam", "in.fam", "--family", "F1",
                                           "--match", "haploid.match", "--out", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("4 records name haplotypes"), std::string::npos) << r.err;
  // The next run writes to the same out folder, so both files are read into strings before it
  // starts.
  const std::string match1 = f.out("chr1.match"), match2 = f.out("chr2.match");
  const testutil::RunResult ibd = f.famprep(
      {"--vcf", "in.vcf", "--fam", "in.fam", "--family", "F1", "--ibd", "in.ibd", "--out", "out"});
  ASSERT_EQ(ibd.status, 0) << ibd.err;
  EXPECT_EQ(match1, f.out("chr1.match"));
  EXPECT_EQ(match2, f.out("chr2.match"));
}

TEST(FamprepCli, BcfAndVcfGiveTheSameFiles) {
  Fixture f;
  const testutil::RunResult conv =
      testutil::run("/usr/bin/bcftools", {"view", "-Ob", "-o", "in.bcf", "in.vcf"}, f.dir.path());
  // A bcftools that is absent or fails says nothing about famprep, so the test is skipped and not
  // failed.
  if (conv.status != 0) GTEST_SKIP() << "bcftools could not write BCF: " << conv.err;
  const std::vector<std::string> names = {"chr1.map", "chr1.ped",   "chr1.match", "chr2.map",
                                          "chr2.ped", "chr2.match", "family.txt"};
  std::vector<std::string> from_vcf;
  ASSERT_EQ(
      f.famprep({"--vcf", "in.vcf", "--fam", "in.fam", "--family", "F1", "--out", "out"}).status,
      0);
  for (const std::string& n : names) from_vcf.push_back(f.out(n));
  const testutil::RunResult r =
      f.famprep({"--vcf", "in.bcf", "--fam", "in.fam", "--family", "F1", "--out", "out"});
  // The files of the VCF run are still in out, so without this stop a failed BCF run would compare
  // those files with themselves and pass.
  ASSERT_EQ(r.status, 0) << r.err;
  for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(f.out(names[k]), from_vcf[k]) << names[k];
}

TEST(FamprepCli, UnphasedGenotypesWarnBelowTheLimitAndStopAboveIt) {
  Fixture f;
  std::string vcf = kVcf;
  // The newline in the search text ties the match to the last column, kid's; dad's 0|1 on the same
  // line is followed by a tab. One unphased genotype in 5 is 20%, above the default limit of 0.5%
  // and below the 0.25 given to the second run.
  vcf.replace(vcf.find("0|1\n"), 3, "0/1");  // kid at rs1: 1 of 5 called genotypes (X's one)
  testutil::write_file(f.dir.file("in.vcf"), vcf);
  const testutil::RunResult stop =
      f.famprep({"--vcf", "in.vcf", "--fam", "in.fam", "--family", "F1", "--out", "out"});
  EXPECT_EQ(stop.status, 1);
  EXPECT_NE(stop.err.find("sample kid has 1 unphased heterozygous genotypes (0/1) among 5 called "
                          "(20%), more than the 0.5% allowed"),
            std::string::npos)
      << stop.err;
  // This has to be checked before the second run, which succeeds and writes the file.
  EXPECT_FALSE(testutil::file_exists(f.dir.file("out/chr1.map")));
  const testutil::RunResult warn = f.famprep({"--vcf", "in.vcf", "--fam", "in.fam", "--family",
                                              "F1", "--out", "out", "--max-unphased", "0.25"});
  EXPECT_EQ(warn.status, 0) << warn.err;
  EXPECT_NE(warn.err.find("warning: sample kid has 1 unphased"), std::string::npos) << warn.err;
}

// A father declared male whose X is heterozygous at a tenth of its SNPs
// outside the pseudo-autosomal regions (a daughter's sex mix-up looks so) is
// warned of; one genotyping error in 121 (rs5's) is not.
TEST(FamprepCli, AMaleWithAFemalesXIsWarnedOf) {
  struct Case {
    int heterozygous;     // of the father's 120 further X genotypes
    const char* warning;  // empty: none
  };
  // The first case adds 12 heterozygous calls to the one at rs5: 13 of 121 is 10.7%. The second
  // leaves rs5 alone, 1 of 121 or about 0.8%, which must pass without the warning.
  const Case cases[] = {
      {12, "warning: sample dad is male in the .fam, but 13 of his 121 genotypes on X outside the "
           "pseudo-autosomal regions are heterozygous (10.7%), as a female's are"},
      {0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heterozygous);
    Fixture f;
    std::string vcf = kVcf;
    for (int i = 0; i < 120; ++i) {
      // The positions run from 3000000 to 3119000, beyond the pseudo-autosomal region at the start
      // of X, where a male may be heterozygous. Inside it these calls would not count towards the
      // warning.
      const std::string pos = std::to_string(3000000 + 1000 * i);
      // The sample columns are other, dad, mum, kid. After his heterozygous calls dad alternates
      // between 1|1 and 0|0, and kid has the same homozygous genotype; mum is 0|1 throughout, so
      // she can pass on either allele and no record contradicts the pedigree.
      vcf += "chrX\t" + pos + "\tx" + std::to_string(i) + "\tA\tG\t.\tPASS\t.\tGT\t0|0\t" +
             (i < c.heterozygous ? "0|1" : i % 2 ? "1|1" : "0|0") + "\t0|1\t" + (i % 2 ? "1|1" : "0|0") + "\n";
    }
    testutil::write_file(f.dir.file("in.vcf"), vcf);
    const testutil::RunResult r =
        f.famprep({"--vcf", "in.vcf", "--fam", "in.fam", "--family", "F1", "--out", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    // An empty warning needs its own branch, because searching for an empty string succeeds in any
    // text and would prove nothing.
    if (*c.warning)
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err.find("is male in the .fam"), std::string::npos) << r.err;
  }
}

TEST(FamprepCli, FaultsStopTheRunAndLeaveNoFiles) {
  // Each row is one run that must fail. The second row needs no --family because its replacement
  // .fam holds F1 alone. In the row with --ibd and --match neither file a nor b exists, yet the
  // message must be about the two options clashing.
  const struct {
    std::vector<std::string> args;
    const char* fam;  // replaces in.fam when set
    const char* ibd;  // replaces in.ibd when set
    const char* message;
  } cases[] = {
      {{"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"},
       nullptr,
       nullptr,
       "in.fam holds 2 families (F1, F2); pick one with --family ID"},
      {{"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out"},
       "F1 dad 0 0 1 -9\nF1 grandpa 0 0 1 -9\n",
       nullptr,
       "sample grandpa of the family is not in the file"},
      {{"--vcf", "in.vcf", "--fam", "in.fam", "--family", "F1", "--out", "out", "--ibd", "in.ibd"},
       nullptr,
       "dad\t1\tkid\t1\tchr1\t100\t300\t1.0\ndad\t1\tkid\n",
       "in.ibd line 2: 3 fields"},
      {{"--vcf", "none.vcf", "--fam", "in.fam", "--family", "F1", "--out", "out"},
       nullptr,
       nullptr,
       "VCF file none.vcf could not be opened"},
      {{"--vcf", "in.vcf", "--fam", "in.fam", "--family", "F1", "--out", "out", "--chromosomes",
        "5"},
       nullptr,
       nullptr,
       "has no biallelic SNP on the chromosomes asked for"},
      {{"--vcf", "in.vcf", "--fam", "in.fam", "--out", "out", "--ibd", "a", "--match", "b"},
       nullptr,
       nullptr,
       "--ibd and --match exclude each other"},
      {{"--fam", "in.fam", "--out", "out"},
       nullptr,
       nullptr,
       "missing required option --vcf (see famprep --help)"},
      {{"--vcf", "in.vcf", "--fam", "in.fam", "--family", "F1", "--out", "out", "--chromosomes",
        "1,,2"},
       nullptr,
       nullptr,
       "option --chromosomes needs chromosomes 1 to 22 and X, e.g. 1,2,3, 1-22 or X, got '1,,2'"},
  };
  for (const auto& c : cases) {
    Fixture f;
    if (c.fam) testutil::write_file(f.dir.file("in.fam"), c.fam);
    if (c.ibd) testutil::write_file(f.dir.file("in.ibd"), c.ibd);
    const testutil::RunResult r = f.famprep(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // The output folder itself may or may not exist after a failed run; if it does, it must be
    // empty.
    if (testutil::file_exists(f.dir.file("out")))
      for (const auto& e : std::filesystem::directory_iterator(f.dir.file("out")))
        ADD_FAILURE() << c.message << ": left " << e.path();
  }
}

TEST(FamprepSettings, CommandLineTable) {
  const std::vector<std::string> base = {"--vcf", "a.vcf", "--fam", "a.fam", "--out", "o"};
  // Each row is appended to the three required options, whose files are not created here. The rows
  // for --chromosomes accept commas, blanks and ranges mixed, but refuse an empty item between or
  // beside commas and a range that runs backwards. An unknown option at the end of the line is
  // reported as unknown, not as lacking a value.
  const struct {
    std::vector<std::string> extra;
    FamprepParse result;
    const char* message;
  } cases[] = {
      {{}, FamprepParse::Run, ""},
      {{"--chromosomes", "1,3-5 22"}, FamprepParse::Run, ""},
      {{"--chromosomes", "0"},
       FamprepParse::Error,
       "option --chromosomes needs chromosomes 1 to 22"},
      {{"--chromosomes", "5-3"}, FamprepParse::Error, "got '5-3'"},
      {{"--chromosomes", "1,,2"}, FamprepParse::Error, "got '1,,2'"},
      {{"--chromosomes", ",1"}, FamprepParse::Error, "got ',1'"},
      {{"--chromosomes", "1,"}, FamprepParse::Error, "got '1,'"},
      {{"--chromosomes", "1, ,2"}, FamprepParse::Error, "got '1, ,2'"},
      {{"--chromosomes", " 1 , 2  3,4-5 "}, FamprepParse::Run, ""},
      {{"--chromosomes", ""}, FamprepParse::Error, "got ''"},
      {{"--min-called", "0"}, FamprepParse::Run, ""},
      {{"--min-called=1.5"}, FamprepParse::Error, "option --min-called needs a number from 0 to 1"},
      {{"--min-markers=50", "--min-cm", "0.2", "--flank", "4", "--seed-markers", "10", "--hom-run",
        "0"},
       FamprepParse::Run,
       ""},
      {{"--min-cm", "-1"}, FamprepParse::Error, "option --min-cm needs a number from 0 to 1000"},
      {{"--max-unphased", "2"}, FamprepParse::Error, "needs a number from 0 to 1"},
      {{"--flank", "x"}, FamprepParse::Error, "option --flank needs a whole number"},
      {{"--frobnicate", "1"}, FamprepParse::Error, "unknown option '--frobnicate'"},
      {{"--bogus"}, FamprepParse::Error, "unknown option '--bogus' (see famprep --help)"},
      {{"--ibd"}, FamprepParse::Error, "option --ibd needs a value"},
      {{"stray"}, FamprepParse::Error, "unexpected argument 'stray'"},
      {{"--help"}, FamprepParse::Help, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = base;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    FamprepSettings s;
    std::string error;
    EXPECT_EQ(parse_famprep_arguments(args, s, error), c.result) << c.message;
    // Rows that succeed have an empty message, which is found in any string, so for them just the
    // result above is tested.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  FamprepSettings s;
  std::string error;
  ASSERT_EQ(parse_famprep_arguments({"--vcf", "v", "--fam", "f", "--out", "o", "--chromosomes",
                                     "2,20-22", "--min-markers", "50", "--hom-run", "0"},
                                    s, error),
            FamprepParse::Run);
  // The flags are indexed by chromosome number, so the loop starts at 1. "2,20-22" must set 2, 20,
  // 21 and 22 and clear the other eighteen.
  for (int c = 1; c <= 22; ++c) EXPECT_EQ(s.chromosomes[c], c == 2 || c >= 20) << c;
  EXPECT_EQ(s.finder.min_markers, 50);
  EXPECT_EQ(s.finder.hom_run, 0);
  // Neither option was given, so these two are the defaults: 0.5% unphased genotypes allowed and
  // half of the genotypes needed.
  EXPECT_EQ(s.max_unphased, 0.005);
  EXPECT_EQ(s.min_called, 0.5);
}

// The first nine words of every line of a MATCH file (what velmora reads).
std::vector<std::string> match_records(const std::string& path) {
  std::vector<std::string> out;
  std::istringstream in(testutil::read_file(path));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string w, rec;
    // The nine words are two family and individual ID pairs, the chromosome, the two positions and
    // the two SNP names. The SNP count, length and unit after them are dropped, so a different
    // length format does not count as a difference. Joining the words anew also evens out the
    // separators.
    for (int i = 0; i < 9 && words >> w; ++i) {
      rec += w + (i == 0 || i == 2 ? " " : "\t");
    }
    out.push_back(rec);
  }
  return out;
}

TEST(FamprepCli, GermlineRecordsOfASimulatedFamilyComeBackUnchanged) {
  // famsim's MATCH files are in GERMLINE's genotype-mode layout; given to
  // famprep as one file they come out unchanged, and so do the true
  // haplotype-level segments written as GERMLINE -haploid records.
  testutil::TempDir dir;
  ASSERT_EQ(testutil::run(FAMSIM_BIN,
                          {"--seed", "4", "--children", "3", "--chromosomes", "2", "--markers",
                           "4000", "--vcf", "--out", "."},
                          dir.path())
                .status,
            0);
  std::string genotype, haploid;
  std::vector<std::vector<std::string>> expected;
  for (int c = 1; c <= 2; ++c) {
    const std::string path = dir.file("chr" + std::to_string(c) + ".match");
    // The expected records come from famsim's own files in the top folder; famprep writes to out
    // below it and so cannot overwrite them.
    expected.push_back(match_records(path));
    genotype += testutil::read_file(path);
  }
  // -haploid records from the true haplotype-level segments: IDs with .0 and
  // .1 for the first and second haplotype, SNP names GERMLINE's map would
  // have had (not in the VCF, so the positions place them).
  LineReader truth;
  ASSERT_TRUE(truth.open(dir.file("truth_segments.ibd.gz")));
  std::string_view line, w[8];
  while (truth.next(line)) {
    ASSERT_EQ(split_words(line, w, 8), 8);
    // Words 0 and 1 are the first sample and its haplotype, words 2 and 3 the second, so k picks
    // the pair. For example kid and 1 give "FAM1 kid.0", as the truth file counts haplotypes from
    // 1 and the suffix from 0.
    auto id = [&](int k) {
      return "FAM1 " + std::string(w[2 * k]) + (w[2 * k + 1] == "1" ? ".0" : ".1");
    };
    haploid += id(0) + "\t" + id(1) + "\t" + std::string(w[4]) + "\t" + std::string(w[5]) + " " +
               std::string(w[6]) + "\tsnpA snpB\t1\t1.0\tcM\t0\t0\t0\n";
  }
  testutil::write_file(dir.file("genotype.match"), genotype);
  testutil::write_file(dir.file("haploid.match"), haploid);
  for (const char* file : {"genotype.match", "haploid.match"}) {
    const testutil::RunResult r = testutil::run(
        FAMPREP_BIN,
        {"--vcf", "family.vcf.gz", "--fam", "family.txt", "--match", file, "--out", "out"},
        dir.path());
    // Both inputs are converted into the same out folder, so a failed second run must end the test
    // here before the first run's files are taken for its own.
    ASSERT_EQ(r.status, 0) << r.err;
    for (int c = 1; c <= 2; ++c)
      EXPECT_EQ(match_records(dir.file("out/chr" + std::to_string(c) + ".match")), expected[c - 1])
          << file << " chromosome " << c;
  }
}

}  // namespace
