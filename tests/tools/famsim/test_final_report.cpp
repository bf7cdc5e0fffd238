// famsim --final-report: the family's signal as one final report of the
// vendor software, holding each member's values of its intensity file, and
// a file list that names the report for every member.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "Famsim.h"
#include "ToolTestUtil.h"

namespace {

using tooltest::data_lines;
using tooltest::family_settings;
using tooltest::tab_fields;
using tooltest::TempDir;

// Walks the report with one running index while reading each member's intensity file beside it, so
// a missing, extra or reordered row shows up as a mismatch in every later row.
TEST(FamsimFinalReport, HoldsEveryMembersValuesUnderItsSampleId) {
  TempDir dir;
  famsim::SimSettings s = family_settings(5, 2, 2, 400, dir.str());
  s.final_report = true;
  s.missing_rate = 0.01;  // missing values are written as in the intensity files
  testing::internal::CaptureStderr();
  ASSERT_EQ(famsim::run_famsim(s), 0);
  testing::internal::GetCapturedStderr();

  // File-list order. The report's blocks, the sample files and the expected list at the end all
  // follow it.
  const std::vector<std::string> ids = {"FAM1_father", "FAM1_mother", "FAM1_child1", "FAM1_child2"};
  const std::vector<std::string> report = data_lines(dir.file("final_report.txt"));
  const std::vector<std::string> header = {"[Header]",         "Content\tfamsim simulated array",
                                           "Num SNPs\t800",    "Total SNPs\t800",
                                           "Num Samples\t4",   "Total Samples\t4",
                                           "[Data]",           "Sample ID\tSNP Name\tChr\tPosition\tGType\tB Allele "
                                                               "Freq\tLog R Ratio"};
  // Eight header lines and 4 members x 800 markers make 3208 lines. This is an ASSERT because the
  // loop below indexes the report without a bounds check of its own.
  ASSERT_EQ(report.size(), header.size() + 4 * 800);
  EXPECT_EQ(std::vector<std::string>(report.begin(), report.begin() + header.size()), header);

  // Member by member, in file-list order: the rows of its intensity file
  // (Name, BAF, LRR) with its Sample ID, place and genotype added.
  const std::vector<std::string> map = data_lines(dir.file("configfile/Illumina.550k.pfb"));
  // Never reset between members: the first member's rows are at 8 to 807, the second's start at
  // 808.
  size_t at = header.size();
  int missing = 0;
  for (const std::string& id : ids) {
    const std::vector<std::string> plain = data_lines(dir.file("samples/" + id + ".txt"));
    // One title line and 800 markers.
    ASSERT_EQ(plain.size(), 801u);
    for (size_t i = 1; i < plain.size(); ++i, ++at) {
      const std::vector<std::string> p = tab_fields(plain[i]);
      // The map has no title line, so data line i of a sample file belongs to map line i - 1.
      const std::vector<std::string> m = tab_fields(map[i - 1]);
      const std::vector<std::string> r = tab_fields(report[at]);
      ASSERT_EQ(r.size(), 7u) << report[at];
      EXPECT_EQ(r[0], id);
      EXPECT_EQ(r[1], p[0]);
      // Chromosome and position are joined to be compared in one step, as text and not as numbers.
      // BAF and LRR below are treated the same way.
      EXPECT_EQ(r[2] + " " + r[3], m[1] + " " + m[2]) << r[1];
      EXPECT_EQ(r[5] + " " + r[6], p[1] + " " + p[2]) << id << " " << r[1];
      // Tested before the marker's kind, so a copy-number probe with a missing value is expected
      // as "--" and not "NC".
      if (p[1] == "NaN") {
        ++missing;
        EXPECT_EQ(r[4], "--");
      } else if (r[1].compare(0, 2, "cn") == 0) {
        EXPECT_EQ(r[4], "NC");
      } else {
        // The expected genotype comes from the BAF alone: 0.1 gives AA, 0.33 or 0.5 gives AB, 0.9
        // gives BB, and exactly 0.25 or 0.75 still counts as AB.
        const double baf = std::stod(p[1]);
        EXPECT_EQ(r[4], baf < 0.25 ? "AA" : baf > 0.75 ? "BB" : "AB") << r[1];
      }
    }
  }
  // A rate of 0.01 over 3200 values gives about 32 missing ones. With none the "--" branch would
  // never have been tested.
  EXPECT_GT(missing, 0);

  std::vector<std::string> list;
  for (const std::string& id : ids) list.push_back("final_report.txt " + id);
  EXPECT_EQ(data_lines(dir.file("filelist_final_report.txt")), list);
}

TEST(FamsimFinalReport, NotWrittenUnlessAskedFor) {
  TempDir dir;
  famsim::SimSettings s = family_settings(5, 1, 1, 100, dir.str());
  testing::internal::CaptureStderr();
  ASSERT_EQ(famsim::run_famsim(s), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(data_lines(dir.file("final_report.txt")).empty());
  EXPECT_TRUE(data_lines(dir.file("filelist_final_report.txt")).empty());
  // The ordinary file list must have lines, so that the two empty results above cannot come from a
  // run that wrote nothing at all.
  EXPECT_FALSE(data_lines(dir.file("filelist.txt")).empty());
}

// The pipeline on the family read from its final report, plain and gzipped,
// calls what it calls from the member files.
TEST(FamsimFinalReport, ThePipelineCallsWhatTheMemberFilesGive) {
  TempDir work;
  famsim::SimSettings s = family_settings(8, 2, 2, 1500, work.str());
  tooltest::set_cnv_counts(s, 1, 2);
  s.final_report = true;
  testing::internal::CaptureStderr();
  ASSERT_EQ(famsim::run_famsim(s), 0);
  testing::internal::GetCapturedStderr();
  const std::string report = tooltest::read_file(work.file("final_report.txt"));
  gzFile gz = gzopen(work.file("final_report.txt.gz").c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  // gzwrite returns the number of uncompressed bytes it took, or 0 on an error, so equality with
  // the text's length means that all of it went in.
  ASSERT_EQ(gzwrite(gz, report.data(), static_cast<unsigned>(report.size())), static_cast<int>(report.size()));
  // Closing flushes the compressed data still in the buffer, so it has to come before the pipeline
  // reads the file.
  ASSERT_EQ(gzclose(gz), Z_OK);
  std::string gz_list;
  // Keeps each line from its first space on and puts the gzipped name before it: "final_report.txt
  // FAM1_father" becomes "final_report.txt.gz FAM1_father".
  for (const std::string& line : data_lines(work.file("filelist_final_report.txt")))
    gz_list += "final_report.txt.gz" + line.substr(line.find(' ')) + "\n";
  tooltest::write_file(work.file("filelist_gz.txt"), gz_list);

  // Runs the pipeline in the work directory and returns its exit status. The share and log names
  // contain the outfile's name, which keeps the member-file run apart from the report runs, while
  // stdout.txt and stderr.txt are overwritten by each run.
  const auto run = [&](const std::string& list, const std::string& out) {
    return tooltest::shell_status("bash " + tooltest::pipeline_script() + " --bin " + TEST_BIN_DIR +
                                  " --workdir " + work.str() + " --no-export --filelist " + list + " --outfile " +
                                  out + " --share share_" + out + " --logs logs_" + out + " >" +
                                  work.file("stdout.txt") + " 2>" + work.file("stderr.txt"));
  };
  // The run on the member files comes first, because its calls are the reference for both report
  // runs.
  ASSERT_EQ(run("filelist.txt", "members.txt"), 0) << tooltest::read_file(work.file("stderr.txt"));
  const std::string calls = tooltest::read_file(work.file("members.txt"));
  EXPECT_FALSE(calls.empty());
  // Both lists write to report.txt, so each result is compared before the next run replaces it.
  for (const char* list : {"filelist_final_report.txt", "filelist_gz.txt"}) {
    ASSERT_EQ(run(list, "report.txt"), 0) << list << "\n" << tooltest::read_file(work.file("stderr.txt"));
    EXPECT_EQ(tooltest::read_file(work.file("report.txt")), calls) << list;
  }
}

}  // namespace
