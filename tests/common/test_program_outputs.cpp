// The programs' outputs as OutputFile writes them: an output that names an
// input is refused before anything is written; devices are written into and
// links followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_util.h"

#if defined(TRELVO_BIN) && defined(ORVANE_BIN) && defined(VELMORA_BIN)

namespace {

using testutil::read_file;
using testutil::TempDir;
using testutil::write_file;

// Three markers on one chromosome; the share list below names the first and the last of them,
// which the index test turns into 1 and 3.
const char* kMap = "Name Chr Position PFB\nrs1 1 100 0.5\nrs2 1 200 0.5\nrs3 1 300 0.5\n";
const char* kShareList = "1 rs1 rs3 1 2 3 4 1 3\n";
const char* kParameters = "-2 -0.5 0 0.3 0.6\n0.5 0.2 0.15 0.2 0.25\n0.03 0.05 0.04 0.06 0\n";

// Fills dir with inputs for all three programs. They are run with dir as their working folder, so
// the tests can pass bare names. list.txt also names mother.txt and child.txt, which are not
// written here: a test that needs trelvo to finish must add them itself.
void write_inputs(const TempDir& dir) {
  write_file(dir.file("map.txt"), kMap);
  ::mkdir(dir.file("configfile").c_str(), 0755);
  // trelvo gets no map option from trelvo_args; it looks for this file by a fixed path below its
  // working folder, and its message calls it the MAP file.
  write_file(dir.file("configfile/Illumina.550k.pfb"), kMap);
  write_file(dir.file("share.txt"), kShareList);
  write_file(dir.file("params.txt"), kParameters);
  write_file(dir.file("list.txt"), "father.txt F\nmother.txt M\nchild.txt C\n");
  write_file(dir.file("father.txt"), "Name B L\nrs1 0.5 0\n");
  write_file(dir.file("fam.ped"), "F1 C F M 1 1 A A A A A A\n");
  write_file(dir.file("fam.map"), "1 rs1 0 100\n");
  write_file(dir.file("fam.match"), "");
}

// Only the output varies, so that a case can aim it at one of the inputs named here or at a file
// that trelvo reaches through them, such as father.txt from list.txt.
std::vector<std::string> trelvo_args(const std::string& out) {
  return {"-callcnv", "-share", "share.txt", "-filelist", "list.txt", "-parafile", "params.txt",
          "-outfile", out};
}

}  // namespace

TEST(ProgramOutputs, AnOutputNamingAnInputIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    // Searched for anywhere in stderr, so a case may give the whole message or only the part that
    // names the output and the input.
    std::string message;
  };
  const Case cases[] = {
      {"trelvo calls over the parameter file", TRELVO_BIN, trelvo_args("params.txt"),
       "CNV output file params.txt is the parameter file params.txt; it would be overwritten. "
       "Choose another -outfile."},
      {"trelvo calls over the share list", TRELVO_BIN, trelvo_args("share.txt"),
       "CNV output file share.txt is the share list share.txt"},
      {"trelvo calls over the map through another name", TRELVO_BIN,
       trelvo_args("./configfile/../configfile/Illumina.550k.pfb"),
       "CNV output file ./configfile/../configfile/Illumina.550k.pfb is the MAP file "
       "./configfile/Illumina.550k.pfb"},
      {"trelvo calls over the share list through a link", TRELVO_BIN, trelvo_args("link.txt"),
       "CNV output file link.txt is the share list share.txt"},
      {"trelvo calls over a signal file", TRELVO_BIN, trelvo_args("father.txt"),
       "CNV output file father.txt is the intensity file father.txt of intensity list file "
       "list.txt, line 1"},
      {"orvane index over its share list", ORVANE_BIN,
       {"-map", "map.txt", "-sha", "share.txt", "-out", "share.txt"},
       "orvane: output share.txt is the share list share.txt; it would be overwritten. Choose "
       "another -out."},
      {"orvane index over its map", ORVANE_BIN,
       {"-map", "map.txt", "-sha", "share.txt", "-out", "map.txt"},
       "orvane: output map.txt is the MAP file map.txt"},
      {"velmora share list over the PED file", VELMORA_BIN,
       {"fam.map", "fam.ped", "fam.match", "fam.ped"},
       "Share list file fam.ped is the PED file fam.ped; it would be overwritten."},
      {"velmora share list over the file list", VELMORA_BIN,
       {"fam.map", "fam.ped", "fam.match", "fam.ped", "list.txt", "list.txt"},
       "Share list file list.txt is the file list list.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, so an input damaged in one case cannot change the result of
    // the next.
    TempDir dir;
    write_inputs(dir);
    ASSERT_EQ(::symlink("share.txt", dir.file("link.txt").c_str()), 0);
    const std::vector<std::string> names = {"configfile/Illumina.550k.pfb", "share.txt",
                                            "params.txt", "list.txt", "father.txt", "fam.ped"};
    std::vector<std::string> before;
    // The contents are kept from before the run, because a refusal that comes after the output was
    // opened could still give the right message over an emptied input.
    for (const std::string& n : names) before.push_back(read_file(dir.file(n)));
    const testutil::RunResult r = testutil::run(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(read_file(dir.file(names[i])), before[i]) << names[i];
    // A refused run must not leave a working file beside the share list either.
    EXPECT_FALSE(testutil::file_exists(dir.file("share.txt.SHTemp")));
  }
}

// Inputs that cannot be real (devices, folders) are refused at once, named,
// and the run ends with status 1 instead of reading until memory runs out.
TEST(ProgramOutputs, InputsThatAreNoFilesAreRefusedNamingThem) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    // Where the message has two lines, the reader's line comes first and the program's own second.
    // They are matched as one string, so nothing may be printed between them. The double spaces
    // around /dev/zero in the velmora case belong to the text.
    std::string message;
  };
  const Case cases[] = {
      {ORVANE_BIN, {"-map", "map.txt", "-sha", "/dev/zero", "-out", "index.txt"},
       "/dev/zero: is a device, not a file; it is not read\norvane: share list /dev/zero could not be opened\n"},
      {ORVANE_BIN, {"-map", "/dev/urandom", "-sha", "share.txt", "-out", "index.txt"},
       "/dev/urandom: is a device, not a file; it is not read\norvane: MAP file /dev/urandom could not be opened\n"},
      {ORVANE_BIN, {"-map", "map.txt", "-sha", ".", "-out", "index.txt"},
       ".: is a folder, not a file\norvane: share list . could not be opened\n"},
      {VELMORA_BIN, {"/dev/zero", "fam.ped", "fam.match", "out.txt"},
       "/dev/zero: is a device, not a file; it is not read\nMAP file  /dev/zero  could not be opened"},
      {TRELVO_BIN,
       {"-callcnv", "-share", "share.txt", "-filelist", "list.txt", "-parafile", "/dev/zero",
        "-outfile", "calls.txt"},
       "/dev/zero: is a device, not a file; it is not read\n"},
  };
  for (const Case& c : cases) {
    // Uses the second and fourth arguments as the label, so a new case needs at least four of
    // them.
    SCOPED_TRACE(c.args[1] + " " + c.args[3]);
    TempDir dir;
    write_inputs(dir);
    const testutil::RunResult r = testutil::run(c.program, c.args, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // index.txt is the output of the orvane cases and out.txt that of the velmora case; a run
    // refused for its input must not have created them.
    EXPECT_FALSE(testutil::file_exists(dir.file("index.txt")));
    EXPECT_FALSE(testutil::file_exists(dir.file("out.txt")));
  }
}

TEST(ProgramOutputs, DevicesAreWrittenIntoAndLinksFollowed) {
  TempDir dir;
  write_inputs(dir);
  ::unlink(dir.file("link.txt").c_str());
  const std::vector<std::string> to_null = {"-map", "map.txt", "-sha", "share.txt", "-out", "/dev/null"};
  testutil::RunResult r = testutil::run(ORVANE_BIN, to_null, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st;
  // Had the output been renamed over the device, this would now be a regular file.
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  // index.txt does not exist yet, so the link dangles and the run has to create the file it points
  // to.
  ASSERT_EQ(::symlink("index.txt", dir.file("link.txt").c_str()), 0);
  r = testutil::run(ORVANE_BIN, {"-map", "map.txt", "-sha", "share.txt", "-out", "link.txt"},
                    dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(::lstat(dir.file("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The marker names become their places in the map, counted from 1: rs1 is 1 and rs3 is 3, so "1
  // rs1 rs3" turns into "1 1 3". The other columns are passed on as they are.
  EXPECT_EQ(read_file(dir.file("index.txt")), "1 1 3 1 2 3 4 1 3\n");
}

#endif

#if defined(TRELVO_BIN)
// The calls go to a temporary file beside the output that a finished run
// renames into place; none is left behind, and the output holds this run's
// calls only.
TEST(ProgramOutputs, TrelvoLeavesNoTemporaryCallsFile) {
  TempDir dir;
  write_inputs(dir);
  // Gives all three members a row for each marker of the map, replacing the one-row father.txt of
  // write_inputs, so that the run can get to its end.
  for (const char* member : {"father.txt", "mother.txt", "child.txt"})
    write_file(dir.file(member), "three fields\nrs1 0.5 0.01\nrs2 0 -0.02\nrs3 1 0.015\n");
  // Old content shows whether the output is really replaced: this run finds no calls, so the file
  // must end up empty and not keep this line.
  write_file(dir.file("calls.txt"), "an earlier run's calls\n");
  const testutil::RunResult r = testutil::run(TRELVO_BIN, trelvo_args("calls.txt"), dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir.file("calls.txt")), "") << r.err;
  // The option -a also lists names that start with a dot, where a temporary file could otherwise
  // go unnoticed.
  const testutil::RunResult listing = testutil::run("/bin/ls", {"-a", dir.path()}, dir.path());
  // calls.txt.checks.tsv and calls.txt.members.tsv, and no calls.txt.XXXXXX
  // beside them.
  std::string beside;
  // The dot at the end of the search text passes over calls.txt itself. Each hit is copied up to
  // the end of its line, and the search goes on one character further, so beside collects the
  // names in the order of the listing.
  for (size_t at = listing.out.find("calls.txt."); at != std::string::npos;
       at = listing.out.find("calls.txt.", at + 1))
    beside += listing.out.substr(at, listing.out.find('\n', at) - at) + " ";
  // ls sorts by name, which puts checks before members; any further file beginning with
  // "calls.txt." would add a word and fail the comparison.
  EXPECT_EQ(beside, "calls.txt.checks.tsv calls.txt.members.tsv ") << listing.out;
  // No calls, so the checks file holds its title line alone.
  EXPECT_EQ(read_file(dir.file("calls.txt.checks.tsv")),
            "chr\tfirst\tlast\tfirst_pos\tlast_pos\tmarkers\tflag\tsample\tcalled_cn\t"
            "signal_cn\tcost_gain\tmean_lrr\n")
      << r.err;
}
#endif

#if defined(FAMPREP_BIN)
// famprep's compressed-input readers refuse devices as TextFile does (a line
// of /dev/zero never ends).
TEST(ProgramOutputs, FamprepRefusesDevicesAsInputs) {
  // The family file is a small regular file, which leaves /dev/zero as the input to be refused.
  testutil::TempDir dir;
  testutil::write_file(dir.file("f.fam"), "FAM1 F 0 0 1 -9\n");
  const testutil::RunResult r =
      testutil::run(FAMPREP_BIN, {"--vcf", "/dev/zero", "--fam", "f.fam", "--out", "out"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("/dev/zero: is a device, not a file; it is not read\n"), std::string::npos) << r.err;
  // The refusal has to come before the output is created.
  EXPECT_FALSE(testutil::file_exists(dir.file("out")));
}
#endif
