// Families through the pipeline with their genotypes taken from the GType
// columns of their signal files (--signal-genotypes), held to the routes
// that start from a VCF.
//
// gtype_trio/ is a trio in the array export layout ("Name Chr Position
// <ID>.GType <ID>.Log R Ratio <ID>.B Allele Freq", one file per member,
// 400 SNPs and 20 copy-number probes on chromosome 1 and three markers on
// X): the father carries a deletion of markers 201-240 (1-based among
// chromosome 1's markers) on the haplotype he passed on, so father and
// child show the other allele twice there and a Log R Ratio near -0.66. It
// was drawn once by a small awk script (founder haplotypes at allele
// frequencies 0.2-0.8, Log R Ratio spread 0.16, half a percent of no calls)
// and is kept as it came out. to_vcf.awk converts it as a user would by
// hand: AA 0/0, AB 0/1, BB 1/1, NC ./., REF written A and ALT C, markers
// without a call in anyone (the probes) left out.
//
// famsim's final report (a [Header] block, then a row per marker and
// member by Sample ID) carries a GType column drawn from the B Allele
// Frequency, so it holds the array's genotyping errors (BAF outliers:
// 28-48 per member in 60000 markers for seed 5) where famsim's VCF holds
// the true genotypes. On this route famprep's finder passes over scattered
// errors and drops their SNPs (--tolerate-errors, on by default here).
// Measured on seeds 1-24 with two and three children
// (benchmarks/accuracy/gtype_route.sh): every family's event F1 (cnvscore
// --events-tsv) at least the phased VCF route's, the calls those of the
// same VCF with its phase taken out in all 48; without the tolerance seed 5
// fell to 0.952 (two children) and 0.960 (three): two errors a few SNPs
// apart broke a mother-child stretch, and the errors left in the files
// moved a child's crossover in velmora by 46 Mb. Here the calls are the
// phased route's byte for byte for seeds 9, 2, 4 and 5; in seed 6 a
// child's crossover inside a CNV lands 8 markers off, as from the VCF with
// its phase taken out, at the same F1. In every
// family the same GType genotypes converted by hand into an unphased VCF
// (final_report_to_vcf.awk) give the GType route's share list and calls
// byte for byte when that route is told to tolerate errors too: the reading
// is right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "FamilyData.h"
#include "test_util.h"

namespace {

constexpr double kF1Slack = 0.01;

std::string fixture(const std::string& name) {
  return std::string(TEST_SOURCE_DIR) + "/tests/e2e/gtype_trio/" + name;
}

testutil::RunResult pipeline(const std::string& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {e2e::pipeline_script(), "--velmora", VELMORA_BIN,
                                  "--orvane",             ORVANE_BIN,  "--trelvo",
                                  TRELVO_BIN,             "--famprep", FAMPREP_BIN,
                                  "--no-export"};
  all.insert(all.end(), args.begin(), args.end());
  return testutil::run("/bin/bash", all, dir);
}

// A PED's allele fields (after the six of the pedigree) with 1 and 2
// written as the letters given.
std::string lettered_ped(const std::string& ped, char one, char two) {
  std::istringstream in(ped);
  std::string line, out;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string word;
    for (int k = 0; w >> word; ++k) {
      if (k >= 6 && word == "1") word = std::string(1, one);
      else if (k >= 6 && word == "2") word = std::string(1, two);
      out += (k ? " " : "") + word;
    }
    out += "\n";
  }
  return out;
}

TEST(SignalGenotypesRoute, ExportedTrioGivesTheCallsOfItsHandConvertedVcf) {
  testutil::TempDir gtype, vcf;
  for (const testutil::TempDir* d : {&gtype, &vcf})
    for (const char* name : {"TRIO_F.txt", "TRIO_M.txt", "TRIO_C.txt", "filelist.txt",
                             "trio.fam", "trio.pfb"})
      testutil::write_file(d->file(name), testutil::read_file(fixture(name)));
  ASSERT_EQ(testutil::run("/bin/sh",
                          {"-c", "awk -f \"$0\" TRIO_F.txt TRIO_M.txt TRIO_C.txt > trio.vcf",
                           fixture("to_vcf.awk")},
                          vcf.path())
                .status,
            0);
  const testutil::RunResult g =
      pipeline(gtype.path(), {"--signal-genotypes", "--fam", "trio.fam", "--pfb", "trio.pfb"});
  ASSERT_EQ(g.status, 0) << g.err;
  const testutil::RunResult v =
      pipeline(vcf.path(), {"--vcf", "trio.vcf", "--fam", "trio.fam", "--pfb", "trio.pfb"});
  ASSERT_EQ(v.status, 0) << v.err;
  const std::string log = testutil::read_file(gtype.file("logs/famprep.log"));
  EXPECT_NE(log.find("genotypes from the GType (AA/AB/BB) columns of 3 signal files"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("20 markers with no call in any member"), std::string::npos) << log;
  // famprep's files are the same but for the letters: 1 and 2 for A and B,
  // the VCF's A and C.
  for (const char* name : {"chr1.map", "chr1.match", "family.txt"})
    EXPECT_EQ(testutil::read_file(gtype.file(name)), testutil::read_file(vcf.file(name))) << name;
  EXPECT_EQ(lettered_ped(testutil::read_file(gtype.file("chr1.ped")), 'A', 'C'),
            testutil::read_file(vcf.file("chr1.ped")));
  EXPECT_EQ(testutil::read_file(gtype.file("share.txt")), testutil::read_file(vcf.file("share.txt")));
  const std::string calls = testutil::read_file(gtype.file("cnv_calls.txt"));
  EXPECT_EQ(calls, testutil::read_file(vcf.file("cnv_calls.txt")));
  // The one CNV: markers 201-240 of chromosome 1.
  EXPECT_EQ(calls.rfind("1\t201\t240\t40\t", 0), 0u) << calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1) << calls;
}

// The events' F1 of cnvscore --events-tsv on dir's calls.
double event_f1(const std::string& dir) {
  const testutil::RunResult r =
      testutil::run(CNVSCORE_BIN,
                    {"--calls", "cnv_calls.txt", "--truth", "truth_cnv.txt", "--events-tsv",
                     "events.tsv"},
                    dir);
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream in(testutil::read_file(dir + "/events.tsv"));
  std::string title, values;
  std::getline(in, title);
  std::getline(in, values);
  std::istringstream t(title), v(values);
  std::unordered_map<std::string, double> f;
  std::string name;
  double x;
  while (t >> name && v >> x) f[name] = x;
  const double recall = f["events"] > 0 ? f["correct"] / f["events"] : 1;
  const double precision = f["calls"] > 0 ? f["correct"] / f["calls"] : 1;
  return recall + precision > 0 ? 2 * recall * precision / (recall + precision) : 0;
}

TEST(SignalGenotypesRoute, FinalReportsGTypeGivesThePhasedRoutesEvents) {
  const struct {
    int seed, children;
    bool same_calls;  // measured: the calls are the phased route's byte for byte
  } families[] = {{9, 1, true}, {2, 2, true}, {4, 2, true}, {6, 3, false}, {5, 3, true}};
  for (const auto& f : families) {
    SCOPED_TRACE("seed " + std::to_string(f.seed) + ", " + std::to_string(f.children) +
                 " children");
    testutil::TempDir phased, gtype, converted;
    for (const testutil::TempDir* d : {&phased, &gtype, &converted})
      ASSERT_EQ(testutil::run(FAMSIM_BIN,
                              {"--seed", std::to_string(f.seed), "--children",
                               std::to_string(f.children), "--chromosomes", "3", "--vcf",
                               "--final-report", "--out", "."},
                              d->path())
                    .status,
                0);
    const testutil::RunResult p =
        pipeline(phased.path(), {"--vcf", "family.vcf.gz", "--fam", "family.txt"});
    ASSERT_EQ(p.status, 0) << p.err;
    const testutil::RunResult g =
        pipeline(gtype.path(), {"--signal-genotypes", "--filelist", "filelist_final_report.txt",
                                "--fam", "family.txt"});
    ASSERT_EQ(g.status, 0) << g.err;
    EXPECT_NE(g.err.find("famprep: the signal files of filelist_final_report.txt"),
              std::string::npos)
        << g.err;
    // The same GType genotypes converted by hand into an unphased VCF: the
    // route's own share list and calls, so what sets it apart from the
    // phased route is the genotypes, not the reading.
    ASSERT_EQ(testutil::run("/bin/sh",
                            {"-c", "awk -f \"$0\" final_report.txt > gtype.vcf",
                             std::string(TEST_SOURCE_DIR) + "/tests/e2e/final_report_to_vcf.awk"},
                            converted.path())
                  .status,
              0);
    const testutil::RunResult c = pipeline(
        converted.path(), {"--vcf", "gtype.vcf", "--fam", "family.txt", "--filelist",
                           "filelist_final_report.txt", "--famprep-args", "--tolerate-errors yes"});
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(testutil::read_file(converted.file("share.txt")),
              testutil::read_file(gtype.file("share.txt")));
    EXPECT_EQ(testutil::read_file(converted.file("cnv_calls.txt")),
              testutil::read_file(gtype.file("cnv_calls.txt")));
    const double p_f1 = event_f1(phased.path()), g_f1 = event_f1(gtype.path());
    const bool same_calls = testutil::read_file(phased.file("cnv_calls.txt")) ==
                            testutil::read_file(gtype.file("cnv_calls.txt"));
    std::printf("seed %d, %d children: event F1 phased %.4f, from GType %.4f; calls %s\n", f.seed,
                f.children, p_f1, g_f1, same_calls ? "identical" : "differ");
    EXPECT_GE(g_f1, p_f1 - kF1Slack);
    if (f.same_calls) {
      EXPECT_TRUE(same_calls);
    }
  }
}

TEST(SignalGenotypesRoute, PipelineFaultsStopBeforeAnyCall) {
  const struct {
    std::vector<std::string> args;
    bool trio;  // the gtype_trio files in the folder, the father's without GType
    const char* message;
  } cases[] = {
      {{"--signal-genotypes"}, false, "--signal-genotypes needs --fam"},
      {{"--signal-genotypes", "--vcf", "v.vcf", "--fam", "f.fam"}, false,
       "--vcf and --signal-genotypes name two sources of genotypes; give one"},
      {{"--signal-genotypes", "--fam", "f.fam"}, false, "file list filelist.txt not found"},
      {{"--signal-genotypes", "--fam", "trio.fam", "--pfb", "trio.pfb"}, true,
       "TRIO_F.txt line 1: no genotype column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    testutil::TempDir dir;
    if (c.trio) {
      for (const char* name : {"TRIO_M.txt", "TRIO_C.txt", "filelist.txt", "trio.fam", "trio.pfb"})
        testutil::write_file(dir.file(name), testutil::read_file(fixture(name)));
      // The father's export without its GType column.
      ASSERT_EQ(testutil::run("/bin/sh", {"-c", "cut -f 1-3,5- \"$0\" > TRIO_F.txt",
                                          fixture("TRIO_F.txt")},
                              dir.path())
                    .status,
                0);
    }
    const testutil::RunResult r = pipeline(dir.path(), c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(testutil::file_exists(dir.file("cnv_calls.txt")));
    EXPECT_FALSE(testutil::file_exists(dir.file("chr1.ped")));
  }
}

}  // namespace
