// A whole trelvo run on a small synthetic family: father, mother and two
// children over 600 SNP markers of chromosome 1, in two share segments. The
// father's first haplotype is deleted over markers 100..139 (zero-based) and
// the first child, carrying labels 1 and 3, inherits the deletion; the second
// child has a de novo duplication over markers 400..414.
#include <gtest/gtest.h>
#include <htslib/bgzf.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cost_formulas.h"
#include "test_util.h"

namespace {

const int kMarkers = 600;
const int kDeletionFirst = 100, kDeletionLast = 139;
const int kDuplicationFirst = 400, kDuplicationLast = 414;

const char* kParameters =
    "-2 -0.5 0 0.3 0.6\n"
    "0.5 0.2 0.16 0.2 0.25\n"
    "0.03 0.05 0.04 0.06 0.05\n";
const double kMeans[5] = {-2, -0.5, 0, 0.3, 0.6};
const double kSds[5] = {0.5, 0.2, 0.16, 0.2, 0.25};
const double kBafSds[4] = {0.03, 0.05, 0.04, 0.06};

std::string marker_name(int t) { return "rs" + std::to_string(1000 + t); }
int marker_pos(int t) { return 1000 * (t + 1); }

// Member 0 father, 1 mother, 2 first child, 3 second child. Normal markers
// cycle through LRR -0.1, 0, 0.1 and genotypes AA, AB, BB.
std::string sample_file(int member) {
  std::string text = "Name\tB Allele Freq\tLog R Ratio\n";
  const double lrr_cycle[3] = {-0.1, 0, 0.1};
  const double baf_cycle[3] = {0.02, 0.5, 0.98};
  char line[96];
  for (int t = 0; t < kMarkers; ++t) {
    double lrr = lrr_cycle[(t + member) % 3];
    double baf = baf_cycle[(t + 2 * member) % 3];
    const bool deleted = (member == 0 || member == 2) && t >= kDeletionFirst && t <= kDeletionLast;
    const bool doubled = member == 3 && t >= kDuplicationFirst && t <= kDuplicationLast;
    if (deleted) {
      lrr = -0.6;
      baf = t % 2 ? 0.02 : 0.98;
    } else if (doubled) {
      lrr = 0.35;
      baf = t % 2 ? 0.3333 : 0.6667;
    }
    std::snprintf(line, sizeof line, "%s\t%g\t%g\n", marker_name(t).c_str(), baf, lrr);
    text += line;
  }
  return text;
}

// ---- an independent reckoning of the confidence score ---------------------

using cost_formulas::density;

double baf_likelihood(double x, int c) {  // population frequency 0.5
  if (c == 0) return 1;
  static const int cls[5][5] = {
      {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 2, 2, 0, 0}, {0, 3, 1, 3, 0}};
  double sum = 0, choose = 1;
  for (int b = 0; b <= c; ++b) {
    if (b > 0) choose = choose * (c - b + 1) / b;
    double d = density(x, static_cast<double>(b) / c, kBafSds[cls[c][b]]);
    if ((x < 1e-07 && b == 0) || (x >= 1e-07 && x > 0.999999 && b == c)) d = 0.5;
    sum += choose * std::pow(0.5, c) * d;
  }
  return sum;
}

double cost(double l2, double lc, int c) {
  return cost_formulas::mixed_cost(l2, lc, c == 0 ? 0.0001 : 0.001);
}

std::vector<std::vector<double>> read_matrix(const std::string& path) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(testutil::read_file(path));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<double> row;
    double v;
    while (words >> v) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// Sum over markers first..last of truncate(100000 x the members' summed
// log-likelihood ratios of copy numbers cn against 2).
double expected_score(const std::vector<std::vector<double>>& lrr,
                      const std::vector<std::vector<double>>& baf, int first, int last,
                      const std::vector<int>& cn) {
  double total = 0;
  for (int t = first; t <= last; ++t) {
    double value = 0;
    for (size_t i = 0; i < cn.size(); ++i) {
      const int c = cn[i];
      value -= cost(density(lrr[t][i], kMeans[2], kSds[2]), density(lrr[t][i], kMeans[c], kSds[c]), c);
      value -= cost(baf_likelihood(baf[t][i], 2), baf_likelihood(baf[t][i], c), c);
    }
    total += std::trunc(100000 * value);
  }
  return total;
}

class FamilyRunProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(dir.file("configfile").c_str(), 0755);
    std::string map;
    for (int t = 0; t < kMarkers; ++t)
      map += marker_name(t) + "\t1\t" + std::to_string(marker_pos(t)) + "\t0.5\n";
    testutil::write_file(dir.file("configfile/Illumina.550k.pfb"), map);
    const char* names[4] = {"father.txt", "mother.txt", "child1.txt", "child2.txt"};
    std::string list;
    for (int m = 0; m < 4; ++m) {
      testutil::write_file(dir.file(names[m]), sample_file(m));
      list += std::string(names[m]) + "\tS" + std::to_string(m + 1) + "\n";
    }
    testutil::write_file(dir.file("list.txt"), list);
    // Sample-order share list: chromosome, first and last SNP, label pairs.
    testutil::write_file(dir.file("share.txt"),
                         "1\t" + marker_name(0) + " " + marker_name(299) + " \t 1 2  3 4  1 3  2 4 \n" +
                             "1\t" + marker_name(300) + " " + marker_name(599) +
                             " \t 1 2  3 4  1 4  2 3 \n");
    testutil::write_file(dir.file("para.txt"), kParameters);
  }

  testutil::RunResult run(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-share", "share.txt", "-filelist", "list.txt",
                                     "-parafile", "para.txt", "-outfile", "cnv.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testutil::run(TRELVO_BIN, args, dir.path());
  }

  // The expected line up to the confidence score.
  static std::string line_start(int first, int last, const std::string& labels,
                                const std::string& columns) {
    return "1\t" + std::to_string(first + 1) + "\t" + std::to_string(last + 1) + "\t" +
           std::to_string(last - first + 1) + "\t" + std::to_string(marker_pos(first)) + "\t" +
           std::to_string(marker_pos(last)) + "\t" +
           std::to_string(marker_pos(last) - marker_pos(first) + 1) + "\t" + marker_name(first) +
           "\t" + marker_name(last) + "\t" + labels + columns + "\t";
  }
  // Deletion: h = 0 1 1 1, no de novo event; father 1, mother 2, first child
  // (labels 1, 3) 1, second child (2, 4) 2.
  static std::string deletion_start() {
    return line_start(kDeletionFirst, kDeletionLast, " 1 2 3 4 1 3 2 4", "\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2");
  }
  // Duplication: normal haplotypes, de novo 3 in the second child; its
  // labels in this segment are 2 and 3.
  static std::string duplication_start() {
    return line_start(kDuplicationFirst, kDuplicationLast, " 1 2 3 4 1 4 2 3",
                      "\t1\t1\t1\t1\t2\t3\t2\t2\t2\t3");
  }

  testutil::TempDir dir;
};

TEST_F(FamilyRunProcess, ReportsTheInheritedDeletionAndTheDenovoDuplication) {
  testutil::RunResult r = run();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("skipped"), std::string::npos) << r.err;
  const std::string out = testutil::read_file(dir.file("cnv.txt"));

  const std::regex lines("(.*\t)(-?[0-9]+)\n(.*\t)(-?[0-9]+)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out, m, lines)) << out;
  EXPECT_EQ(m[1].str(), deletion_start());
  EXPECT_EQ(m[3].str(), duplication_start());

  // The scores agree with the formulas applied to the normalised values the
  // run saved (written with six significant digits, hence the tolerance).
  const auto lrr = read_matrix(dir.file("Family_LRR.Raw.list.txt.Chr.1.txt"));
  const auto baf = read_matrix(dir.file("Family_BAF.Raw.list.txt.Chr.1.txt"));
  ASSERT_EQ(lrr.size(), static_cast<size_t>(kMarkers));
  ASSERT_EQ(baf.size(), static_cast<size_t>(kMarkers));
  const double deletion_score = std::atof(m[2].str().c_str());
  const double duplication_score = std::atof(m[4].str().c_str());
  const double want_deletion = expected_score(lrr, baf, kDeletionFirst, kDeletionLast, {1, 2, 1, 2});
  const double want_duplication =
      expected_score(lrr, baf, kDuplicationFirst, kDuplicationLast, {2, 2, 2, 3});
  EXPECT_GT(deletion_score, 0);
  EXPECT_GT(duplication_score, 0);
  EXPECT_NEAR(deletion_score, want_deletion, 1e-3 * want_deletion);
  EXPECT_NEAR(duplication_score, want_duplication, 1e-3 * want_duplication);

  // The members file counts each member's calls: the deletion in the father
  // and the first child, the duplication in the second child.
  std::istringstream members(testutil::read_file(dir.file("cnv.txt.members.tsv")));
  std::string row;
  std::vector<std::string> calls;
  std::getline(members, row);
  ASSERT_EQ(row.substr(row.rfind("\tcalls\t")), "\tcalls\tqc");
  while (std::getline(members, row)) {
    const size_t qc = row.rfind('\t');
    const size_t count = row.rfind('\t', qc - 1);
    calls.push_back(row.substr(0, row.find('\t')) + " " + row.substr(count + 1, qc - count - 1));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"S1 1", "S2 0", "S3 1", "S4 1"}));
}

TEST_F(FamilyRunProcess, OptionsReachTheModel) {
  struct Case {
    std::vector<std::string> options;
    int lines;
    int status = 0;
  };
  const Case cases[] = {
      {{"-bafMax"}, 2},         // best-genotype BAF costs find the same events
      {{"-allstate"}, 2},       // wider state space, same best explanation
      {{"-PI", "1"}, 0},        // all weight on the flat component: no cost differs
      {{"-chrid", "2"}, 0, 1},  // chromosome 2 has no share rows: nothing to call
      // Entering and leaving cost 200 for the deletion and 202 for the de
      // novo event: only the deletion of 40 markers in two members pays.
      {{"-lam", "100"}, 1},
  };
  for (const Case& c : cases) {
    std::remove(dir.file("cnv.txt").c_str());
    testutil::write_file(dir.file("cnv.txt"), "");
    testutil::RunResult r = run(c.options);
    ASSERT_EQ(r.status, c.status) << r.err;
    const std::string out = testutil::read_file(dir.file("cnv.txt"));
    int count = 0;
    for (char ch : out) count += ch == '\n';
    EXPECT_EQ(count, c.lines) << c.options[0] << "\n" << out;
    if (c.lines >= 1) {
      EXPECT_EQ(out.find(deletion_start()), 0u) << out;
    }
    if (c.lines == 2) {
      EXPECT_NE(out.find("\n" + duplication_start()), std::string::npos) << out;
    }
  }
}

// The family's signal as one long final report of the vendor software (a
// header block, then a row per marker and sample), plain and gzipped, gives
// the calls of the member files; a sample the report lacks stops the run.
TEST_F(FamilyRunProcess, OneFinalReportOfTheFamilyGivesTheMemberFilesCalls) {
  ASSERT_EQ(run().status, 0);
  const std::string calls = testutil::read_file(dir.file("cnv.txt"));
  ASSERT_FALSE(calls.empty());

  std::string report =
      "[Header]\nGSGT Version\t2.0.4\nNum SNPs\t600\nNum Samples\t4\n[Data]\n"
      "SNP Name\tSample ID\tGType\tB Allele Freq\tLog R Ratio\n";
  for (int m = 0; m < 4; ++m) {
    std::istringstream lines(sample_file(m));
    std::string line, name, baf, lrr;
    std::getline(lines, line);  // the title line
    while (lines >> name >> baf >> lrr)
      report += name + "\tS" + std::to_string(m + 1) + "\tAB\t" + baf + "\t" + lrr + "\n";
  }
  testutil::write_file(dir.file("report.txt"), report);
  gzFile gz = gzopen(dir.file("report.txt.gz").c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, report.data(), static_cast<unsigned>(report.size())), static_cast<int>(report.size()));
  ASSERT_EQ(gzclose(gz), Z_OK);

  for (const char* file : {"report.txt", "report.txt.gz"}) {
    std::string list;
    for (int m = 1; m <= 4; ++m) list += std::string(file) + "\tS" + std::to_string(m) + "\n";
    testutil::write_file(dir.file("report_list.txt"), list);
    std::remove(dir.file("report_cnv.txt").c_str());
    const testutil::RunResult r = testutil::run(TRELVO_BIN,
                                                {"-share", "share.txt", "-filelist", "report_list.txt", "-parafile",
                                                 "para.txt", "-outfile", "report_cnv.txt"},
                                                dir.path());
    ASSERT_EQ(r.status, 0) << file << "\n" << r.err;
    EXPECT_EQ(testutil::read_file(dir.file("report_cnv.txt")), calls) << file;
  }

  testutil::write_file(dir.file("report_list.txt"), "report.txt S1\nreport.txt S2\nreport.txt S3\nreport.txt S9\n");
  std::remove(dir.file("report_cnv.txt").c_str());
  std::remove(dir.file("report_cnv.txt.members.tsv").c_str());
  const testutil::RunResult r = testutil::run(
      TRELVO_BIN,
      {"-share", "share.txt", "-filelist", "report_list.txt", "-parafile", "para.txt", "-outfile", "report_cnv.txt"},
      dir.path());
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Intensity file report.txt: it holds no rows of sample S9, the sample ID the file list "
                       "gives; its Sample ID column names 4 sample(s): S1, S2, S3, S4."),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("The signal file of file list report_list.txt line 4 cannot be read as the file list "
                       "says"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(testutil::file_exists(dir.file("report_cnv.txt")));
  EXPECT_FALSE(testutil::file_exists(dir.file("report_cnv.txt.members.tsv")));

  // A gzipped report cut short stops the run as well.
  const std::string packed = testutil::read_file(dir.file("report.txt.gz"));
  testutil::write_file(dir.file("cut.txt.gz"), packed.substr(0, packed.size() * 2 / 3));
  testutil::write_file(dir.file("report_list.txt"), "cut.txt.gz S1\ncut.txt.gz S2\ncut.txt.gz S3\ncut.txt.gz S4\n");
  const testutil::RunResult cut = testutil::run(
      TRELVO_BIN,
      {"-share", "share.txt", "-filelist", "report_list.txt", "-parafile", "para.txt", "-outfile", "report_cnv.txt"},
      dir.path());
  EXPECT_EQ(cut.status, 1) << cut.err;
  EXPECT_NE(cut.err.find("Intensity file cut.txt.gz: "), std::string::npos) << cut.err;
  EXPECT_NE(cut.err.find("The signal file of file list report_list.txt line 1 cannot be read"), std::string::npos)
      << cut.err;
  EXPECT_FALSE(testutil::file_exists(dir.file("report_cnv.txt")));
}

// The family's signal in one VCF's FORMAT fields LRR and BAF (as array-to-VCF
// converters write it beside the genotypes), plain and bgzipped, gives the
// calls of the member files byte for byte; a sample the VCF lacks, a VCF
// without an LRR field and a bgzipped VCF cut short stop the run before any
// output.
TEST_F(FamilyRunProcess, OneVcfWithTheSignalGivesTheMemberFilesCalls) {
  ASSERT_EQ(run().status, 0);
  const std::string calls = testutil::read_file(dir.file("cnv.txt"));
  ASSERT_FALSE(calls.empty());

  const std::string header =
      "##fileformat=VCFv4.2\n##contig=<ID=1>\n"
      "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
      "##FORMAT=<ID=BAF,Number=1,Type=Float,Description=\"B Allele Frequency\">\n"
      "##FORMAT=<ID=LRR,Number=1,Type=Float,Description=\"Log R Ratio\">\n"
      "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\tS3\tS4\n";
  std::vector<std::istringstream> members;
  for (int m = 0; m < 4; ++m) {
    members.emplace_back(sample_file(m));
    std::string title;
    std::getline(members.back(), title);
  }
  std::string records;
  for (int t = 0; t < kMarkers; ++t) {
    records += "1\t" + std::to_string(marker_pos(t)) + "\t" + marker_name(t) + "\tA\tG\t.\tPASS\t.\tGT:BAF:LRR";
    for (int m = 0; m < 4; ++m) {
      std::string name, baf, lrr;
      members[m] >> name >> baf >> lrr;
      ASSERT_EQ(name, marker_name(t));
      records += "\t0/1:" + baf + ":" + lrr;
    }
    records += "\n";
  }
  testutil::write_file(dir.file("family.vcf"), header + records);
  BGZF* packed = bgzf_open(dir.file("family.vcf.gz").c_str(), "w");
  ASSERT_NE(packed, nullptr);
  const std::string text = header + records;
  ASSERT_EQ(bgzf_write(packed, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ASSERT_EQ(bgzf_close(packed), 0);
  const std::string bgz = testutil::read_file(dir.file("family.vcf.gz"));
  testutil::write_file(dir.file("cut.vcf.gz"), bgz.substr(0, bgz.size() - 28));
  std::string no_lrr = header;
  no_lrr.erase(no_lrr.find("##FORMAT=<ID=LRR"), no_lrr.find("#CHROM") - no_lrr.find("##FORMAT=<ID=LRR"));
  testutil::write_file(dir.file("genotypes.vcf"), no_lrr + records);

  auto run_list = [&](const std::string& list) {
    testutil::write_file(dir.file("vcf_list.txt"), list);
    std::remove(dir.file("vcf_cnv.txt").c_str());
    std::remove(dir.file("vcf_cnv.txt.members.tsv").c_str());
    return testutil::run(TRELVO_BIN,
                         {"-share", "share.txt", "-filelist", "vcf_list.txt", "-parafile", "para.txt", "-outfile",
                          "vcf_cnv.txt"},
                         dir.path());
  };
  auto family_list = [](const std::string& file, const char* last) {
    return file + " S1\n" + file + " S2\n" + file + " S3\n" + file + " " + last + "\n";
  };
  for (const char* file : {"family.vcf", "family.vcf.gz"}) {
    const testutil::RunResult r = run_list(family_list(file, "S4"));
    ASSERT_EQ(r.status, 0) << file << "\n" << r.err;
    EXPECT_EQ(testutil::read_file(dir.file("vcf_cnv.txt")), calls) << file;
    EXPECT_EQ(testutil::read_file(dir.file("vcf_cnv.txt.members.tsv")),
              testutil::read_file(dir.file("cnv.txt.members.tsv")))
        << file;
  }

  struct Fault {
    std::string list;
    std::string message;
    long line;  // of the file list
  };
  const std::vector<Fault> faults = {
      {family_list("family.vcf.gz", "S9"),
       "Intensity file family.vcf.gz: it holds no sample S9, the sample ID the file list gives; its 4 samples "
       "are S1, S2, S3, S4.",
       4},
      {family_list("genotypes.vcf", "S4"),
       "Intensity file genotypes.vcf: its header declares no FORMAT field LRR, so it holds no signal",
       1},
      {family_list("cut.vcf.gz", "S4"),
       "Intensity file cut.vcf.gz: the file ends after record 600 without bgzip's end-of-file block", 1},
  };
  for (const Fault& f : faults) {
    const testutil::RunResult r = run_list(f.list);
    EXPECT_EQ(r.status, 1) << f.message << "\n" << r.err;
    EXPECT_NE(r.err.find(f.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The signal file of file list vcf_list.txt line " + std::to_string(f.line) +
                         " cannot be read"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(testutil::file_exists(dir.file("vcf_cnv.txt"))) << f.message;
    EXPECT_FALSE(testutil::file_exists(dir.file("vcf_cnv.txt.members.tsv"))) << f.message;
  }
}

}  // namespace

// A member's signal file whose column titles or Sample ID rows name one
// other sample (two children's files swapped) stops the run before any call
// is written; -acceptids reads it as the file list's sample, with a warning.
// Files titled with their own sample's ID give the plain files' calls.
TEST_F(FamilyRunProcess, ASignalFileOfAnotherSampleStopsTheRunUnlessAccepted) {
  ASSERT_EQ(run().status, 0);
  const std::string calls = testutil::read_file(dir.file("cnv.txt"));
  ASSERT_FALSE(calls.empty());
  // Each member's values under titles "S<n>.B Allele Freq", or as a long
  // report of that one sample.
  auto titled = [](int member, bool long_layout) {
    const std::string id = "S" + std::to_string(member + 1);
    std::istringstream lines(sample_file(member));
    std::string line, name, baf, lrr;
    std::getline(lines, line);
    std::string text = long_layout ? "SNP Name\tSample ID\tB Allele Freq\tLog R Ratio\n"
                                   : "Name\t" + id + ".B Allele Freq\t" + id + ".Log R Ratio\n";
    while (lines >> name >> baf >> lrr)
      text += long_layout ? name + "\t" + id + "\t" + baf + "\t" + lrr + "\n" : name + "\t" + baf + "\t" + lrr + "\n";
    return text;
  };
  struct Case {
    bool long_layout;
    const char* names_it;  // the message's words for where the ID stands
  };
  for (const Case& c : {Case{false, "its column titles name it"}, Case{true, "its Sample ID column names it"}}) {
    SCOPED_TRACE(c.long_layout ? "long layout" : "wide layout");
    std::string own_list, swapped_list;
    for (int m = 0; m < 4; ++m) {
      const std::string file = "titled" + std::to_string(m) + ".txt";
      testutil::write_file(dir.file(file), titled(m, c.long_layout));
      const int swapped = m == 2 ? 3 : m == 3 ? 2 : m;
      own_list += file + "\tS" + std::to_string(m + 1) + "\n";
      swapped_list += "titled" + std::to_string(swapped) + ".txt\tS" + std::to_string(m + 1) + "\n";
    }
    testutil::write_file(dir.file("own.txt"), own_list);
    testutil::write_file(dir.file("swapped.txt"), swapped_list);
    auto run_list = [&](const char* list, std::vector<std::string> extra) {
      std::remove(dir.file("id_cnv.txt").c_str());
      std::remove(dir.file("id_cnv.txt.members.tsv").c_str());
      std::vector<std::string> args = {"-share", "share.txt", "-filelist", list, "-parafile", "para.txt",
                                       "-outfile", "id_cnv.txt"};
      args.insert(args.end(), extra.begin(), extra.end());
      return testutil::run(TRELVO_BIN, args, dir.path());
    };

    testutil::RunResult r = run_list("own.txt", {});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("holds the signal of sample"), std::string::npos) << r.err;
    EXPECT_EQ(testutil::read_file(dir.file("id_cnv.txt")), calls);

    r = run_list("swapped.txt", {});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Intensity file titled3.txt: it holds the signal of sample S4 (" + std::string(c.names_it) +
                         "), not of S3, the sample ID the file list gives; a swapped file or a wrong ID "
                         "(-acceptids reads it as S3's)."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Intensity file titled2.txt: it holds the signal of sample S3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The signal file of file list swapped.txt line 3 cannot be read as the file list says"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(testutil::file_exists(dir.file("id_cnv.txt")));
    EXPECT_FALSE(testutil::file_exists(dir.file("id_cnv.txt.members.tsv")));

    r = run_list("swapped.txt", {"-acceptids"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Warning: intensity file titled3.txt holds the signal of sample S4, not of S3 as the file "
                         "list says; read as S3's (-acceptids)."),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(testutil::file_exists(dir.file("id_cnv.txt")));
    // The children's values changed places, so the de novo duplication moves to the first child.
    EXPECT_NE(testutil::read_file(dir.file("id_cnv.txt")), calls);
  }
}

// The member order velmora wrote beside the share list: the file list in
// that order gives the calls of a run without it; in another order (two
// children's lines swapped, files and IDs together) the run stops naming
// both orders, before any call is written, as it does for a count that
// differs and for an order file it cannot read.
TEST_F(FamilyRunProcess, AFileListInAnotherMemberOrderThanTheShareListsStopsTheRun) {
  ASSERT_EQ(run().status, 0);
  const std::string calls = testutil::read_file(dir.file("cnv.txt"));
  const std::string title = "# sample IDs of the file list this share list was made for, in its order\n";
  testutil::write_file(dir.file("share.txt.members"), title + "S1\nS2\nS3\nS4\n");
  std::remove(dir.file("cnv.txt").c_str());
  testutil::RunResult r = run();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testutil::read_file(dir.file("cnv.txt")), calls);

  testutil::write_file(dir.file("reordered.txt"), "father.txt\tS1\nmother.txt\tS2\nchild2.txt\tS4\nchild1.txt\tS3\n");
  struct Case {
    std::string members;  // the order file
    std::string message;
  };
  const Case cases[] = {
      {title + "S1\nS2\nS3\nS4\n",
       "Share list share.txt was made for the members S1, S2, S3, S4 in this order (share.txt.members), but file "
       "list reordered.txt gives S1, S2, S4, S3: member 3 of the file list is S4 where the share list has S3. The "
       "share list's label pairs would go to other members; no CNV is called."},
      {title + "S1\nS2\nS4\n",
       "but file list reordered.txt gives S1, S2, S4, S3: the file list names 4 members, the share list was made "
       "for 3."},
      {"S1 S2\nS4\n", "member order file share.txt.members, line 1: more than one word; each line holds one "
                        "sample ID; no CNV is called."},
  };
  for (const Case& c : cases) {
    testutil::write_file(dir.file("share.txt.members"), c.members);
    std::remove(dir.file("order_cnv.txt").c_str());
    r = testutil::run(TRELVO_BIN,
                      {"-share", "share.txt", "-filelist", "reordered.txt", "-parafile", "para.txt", "-outfile",
                       "order_cnv.txt"},
                      dir.path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Reading File:"), std::string::npos) << "no member is read";
    EXPECT_FALSE(testutil::file_exists(dir.file("order_cnv.txt")));
    EXPECT_FALSE(testutil::file_exists(dir.file("order_cnv.txt.members.tsv")));
  }
}
