// famprep moving its files into place: a failed move leaves every file of
// the earlier run as it was, a kill at any move is mended by a plain rerun,
// and staging folders of killed runs are removed (only those).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_injection.h"
#include "test_util.h"

namespace {

// Two chromosomes of a trio; the earlier run had one SNP more on each,
// longer shared segments and another phenotype, so that every file differs
// between the runs.
std::string vcf(bool earlier) {
  std::string text =
      "##fileformat=VCFv4.2\n##contig=<ID=1>\n##contig=<ID=2>\n"
      "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
      "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tdad\tmum\tkid\n"
      "1\t100\trs1\tA\tG\t.\tPASS\t.\tGT\t0|1\t1|1\t0|1\n"
      "1\t200\trs2\tC\tT\t.\tPASS\t.\tGT\t1|0\t0|0\t1|0\n";
  if (earlier) text += "1\t300\trs3\tG\tA\t.\tPASS\t.\tGT\t0|0\t0|1\t0|1\n";
  text += "2\t50\trs4\tT\tC\t.\tPASS\t.\tGT\t0|1\t0|1\t1|0\n";
  if (earlier) text += "2\t90\trs5\tT\tC\t.\tPASS\t.\tGT\t0|1\t0|1\t1|1\n";
  return text;
}

std::string fam(bool earlier) {
  return std::string("F1 dad 0 0 1 -9\nF1 mum 0 0 2 -9\nF1 kid dad mum 2 ") +
         (earlier ? "2" : "-9") + "\n";
}

std::string ibd(bool earlier) {
  return std::string("dad\t1\tkid\t1\t1\t100\t") + (earlier ? "300" : "200") +
         "\t1.0\nmum\t2\tkid\t2\t2\t50\t" + (earlier ? "90" : "50") + "\t1.0\n";
}

const char* const kFiles[] = {"chr1.map", "chr1.ped", "chr1.match", "chr2.map",
                              "chr2.ped", "chr2.match", "family.txt"};

struct Folder {
  testutil::TempDir dir;
  std::vector<std::string> args = {"--vcf", "in.vcf", "--fam", "in.fam",
                                   "--ibd", "in.ibd", "--out", "out"};

  void inputs(bool earlier) const {
    testutil::write_file(dir.file("in.vcf"), vcf(earlier));
    testutil::write_file(dir.file("in.fam"), fam(earlier));
    testutil::write_file(dir.file("in.ibd"), ibd(earlier));
  }
  testutil::RunResult famprep() const { return testutil::run(FAMPREP_BIN, args, dir.path()); }
  std::vector<std::string> outputs() const {
    std::vector<std::string> texts;
    for (const char* name : kFiles) {
      const std::string path = dir.file(std::string("out/") + name);
      texts.push_back(testutil::file_exists(path) ? testutil::read_file(path) : "(missing)");
    }
    return texts;
  }
  std::vector<std::string> staging() const {
    return testutil::names_containing(dir.file("out"), ".famprep-partial-");
  }
};

class FamprepPublish : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = testutil::fault_injection_unavailable();
    if (!why.empty()) GTEST_SKIP() << "no injected failures: " << why;
    f_.inputs(false);
    ASSERT_EQ(f_.famprep().status, 0);
    fresh_ = f_.outputs();
    f_.inputs(true);
    ASSERT_EQ(f_.famprep().status, 0);
    earlier_ = f_.outputs();
    for (size_t i = 0; i < fresh_.size(); ++i) ASSERT_NE(fresh_[i], earlier_[i]) << kFiles[i];
    testutil::write_file(f_.dir.file("out/notes.txt"), "mine\n");
    f_.inputs(false);
  }
  Folder f_;
  std::vector<std::string> earlier_, fresh_;
};

TEST_F(FamprepPublish, AFailedMoveLeavesEveryFileOfTheEarlierRunAsItWas) {
  for (int n = 1; n <= 7; ++n) {
    const testutil::RunResult r =
        testutil::run_with_failed_call(FAMPREP_BIN, f_.args, f_.dir.path(), "rename", n);
    EXPECT_EQ(r.status, 1) << "move " << n << ": " << r.err;
    EXPECT_NE(r.err.find(std::string("to out/") + kFiles[n - 1] +
                         ": Input/output error (the previous files are left as they were)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "") << "move " << n;
    EXPECT_EQ(f_.outputs(), earlier_) << "move " << n;
    EXPECT_EQ(f_.staging(), std::vector<std::string>()) << "move " << n;
    EXPECT_EQ(testutil::read_file(f_.dir.file("out/notes.txt")), "mine\n");
  }
}

TEST_F(FamprepPublish, APlainRerunAfterAKillAtAnyMoveWritesWhatAnUninterruptedRunWrites) {
  for (int n = 1; n <= 7; ++n) {
    const testutil::RunResult r =
        testutil::run_killed_at_call(FAMPREP_BIN, f_.args, f_.dir.path(), "rename", n);
    EXPECT_EQ(r.status, -1) << "move " << n << ": " << r.err;
    EXPECT_EQ(f_.staging().size(), 1u) << "move " << n;
    const testutil::RunResult again = f_.famprep();
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("left by an earlier run that did not finish"), std::string::npos)
        << again.err;
    EXPECT_EQ(f_.outputs(), fresh_) << "move " << n;
    EXPECT_EQ(f_.staging(), std::vector<std::string>()) << "move " << n;
    EXPECT_EQ(testutil::read_file(f_.dir.file("out/notes.txt")), "mine\n");
  }
}

TEST(FamprepStaging, FoldersOfKilledRunsAreRemovedNothingElse) {
  Folder f;
  f.inputs(false);
  const std::string out = f.dir.file("out");
  std::filesystem::create_directories(out);
  const struct {
    const char* name;
    bool folder;
    bool removed;
  } entries[] = {
      {".famprep-partial-a1B2c3", true, true},    // a killed run's
      {".famprep-partial-held01", true, false},   // a run that is still writing
      {".famprep-partial-a1B2c", true, false},    // not of the pattern
      {".famprep-partial-a1B2c3x", true, false},
      {".famprep-partial-a1_2c3", true, false},
      {"x.famprep-partial-a1B2c3", true, false},
      {".famprep-partial-file01", false, false},  // a file, not a folder
  };
  for (const auto& e : entries) {
    const std::string path = out + "/" + e.name;
    if (e.folder) {
      ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
      testutil::write_file(path + "/chr1.map", "kept\n");
    } else {
      testutil::write_file(path, "kept\n");
    }
  }
  // A link of the pattern to a folder elsewhere: neither it nor what it
  // leads to is touched.
  std::filesystem::create_directories(f.dir.file("elsewhere"));
  testutil::write_file(f.dir.file("elsewhere/data.txt"), "kept\n");
  ASSERT_EQ(::symlink("../elsewhere", (out + "/.famprep-partial-link01").c_str()), 0);
  const int held = ::open((out + "/.famprep-partial-held01").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const testutil::RunResult r = f.famprep();
  ::close(held);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const auto& e : entries) {
    const std::string path = out + "/" + e.name;
    EXPECT_EQ(testutil::file_exists(path), !e.removed) << e.name;
    const bool told =
        r.err.find(std::string("/") + e.name + ", left by an earlier run") != std::string::npos;
    EXPECT_EQ(told, e.removed) << e.name << "\n" << r.err;
    if (!e.removed) {
      EXPECT_EQ(testutil::read_file(e.folder ? path + "/chr1.map" : path), "kept\n") << e.name;
    }
  }
  EXPECT_EQ(testutil::read_file(f.dir.file("elsewhere/data.txt")), "kept\n");
  struct stat st;
  EXPECT_EQ(::lstat((out + "/.famprep-partial-link01").c_str(), &st), 0);
}

}  // namespace
