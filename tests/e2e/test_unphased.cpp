// Simulated families through the pipeline twice: from famsim's phased VCF,
// and from the same VCF with every genotype's phase taken away ('|' written
// '/'), which famprep phases by transmission.
//
// famprep's files of the second route are held to the first's SNP by SNP:
// its SNPs are the first route's less the dropped ones; a child's alleles
// are its phased alleles, paternal | maternal, except where both parents
// are heterozygous (the one case transmission leaves open for a child with
// both parents), where they may be the same genotype in the other order;
// a parent's first allele is the one child 1 carries from that parent in
// the phased route, or the genotype is missing. The calls of both routes
// are scored with cnvscore against famsim's truth, and the family events'
// F1 of the second route may fall short of the first's by at most kF1Slack
// (measured: the calls were the same byte for byte in four of the five
// families below; in seed 6 they differ, with the same F1).
//
// The same genotypes written as PLINK binary files must give famprep's
// files of the unphased VCF byte for byte, and so the same calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "FamilyData.h"
#include "test_util.h"

namespace {

constexpr double kF1Slack = 0.01;

struct Ped {
  std::vector<std::string> names;                 // the map's SNPs
  std::vector<std::vector<std::string>> alleles;  // per member, two per SNP
};

Ped read_ped(const std::string& dir, int chr) {
  Ped p;
  const std::string c = std::to_string(chr);
  std::istringstream map(testutil::read_file(dir + "/chr" + c + ".map"));
  std::string line;
  while (std::getline(map, line)) {
    std::istringstream w(line);
    std::string chrom, name;
    w >> chrom >> name;
    p.names.push_back(name);
  }
  std::istringstream ped(testutil::read_file(dir + "/chr" + c + ".ped"));
  while (std::getline(ped, line)) {
    std::istringstream w(line);
    std::string word;
    std::vector<std::string> a;
    for (int k = 0; w >> word; ++k)
      if (k >= 6) a.push_back(word);
    p.alleles.push_back(a);
  }
  return p;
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

bool run_pipeline(const std::string& dir, const std::string& vcf) {
  const testutil::RunResult r = testutil::run(
      "/bin/bash",
      {e2e::pipeline_script(), "--velmora", VELMORA_BIN, "--orvane", ORVANE_BIN, "--trelvo",
       TRELVO_BIN, "--famprep", FAMPREP_BIN, "--workdir", ".", "--vcf", vcf, "--fam",
       "family.txt"},
      dir);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.status == 0;
}

// Checks famprep's files of the unphased route (u) against the phased
// route's (p) on chromosome chr of a family of `children` children.
void check_files(const std::string& p_dir, const std::string& u_dir, int chr, int children,
                 long& dropped, long& reordered) {
  const Ped p = read_ped(p_dir, chr), u = read_ped(u_dir, chr);
  const int members = 2 + children;
  ASSERT_EQ(p.alleles.size(), static_cast<size_t>(members));
  ASSERT_EQ(u.alleles.size(), static_cast<size_t>(members));
  size_t at = 0;  // index in p
  for (size_t j = 0; j < u.names.size(); ++j, ++at) {
    while (at < p.names.size() && p.names[at] != u.names[j]) ++at;
    ASSERT_LT(at, p.names.size()) << "chr" << chr << ": " << u.names[j] << " not in order";
    auto pa = [&](int m, int h) { return p.alleles[m][2 * at + h]; };
    auto ua = [&](int m, int h) { return u.alleles[m][2 * j + h]; };
    const std::string where = "chr" + std::to_string(chr) + " " + u.names[j] + " member ";
    for (int m = 2; m < members; ++m) {
      if (ua(m, 0) == pa(m, 0) && ua(m, 1) == pa(m, 1)) continue;
      const bool parents_het = pa(0, 0) != pa(0, 1) && pa(1, 0) != pa(1, 1);
      EXPECT_TRUE(parents_het && ua(m, 0) == pa(m, 1) && ua(m, 1) == pa(m, 0))
          << where << m << ": " << ua(m, 0) << ua(m, 1) << " for " << pa(m, 0) << pa(m, 1);
      ++reordered;
    }
    for (int m = 0; m < 2; ++m) {
      if (ua(m, 0) == "0") continue;
      const std::string to_child1 = pa(2, m);
      const std::string other = pa(m, 0) == to_child1 ? pa(m, 1) : pa(m, 0);
      EXPECT_TRUE(ua(m, 0) == to_child1 && ua(m, 1) == other)
          << where << m << ": " << ua(m, 0) << ua(m, 1) << ", child 1 got " << to_child1;
    }
  }
  dropped += static_cast<long>(p.names.size() - u.names.size());
}

TEST(UnphasedVcf, TransmissionPhasingGivesThePhasedRoutesCalls) {
  // slack: how far the event F1 by transmission may fall below the phased
  // route's. In seed 6 the father's deletion on chromosome 2 holds the second
  // child's crossover (markers 10982-10988 carried, 10989-11081 not); by
  // transmission velmora draws its boundary away from it, and trelvo's
  // -relabel (the pipeline's default) moves it to where the signal puts it
  // (F1 1.0; 0.88 without -relabel).
  const struct {
    int seed, children;
    double slack;
  } families[] = {{9, 1, kF1Slack}, {2, 2, kF1Slack}, {4, 2, kF1Slack}, {5, 3, kF1Slack},
                  {6, 3, kF1Slack}};
  for (const auto& f : families) {
    SCOPED_TRACE("seed " + std::to_string(f.seed) + ", " + std::to_string(f.children) +
                 " children");
    testutil::TempDir phased, unphased;
    for (const testutil::TempDir* d : {&phased, &unphased})
      ASSERT_EQ(testutil::run(FAMSIM_BIN,
                              {"--seed", std::to_string(f.seed), "--children",
                               std::to_string(f.children), "--chromosomes", "3", "--vcf", "--out",
                               "."},
                              d->path())
                    .status,
                0);
    // The phase taken away: every '|' of the records written '/'.
    ASSERT_EQ(testutil::run("/bin/sh",
                            {"-c", "gzip -dc family.vcf.gz | sed '/^#/!s/|/\\//g' > unphased.vcf"},
                            unphased.path())
                  .status,
              0);
    ASSERT_EQ(testutil::read_file(unphased.file("unphased.vcf")).find("0|1"), std::string::npos);
    ASSERT_TRUE(run_pipeline(phased.path(), "family.vcf.gz"));
    ASSERT_TRUE(run_pipeline(unphased.path(), "unphased.vcf"));
    const std::string log = testutil::read_file(unphased.file("logs/famprep.log"));
    EXPECT_NE(log.find("phasing by transmission"), std::string::npos) << log;
    long dropped = 0, reordered = 0;
    for (int chr = 1; chr <= 3; ++chr)
      check_files(phased.path(), unphased.path(), chr, f.children, dropped, reordered);
    const double p_f1 = event_f1(phased.path()), u_f1 = event_f1(unphased.path());
    const bool same_calls = testutil::read_file(phased.file("cnv_calls.txt")) ==
                            testutil::read_file(unphased.file("cnv_calls.txt"));
    std::printf("seed %d, %d children: %ld SNPs dropped, %ld child genotypes unphased; event F1 "
                "phased %.4f, by transmission %.4f; calls %s\n",
                f.seed, f.children, dropped, reordered, p_f1, u_f1,
                same_calls ? "identical" : "differ");
    EXPECT_GE(u_f1, p_f1 - f.slack);
  }
}

// unphased.vcf's records as PREFIX.bim/.bed/.fam, the way PLINK writes a
// VCF: allele 1 ALT, allele 2 REF; multi-allelic records left out.
void write_bfile(const std::string& dir, const std::string& prefix) {
  std::istringstream vcf(testutil::read_file(dir + "/unphased.vcf"));
  std::string line, bim, bed = {'\x6c', '\x1b', '\x01'};
  std::vector<std::string> samples;
  while (std::getline(vcf, line)) {
    std::istringstream w(line);
    std::vector<std::string> f;
    for (std::string x; std::getline(w, x, '\t');) f.push_back(x);
    if (line.rfind("#CHROM", 0) == 0) samples.assign(f.begin() + 9, f.end());
    if (line[0] == '#' || f[4].find(',') != std::string::npos) continue;
    bim += f[0] + " " + f[2] + " 0 " + f[1] + " " + f[4] + " " + f[3] + "\n";
    std::string bytes((samples.size() + 3) / 4, '\0');
    for (size_t k = 0; k < samples.size(); ++k) {
      const std::string& gt = f[9 + k];
      const int alt = (gt[0] == '1') + (gt[2] == '1');
      const unsigned code = gt[0] == '.' ? 1 : alt == 0 ? 3 : alt == 1 ? 2 : 0;
      bytes[k / 4] = static_cast<char>(bytes[k / 4] | (code << (2 * (k % 4))));
    }
    bed += bytes;
  }
  testutil::write_file(dir + "/" + prefix + ".bim", bim);
  testutil::write_file(dir + "/" + prefix + ".bed", bed);
  testutil::write_file(dir + "/" + prefix + ".fam", testutil::read_file(dir + "/family.txt"));
}

TEST(UnphasedVcf, PlinkBinaryFilesGiveTheUnphasedVcfsFiles) {
  testutil::TempDir dir;
  ASSERT_EQ(testutil::run(FAMSIM_BIN,
                          {"--seed", "5", "--children", "3", "--chromosomes", "3", "--vcf",
                           "--out", "."},
                          dir.path())
                .status,
            0);
  ASSERT_EQ(testutil::run("/bin/sh",
                          {"-c", "gzip -dc family.vcf.gz | sed '/^#/!s/|/\\//g' > unphased.vcf"},
                          dir.path())
                .status,
            0);
  write_bfile(dir.path(), "family");
  const testutil::RunResult v = testutil::run(
      FAMPREP_BIN, {"--vcf", "unphased.vcf", "--fam", "family.txt", "--out", "from_vcf"},
      dir.path());
  ASSERT_EQ(v.status, 0) << v.err;
  const testutil::RunResult b =
      testutil::run(FAMPREP_BIN, {"--bfile", "family", "--out", "from_bed"}, dir.path());
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, "1 2 3\n");
  for (int chr = 1; chr <= 3; ++chr)
    for (const char* ext : {".map", ".ped", ".match"}) {
      const std::string name = "/chr" + std::to_string(chr) + ext;
      EXPECT_EQ(testutil::read_file(dir.path() + "/from_bed" + name),
                testutil::read_file(dir.path() + "/from_vcf" + name))
          << name;
    }
  EXPECT_EQ(testutil::read_file(dir.path() + "/from_bed/family.txt"),
            testutil::read_file(dir.path() + "/from_vcf/family.txt"));
}

}  // namespace
