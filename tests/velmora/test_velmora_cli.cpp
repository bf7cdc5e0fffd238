// The built velmora run as a process: job forms by argument count, usage
// text, closing message, and whole share list files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

using testutil::read_file;
using testutil::run;
using testutil::TempDir;
using testutil::write_file;

namespace {

// The three forms velmora takes, as its usage text gives them.
const std::string kUsage =
    "usage: velmora [-exclude BED [-flank N]] [-par REGIONS] MAP PED MATCH FAMILY FILELIST OUTPUT\n"
    "       velmora [-exclude BED [-flank N]] [-par REGIONS] MAP PED MATCH FAMILY OUTPUT\n"
    "       velmora [-exclude BED [-flank N]] [-par REGIONS] MAP PED MATCH OUTPUT\n";

std::string ped_line(const std::string& fam, const std::string& id, const std::string& father,
                     const std::string& mother, int markers) {
  std::string line = fam + " " + id + " " + father + " " + mother + " 1 1";
  for (int m = 0; m < markers; ++m) line += (m % 3 == 0) ? " A G" : " C C";
  return line + "\n";
}

// A chromosome-7 map of 300 markers, a PED file with the founders P1 and P2
// of family FAM1 and a nuclear family FAM2, a MATCH file, a family file and
// a file list naming P2 before P1.
void write_inputs(const TempDir& dir) {
  std::string map;
  for (int k = 1; k <= 300; ++k)
    map += "7\trs" + std::to_string(k) + "\t0\t" + std::to_string(1000 * k) + "\n";
  write_file(dir.file("chr7.map"), map);
  std::string ped = ped_line("FAM2", "F", "0", "0", 300) + ped_line("FAM2", "K", "F", "M", 300);
  ped += ped_line("FAM1", "P1", "0", "0", 300) + ped_line("FAM1", "P2", "0", "0", 300);
  write_file(dir.file("fam1.ped"), ped_line("FAM1", "P1", "0", "0", 300) +
                                       ped_line("FAM1", "P2", "0", "0", 300));
  write_file(dir.file("all.ped"), ped);
  write_file(dir.file("fam.match"),
             "FAM1 P1 FAM1 P2 7 1000 90000 rs1 rs90 89 2.1 cM 0 0\n"
             "FAM1 P1 FAM1 P2 7 150000 290000 rs150 rs290 140 3.0 cM 0 0");
  write_file(dir.file("family.txt"), "FAM2 K F M 1 1\n");
  write_file(dir.file("list.txt"), "p2.int P2\np1.int P1\n");
  write_file(dir.file("onecol.txt"), "P2\nP1\n");
}

}  // namespace

TEST(VelmoraCommand, ArgumentCountsAndFailures) {
  // The standard error text by its pieces, in order: the readers' fixed
  // lines and counts word for word, velmora's own messages by their facts.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> err;  // pieces of the standard error text, in order
    std::string out;               // the whole standard output text
    bool saved_message;            // closing message expected
  };
  const std::string saved = "\nVelmora_Matrix is saved in file:\t";
  // The share list not written because an input could not be opened.
  auto not_opened = [](const std::string& out, std::vector<std::string> before) {
    for (const char* fact : {"Share list ", "", "not written", "could not be opened"})
      before.push_back(*fact ? fact : out);
    return before;
  };
  auto wrong_count = [](int count) {
    return std::vector<std::string>{"4, 5 or 6", "not " + std::to_string(count), kUsage};
  };
  const std::vector<Case> cases = {
      {"no arguments", {}, 1, wrong_count(0), "", false},
      {"one argument", {"chr7.map"}, 1, wrong_count(1), "", false},
      {"three arguments", {"chr7.map", "fam1.ped", "fam.match"}, 1, wrong_count(3), "", false},
      {"seven arguments", {"a", "b", "c", "d", "e", "f", "g"}, 1, wrong_count(7), "", false},
      {"eight arguments", {"a", "b", "c", "d", "e", "f", "g", "h"}, 1, wrong_count(8), "", false},
      // An input that cannot be opened stops the job after every input was
      // tried; no share list is written.
      {"missing map file",
       {"nomap.map", "fam1.ped", "fam.match", "out4.txt"},
       1,
       not_opened("out4.txt", {"MAP file  nomap.map  could not be opened\n"}),
       "", false},
      {"missing PED file, six arguments",
       {"chr7.map", "x.ped", "fam.match", "family.txt", "list.txt", "out6.txt"},
       1,
       not_opened("out6.txt", {"\n300 SNPs\t PED file  x.ped  could not be opened\n"}),
       "", false},
      {"missing MATCH file",
       {"chr7.map", "fam1.ped", "x.match", "family.txt", "out5.txt"},
       1,
       not_opened("out5.txt", {"\n300 SNPs\t 2 samples\t MATCH file  x.match  could not be opened\n"}),
       "", false},
      {"every input missing",
       {"x.map", "x.ped", "x.match", "x.fam", "out5.txt"},
       1,
       not_opened("out5.txt",
                  {"MAP file  x.map  could not be opened\nPED file  x.ped  could not be opened\n"
                   "MATCH file  x.match  could not be opened\nFamily file  x.fam  could not be opened\n"}),
       "", false},
      {"file list that cannot be opened",
       {"chr7.map", "all.ped", "fam.match", "family.txt", "nolist.txt", "out6.txt"},
       // Without the list the PED is read whole, for the family of its last
       // line; the job then stops where it needs the list's order.
       1,
       {"\n300 SNPs\t ", "all.ped", "2 lines", "other than FAM1", "not used", "2 samples\t 2 match\t ",
        "Share list ", "out6.txt", "not written"},
       "Can't open nolist.txt for reading.\n", false},
      // Every line of another word count is named; nothing else is read.
      {"file list of one column",
       {"chr7.map", "all.ped", "fam.match", "family.txt", "onecol.txt", "out6.txt"},
       1,
       {"\n300 SNPs\t ", "onecol.txt", "line 1", "one word", "two", "onecol.txt", "line 2",
        "one word", "Share list ", "out6.txt", "not written"},
       "", false},
      {"output file that cannot be opened",
       {"chr7.map", "fam1.ped", "fam.match", "no_folder/out.txt"},
       1, {"no_folder/out.txt", "could not be opened for writing"}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_inputs(dir);
    testutil::RunResult r = run(VELMORA_BIN, c.args, dir.path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(testutil::tells(r.err, c.err));
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err.find(saved) != std::string::npos, c.saved_message) << r.err;
    for (const char* out : {"out4.txt", "out5.txt", "out6.txt"})
      EXPECT_FALSE(testutil::file_exists(dir.file(out))) << out;
  }
}

TEST(VelmoraCommand, SampleOrderShareListOfFounders) {
  TempDir dir;
  write_inputs(dir);
  write_file(dir.file("share.txt"), "an earlier run's lines\n");
  // The filtered PED keeps P1 and P2 of all.ped; the list order renumbers
  // P2 to (1, 2) and P1 to (3, 4). Founders hold one segment over the whole
  // map, so there is one line from the first to the last SNP.
  for (int round = 0; round < 2; ++round) {
    testutil::RunResult r = run(
        VELMORA_BIN, {"chr7.map", "all.ped", "fam.match", "family.txt", "list.txt", "share.txt"},
        dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "\n300 SNPs\t 2 samples\t 2 match\t \nVelmora_Matrix is saved in file:\tshare.txt\n");
    EXPECT_EQ(read_file(dir.file("share.txt")), "7\trs1 rs300 \t 1 2  3 4 \n")
        << "the file holds only this run's lines";
    // Beside it, the file list's member order, which trelvo checks.
    EXPECT_EQ(read_file(dir.file("share.txt.members")),
              "# sample IDs of the file list this share list was made for, in its order\nP2\nP1\n");
  }
}

TEST(VelmoraCommand, FamilyFormIsAppended) {
  TempDir dir;
  write_inputs(dir);
  const std::string line = "FAM1 7 2  P1 P2\t 1 2  3 4 \t 1000 300000\trs1 rs300\t 0 299 299\n";
  const std::string summary = "\n300 SNPs\t 2 samples\t 2 match\t ";
  const std::string saved = "\nVelmora_Matrix is saved in file:\tfamily_share.txt\n";
  struct Job {
    std::vector<std::string> args;
    std::vector<std::string> err;  // pieces of the standard error text, in order
  };
  const std::vector<Job> jobs = {
      {{"chr7.map", "fam1.ped", "fam.match", "family_share.txt"}, {summary + saved}},
      // A family file of another family leaves the PED's parent columns.
      {{"chr7.map", "fam1.ped", "fam.match", "family.txt", "family_share.txt"}, {summary + saved}},
      // So does a file list in the place of the family file: its four words
      // are no record of six.
      {{"chr7.map", "fam1.ped", "fam.match", "list.txt", "family_share.txt"},
       {summary, "list.txt", "2 lines", "fewer than 6 fields", "line 1", saved}},
  };
  std::string expected;
  for (const Job& job : jobs) {
    testutil::RunResult r = run(VELMORA_BIN, job.args, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(testutil::tells(r.err, job.err));
    EXPECT_TRUE(testutil::ends_with(r.err, saved)) << r.err;
    expected += line;
    EXPECT_EQ(read_file(dir.file("family_share.txt")), expected);
  }
}

TEST(VelmoraCommand, SampleOrderRefusesSamplesWithoutLabels) {
  TempDir dir;
  write_inputs(dir);
  // P2's PED line is cut short: it is skipped, so the list names a sample
  // that the family does not hold, and no pair could be written for it.
  std::string cut = ped_line("FAM1", "P2", "0", "0", 300);
  cut.resize(cut.size() - 10);
  write_file(dir.file("cut.ped"), ped_line("FAM1", "P1", "0", "0", 300) + cut + "\n");
  write_file(dir.file("share.txt"), "an earlier run's lines\n");
  testutil::RunResult r = run(
      VELMORA_BIN, {"chr7.map", "cut.ped", "fam.match", "family.txt", "list.txt", "share.txt"},
      dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("PED file cut.ped line 2: individual P2 has 595 alleles, 600 needed for "
                       "300 SNPs (two per SNP); line skipped"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("\nShare list share.txt not written: 1 lines of the map or PED file could "
                       "not be read (see above); mend them and run again.\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Velmora_Matrix is saved"), std::string::npos) << r.err;
  EXPECT_FALSE(testutil::file_exists(dir.file("share.txt")));
}
