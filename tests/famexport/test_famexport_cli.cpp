// famexport as a process: its command line, bad inputs stopping with status
// 1, a message naming the file and line, and no output written; a failed or
// killed publish of the outputs, and staging files of killed runs.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ExportFixture.h"
#include "fault_injection.h"

namespace {

using exporttest::famexport;

// A family of four on a marker map of one chromosome.
const char* kMap =
    "rs1\t1\t1000\t0.5\nrs2\t1\t2000\t0.5\nrs3\t1\t3000\t0.5\nrs4\t1\t4000\t0.5\n"
    "rs5\t1\t5000\t0.5\nrs6\t1\t6000\t0.5\n";
// The order of the lines gives the members their places: father, mother, then the children. Copy
// numbers in a calls line and sample columns in the VCF follow the same order.
const char* kFileList = "s/f.txt F\ns/m.txt M\ns/c1.txt C1\ns/c2.txt C2\n";
// The line has 20 + 4 x 2 = 28 fields: nine for the region, eight haplotype labels, four founder
// states, two de novo states, four copy numbers and the score. The father's haplotype 1 has state
// 0 and C1 carries label 1, so F and C1 are at copy number 1.
const std::string kLine =
    "1\t2\t5\t4\t2000\t5000\t3001\trs2\trs5\t 1 2 3 4 1 3 2 4\t0\t1\t1\t1\t2\t2\t1\t2\t1\t2\t4000000\n";

// gtest builds a new fixture object for each test, so a test starts in its own folder with three
// valid inputs and may overwrite them freely.
class FamexportCli : public ::testing::Test {
 protected:
  void SetUp() override {
    testutil::write_file(dir_.file("map.pfb"), kMap);
    testutil::write_file(dir_.file("filelist.txt"), kFileList);
    testutil::write_file(dir_.file("calls.txt"), kLine);
  }
  testutil::RunResult run(std::vector<std::string> args) const {
    return famexport(args, dir_.path());
  }
  // Names the inputs but no output. A test has to add at least one output option, or the run stops
  // with "nothing to write".
  std::vector<std::string> base() const {
    return {"--calls", "calls.txt", "--filelist", "filelist.txt", "--pfb", "map.pfb"};
  }
  testutil::TempDir dir_;
};

TEST_F(FamexportCli, WritesTheAskedOutputs) {
  std::vector<std::string> args = base();
  args.insert(args.end(), {"--vcf", "o.vcf.gz", "--bed", "o.bed", "--rawcnv", "o.rawcnv"});
  const testutil::RunResult r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // BED starts count from 0, so 2000-5000 becomes 1999 and 5000. The score is 4000000 / 100000 =
  // 40. M and C2 have copy number 2 and get no line.
  EXPECT_EQ(testutil::read_file(dir_.file("o.bed")),
            "1\t1999\t5000\tF:CN=1\t40\n1\t1999\t5000\tC1:CN=1\t40\n");
  // The rawcnv says chr1 even without --chr-prefix, while the BED above says 1. conf is the same
  // 40, written with three decimals.
  EXPECT_EQ(testutil::read_file(dir_.file("o.rawcnv")),
            "chr1:2000-5000 numsnp=4 length=3,001 state2,cn=1 F startsnp=rs2 endsnp=rs5 "
            "conf=40.000\n"
            "chr1:2000-5000 numsnp=4 length=3,001 state2,cn=1 C1 startsnp=rs2 endsnp=rs5 "
            "conf=40.000\n");
  EXPECT_TRUE(testutil::file_exists(dir_.file("o.vcf.gz")));
  // No option asks for the index; it comes with a compressed VCF.
  EXPECT_TRUE(testutil::file_exists(dir_.file("o.vcf.gz.tbi")));
  EXPECT_NE(r.err.find("1 calls lines, 1 CNVs for 4 members"), std::string::npos) << r.err;
}

TEST_F(FamexportCli, NoCallsGiveAVcfWithTheSamplesAndEmptyTextFiles) {
  // An empty calls file is valid input: a family without CNVs, not an error.
  testutil::write_file(dir_.file("calls.txt"), "");
  std::vector<std::string> args = base();
  args.insert(args.end(), {"--vcf", "o.vcf", "--bed", "o.bed", "--rawcnv", "o.rawcnv"});
  const testutil::RunResult r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string vcf = testutil::read_file(dir_.file("o.vcf"));
  EXPECT_NE(vcf.find("#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tF\tM\tC1\tC2\n"),
            std::string::npos)
      << vcf;
  EXPECT_EQ(vcf.back(), '\n');
  // A record would put chromosome 1 at the start of a line. Header lines start with #, so this
  // search cannot hit one of them.
  EXPECT_EQ(vcf.find("\n1\t"), std::string::npos) << "no record expected";
  // Existence is checked on its own, so that the empty text below cannot stand for a file that was
  // never written.
  EXPECT_TRUE(testutil::file_exists(dir_.file("o.bed")));
  EXPECT_EQ(testutil::read_file(dir_.file("o.bed")), "");
  EXPECT_EQ(testutil::read_file(dir_.file("o.rawcnv")), "");
}

TEST_F(FamexportCli, HelpAndVersionEndWithStatusZero) {
  const testutil::RunResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--calls", "--filelist", "--pfb", "--vcf", "--bed", "--rawcnv",
                             "--keep-pieces", "--min-score", "--chr-prefix"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const testutil::RunResult version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(version.out.rfind("famexport ", 0), 0u) << version.out;
}

// Outputs that must not appear are named new.*, and old.bed is one that exists already, so the
// same checks can follow each case. A new case has to keep to these names, or the checks pass
// without looking at its outputs.
TEST_F(FamexportCli, BadInputStopsWithAMessageAndWritesNothing) {
  struct Case {
    const char* what;
    std::string calls, filelist, map;
    std::vector<std::string> args;  // empty: the usual inputs and outputs
    std::string message;
  };
  const std::vector<std::string> in = base();
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> a = in;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  const std::string short_line = "1\t2\t5\t4\t2000\t5000\n";
  // Cuts kLine after its eight labels and adds a third child: labels 2 3, a third de novo state
  // and a fifth copy number. That makes 20 + 4 x 3 = 32 fields, a valid count but one member too
  // many for the file list.
  const std::string five = kLine.substr(0, kLine.find("\t0\t1\t1\t1")) +
                           " 2 3\t0\t1\t1\t1\t2\t2\t2\t1\t2\t1\t2\t2\t4000000\n";
  // Several cases ask for a good new.vcf.gz next to the faulty part: one bad output or option has
  // to hold back the others too.
  const Case cases[] = {
      {"column count", kLine + short_line, kFileList, kMap, {},
       "calls.txt line 2: 6 fields, but a CNV line has 20 + 4 x children fields"},
      {"members against the file list", kLine, "a F\nb M\nc C1\n", kMap, {},
       "calls.txt line 1: 28 fields make a line for 4 members, but the family has 3"},
      {"more members than the file list", five, kFileList, kMap, {},
       "calls.txt line 1: 32 fields make a line for 5 members, but the family has 4"},
      {"a file list record without ID", kLine, "a F\nb M\nc\nd C2\n", kMap, {},
       "File list filelist.txt, line 3: one word; each line holds exactly two"},
      {"a sample twice", kLine, "a F\nb M\nc C1\nd F\n", kMap, {},
       "filelist.txt line 4: sample F is named again (first on line 1)"},
      {"another marker map", kLine, kFileList, "rs1 1 1000 0.5\nrs9 1 2000 0.5\nrs3 1 3000 0.5\n", {},
       "calls.txt line 1: marker 2 of chromosome 1 is rs9 at 2000 in map.pfb, but the line names rs2"},
      {"chromosome not in the map", kLine, kFileList, "rs1 2 1000 0.5\n", {},
       "calls.txt line 1: chromosome 1 has no markers in map.pfb"},
      {"missing calls", kLine, kFileList, kMap,
       {"--calls", "none.txt", "--filelist", "filelist.txt", "--pfb", "map.pfb", "--bed", "old.bed",
        "--vcf", "new.vcf.gz", "--rawcnv", "new.rawcnv"},
       "CNV call file none.txt could not be opened"},
      {"output over an input", kLine, kFileList, kMap,
       with({"--vcf", "new.vcf.gz", "--rawcnv", "new.rawcnv", "--bed", "calls.txt"}),
       "--bed calls.txt is also --calls; the output would destroy an input"},
      {"two outputs on one file", kLine, kFileList, kMap,
       with({"--vcf", "new.vcf.gz", "--bed", "new.rawcnv", "--rawcnv", "new.rawcnv"}),
       "--rawcnv and --bed name the same file new.rawcnv"},
      {"unknown option", kLine, kFileList, kMap, with({"--vfc", "new.vcf.gz"}), "unknown option '--vfc'"},
      {"no output", kLine, kFileList, kMap, with({"--keep-pieces"}), "nothing to write"},
      {"an output folder missing", kLine, kFileList, kMap,
       with({"--vcf", "new.vcf.gz", "--rawcnv", "nodir/new.rawcnv"}),
       "cannot write beside nodir/new.rawcnv"},
      {"score not a number", kLine, kFileList, kMap,
       with({"--vcf", "new.vcf.gz", "--min-score", "high"}),
       "option --min-score needs a number, got 'high'"},
  };
  // Each case replaces all three inputs, because the one before may have left a broken map or file
  // list behind.
  for (const Case& c : cases) {
    testutil::write_file(dir_.file("calls.txt"), c.calls);
    testutil::write_file(dir_.file("filelist.txt"), c.filelist);
    testutil::write_file(dir_.file("map.pfb"), c.map);
    // An output of an earlier run stays as it was.
    testutil::write_file(dir_.file("old.bed"), "earlier\n");
    const testutil::RunResult r =
        run(c.args.empty() ? with({"--bed", "old.bed", "--vcf", "new.vcf.gz", "--rawcnv", "new.rawcnv"})
                           : c.args);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_EQ(testutil::read_file(dir_.file("old.bed")), "earlier\n") << c.what;
    EXPECT_FALSE(testutil::file_exists(dir_.file("new.vcf.gz"))) << c.what;
    EXPECT_FALSE(testutil::file_exists(dir_.file("new.vcf.gz.tbi"))) << c.what;
    EXPECT_FALSE(testutil::file_exists(dir_.file("new.rawcnv"))) << c.what;
    // This matters most where --bed names calls.txt: the refused run must not have touched its own
    // input.
    EXPECT_EQ(testutil::read_file(dir_.file("calls.txt")), c.calls) << c.what;
  }
  // No staged file is left behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find("new."), std::string::npos) << entry.path();
}

TEST_F(FamexportCli, SpecialFilesAreWrittenIntoAndLinksFollowed) {
  testutil::write_file(dir_.file("real.bed"), "old\n");
  // The link target is relative and resolves against the folder of the link, so it points to the
  // real.bed written above.
  ASSERT_EQ(::symlink("real.bed", dir_.file("link.bed").c_str()), 0);
  std::vector<std::string> args = base();
  args.insert(args.end(), {"--bed", "link.bed", "--rawcnv", "/dev/null"});
  const testutil::RunResult r = run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testutil::read_file(dir_.file("real.bed")),
            "1\t1999\t5000\tF:CN=1\t40\n1\t1999\t5000\tC1:CN=1\t40\n");
  struct stat st;
  // lstat looks at the link itself, where stat would follow it. Moving a finished file onto the
  // name link.bed would have put a regular file in place of the link.
  ASSERT_EQ(::lstat(dir_.file("link.bed").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // /dev/null must still be a character device, so it was written into and not replaced by a move.
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// The four outputs of a run, by name; what the tests compare.
const char* const kOutputs[] = {"o.vcf.gz", "o.vcf.gz.tbi", "o.bed", "o.rawcnv"};

// The texts keep the order of kOutputs, so [0] is the VCF and [1] its index. An absent file gets a
// text of its own, which lets one comparison of vectors cover missing outputs as well.
std::vector<std::string> outputs_of(const testutil::TempDir& dir) {
  std::vector<std::string> texts;
  for (const char* name : kOutputs)
    texts.push_back(testutil::file_exists(dir.file(name)) ? testutil::read_file(dir.file(name))
                                                          : "(missing)");
  return texts;
}

class FamexportPublish : public FamexportCli {
 protected:
  void SetUp() override {
    FamexportCli::SetUp();
    // An empty text means that failures can be injected. Otherwise the skip leaves SetUp here and
    // gtest does not run the test body.
    const std::string why = testutil::fault_injection_unavailable();
    if (!why.empty()) GTEST_SKIP() << "no injected failures: " << why;
    // An earlier run on other calls: every output differs, the index too.
    testutil::write_file(dir_.file("calls.txt"), earlier_calls());
    ASSERT_EQ(run(args()).status, 0);
    // From here on the folder holds the outputs of the earlier calls while calls.txt holds kLine,
    // so the next completed run changes each output.
    earlier_ = outputs_of(dir_);
    testutil::write_file(dir_.file("calls.txt"), kLine);
  }
  // Two CNVs of one marker each, at the ends of the map.
  static std::string earlier_calls() {
    // Takes what follows the last marker name in kLine, from the labels to the line break, and
    // puts new regions in front of it. Markers 1 and 6 do not touch, so the two lines stay two
    // CNVs.
    const std::string rest = kLine.substr(kLine.find("rs5\t") + 4);
    return "1\t1\t1\t1\t1000\t1000\t1\trs1\trs1\t" + rest + "1\t6\t6\t1\t6000\t6000\t1\trs6\trs6\t" + rest;
  }
  std::vector<std::string> args() const {
    std::vector<std::string> a = base();
    a.insert(a.end(), {"--vcf", "o.vcf.gz", "--bed", "o.bed", "--rawcnv", "o.rawcnv"});
    return a;
  }
  std::vector<std::string> earlier_;
};

TEST_F(FamexportPublish, AFailedMoveLeavesEveryEarlierOutputAsItWas) {
  // Four moves: the VCF, the BED, the rawcnv, then the index.
  const char* const moved_last[] = {"o.vcf.gz", "o.bed", "o.rawcnv", "o.vcf.gz.tbi"};
  // n counts the rename calls from 1, so move n belongs to moved_last[n - 1]. This order is not
  // that of kOutputs: the index moves last.
  for (int n = 1; n <= 4; ++n) {
    const testutil::RunResult r =
        testutil::run_with_failed_call(FAMEXPORT_BIN, args(), dir_.path(), "rename", n);
    EXPECT_EQ(r.status, 1) << "move " << n << ": " << r.err;
    EXPECT_NE(r.err.find(std::string("to ") + moved_last[n - 1] + ": Input/output error (the "
                         "previous files are left as they were)"),
              std::string::npos)
        << r.err;
    // With n = 4 the VCF, the BED and the rawcnv have already been moved, so they have to be put
    // back. As each failed run restores the folder, the next n needs no new setup.
    EXPECT_EQ(outputs_of(dir_), earlier_) << "move " << n;
    EXPECT_EQ(testutil::names_containing(dir_.path(), ".famexport-"), std::vector<std::string>())
        << "move " << n;
  }
}

TEST_F(FamexportPublish, AKillWhileMovingNeverLeavesAnIndexBesideOtherDataAndTheRerunMends) {
  ASSERT_EQ(run(args()).status, 0);
  const std::vector<std::string> fresh = outputs_of(dir_);
  // The check on pairs below tells the two runs apart by these texts. If the VCF or the index were
  // equal in both, a mixed pair would go unnoticed.
  ASSERT_NE(fresh[0], earlier_[0]);
  ASSERT_NE(fresh[1], earlier_[1]);
  for (int n = 1; n <= 4; ++n) {
    // The rerun at the end of each round leaves fresh outputs, so the earlier ones are made again
    // before the next kill.
    testutil::write_file(dir_.file("calls.txt"), earlier_calls());
    ASSERT_EQ(run(args()).status, 0);
    testutil::write_file(dir_.file("calls.txt"), kLine);
    const testutil::RunResult r =
        testutil::run_killed_at_call(FAMEXPORT_BIN, args(), dir_.path(), "rename", n);
    EXPECT_EQ(r.status, -1) << "move " << n << ": " << r.err;
    const std::vector<std::string> now = outputs_of(dir_);
    // The index is missing, or it belongs to the VCF beside it.
    if (now[1] != "(missing)") {
      // A tabix index holds offsets into the compressed file beside it, so one from another run
      // would send readers to wrong places. A missing index is accepted, a mixed pair is not.
      EXPECT_TRUE((now[0] == earlier_[0] && now[1] == earlier_[1]) ||
                  (now[0] == fresh[0] && now[1] == fresh[1]))
          << "move " << n;
    }
    // A killed process cannot clean up, so staged files or backups must still lie here. Without
    // them the rerun would have nothing to remove and the checks below would prove little.
    EXPECT_FALSE(testutil::names_containing(dir_.path(), ".famexport-").empty()) << "move " << n;
    // A plain rerun writes what an uninterrupted run writes and removes what
    // the killed one left.
    const testutil::RunResult again = run(args());
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("left by an earlier run that did not finish"), std::string::npos)
        << again.err;
    EXPECT_EQ(outputs_of(dir_), fresh) << "move " << n;
    EXPECT_EQ(testutil::names_containing(dir_.path(), ".famexport-"), std::vector<std::string>())
        << "move " << n;
  }
}

// A name fits when the output's own name is followed by .famexport-, exactly six letters or digits
// and perhaps .old. The names marked false each miss one part of that or belong to a run whose
// lock is held.
TEST_F(FamexportCli, StagingFilesOfKilledRunsOfTheSameOutputAreRemovedNothingElse) {
  const struct {
    const char* name;
    bool removed;
  } files[] = {
      {"o.bed.famexport-a1B2c3", true},       // a staged file of a killed run
      {"o.bed.famexport-a1B2c3.old", true},   // its backup of the earlier o.bed
      {"o.bed.famexport-Zz9999.old", true},   // a backup whose staged file moved
      {"o.bed.famexport-held01", false},      // a run that is still writing
      {"o.bed.famexport-held01.old", false},  // ... and its backup
      {"o.bed.famexport-a1B2c", false},       // not of the pattern
      {"o.bed.famexport-a1B2c3x", false},
      {"o.bed.famexport-a1_2c3", false},
      {"o.bed.a1B2c3", false},                // another program's, or the user's
      {"o.bed.backup", false},
      {"x.bed.famexport-a1B2c3", false},      // another output's
      {"o.rawcnv.famexport-a1B2c3", false},   // an output this run does not write
  };
  for (const auto& f : files) testutil::write_file(dir_.file(f.name), "kept\n");
  // The name fits the pattern, dir123 being six letters and digits, but it is a directory and has
  // to stay.
  ASSERT_EQ(::mkdir(dir_.file("o.bed.famexport-dir123").c_str(), 0755), 0);
  // The live run: this test holds the lock a writing famexport holds.
  const int held = ::open(dir_.file("o.bed.famexport-held01").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  // Only the staged file is locked, not its .old backup, yet both must stay: the backup is judged
  // by the staged file it belongs to. LOCK_NB makes a taken lock fail at once instead of hanging
  // the test.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  std::vector<std::string> args = base();
  args.insert(args.end(), {"--bed", "o.bed"});
  // The lock lasts as long as the descriptor stays open, so it is closed only after famexport has
  // ended.
  const testutil::RunResult r = run(args);
  ::close(held);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const auto& f : files) {
    EXPECT_EQ(testutil::file_exists(dir_.file(f.name)), !f.removed) << f.name;
    // Removal and message have to go together: a removed file is named in stderr, and a kept one
    // is not.
    const bool told = r.err.find(std::string("removed ") + f.name + ", left by an earlier run") !=
                      std::string::npos;
    EXPECT_EQ(told, f.removed) << f.name << "\n" << r.err;
    if (!f.removed) {
      EXPECT_EQ(testutil::read_file(dir_.file(f.name)), "kept\n") << f.name;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file("o.bed.famexport-dir123")));
}

}  // namespace
