// The pipeline script run against small stand-in programs, so that its
// steps, checks and messages can be tested before the real programs exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Famsim.h"
#include "ToolTestUtil.h"

namespace {

using tooltest::read_file;
using tooltest::TempDir;
using tooltest::write_file;

const std::string kScript = tooltest::pipeline_script();

// velmora stand-in: one share line over the whole map, one label pair per
// file-list record (fewer when short is given).
const char* kVelmora = R"(#!/usr/bin/env bash
[[ $# -eq 6 ]] || exit 0
n=$(awk 'NF>=2' "$5" | wc -l)
[[ ${MODE:-} == short ]] && n=$((n - 1))
chr=$(head -1 "$1" | awk '{print $1}')
[[ ${MODE:-} == xrows && $chr == 2 ]] && chr=23
first=$(head -1 "$1" | awk '{print $2}'); last=$(tail -1 "$1" | awk '{print $2}')
labels=" 1 2  3 4 "; for ((k=2;k<n;k++)); do labels+=" 1 3 "; done
printf '%s\t%s %s \t%s\n' "$chr" "$first" "$last" "$labels" > "$6"
)";
// orvane stand-in: SNP names to 1-based marker indices of the marker map.
const char* kOrvane = R"(#!/usr/bin/env bash
[[ ${MODE:-} == noindex ]] && exit 0
awk 'NR==FNR { idx[$1]=++cnt[$2]; next } { $2=idx[$2]; $3=idx[$3]; print }' "$2" "$4" > "$6"
)";
// trelvo stand-in: records its arguments, runs the orvane beside it, writes
// one CNV line.
const char* kTrelvo = R"(#!/usr/bin/env bash
echo "$@" > trelvo_args.txt
printf '%s\n' "$@" > trelvo_words.txt
while [[ $# -gt 0 ]]; do case $1 in -share) s=$2; shift 2;; -outfile) o=$2; shift 2;; *) shift;; esac; done
"$(dirname "$0")/orvane" -map ./configfile/Illumina.550k.pfb -sha "$s" -out "$s.SHTemp"
[[ ${MODE:-} == mapmsg ]] && echo "MAP file ./configfile/x could not be opened" >&2
[[ ${MODE:-} == warn ]] && echo "Warning: the word -x is no option" >&2
[[ ${MODE:-} == noout ]] && exit 0
[[ ${MODE:-} == fail ]] && exit 1
echo "1 2 3" > "$o"
)";

// Replaces err with what the command wrote to its error stream, so one string can serve several
// runs. The redirection is put at the end of the text and so belongs to the last command of a "cd
// ... && ..." chain; a message from cd itself would not be caught.
int run(const std::string& command, std::string& err) {
  TempDir scratch;
  const std::string err_file = scratch.file("stderr");
  const int status = tooltest::shell_status(command + " 2>" + err_file);
  err = read_file(err_file);
  return status;
}

class Pipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    famsim::SimSettings s = tooltest::family_settings(4, 2, 2, 300, work_.str());
    tooltest::set_cnv_counts(s, 1, 1);
    s.max_cnv_markers = 20;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
    // half-written family.
    ASSERT_EQ(famsim::run_famsim(s), 0);
    bin_ = bins_.str();
    // Only the first element spells out std::pair; the bare braces after it take the type deduced
    // from that one.
    for (auto [name, text] : {std::pair{"velmora", kVelmora}, {"orvane", kOrvane}, {"trelvo", kTrelvo}}) {
      write_file(bins_.file(name), text);
      // The programs are started by path, which needs the execute bit that a newly written text
      // file lacks.
      std::filesystem::permissions(bins_.file(name), std::filesystem::perms::owner_all);
    }
  }
  // The MODE assignment stands before bash, so it is in the environment of the script and of the
  // programs it starts. The extra words are shell text: quotes in them group words as they would
  // at a prompt. Standard output goes to a file in the working folder, leaving the error stream
  // for run() to catch.
  std::string command(const std::string& mode, const std::string& extra = "") const {
    return "MODE=" + mode + " bash " + kScript + " --bin " + bin_ + " --workdir " + work_.str() +
           " " + extra + " >" + work_.file("stdout.txt");
  }
  // Two folders, so that programs and data stay apart: an orvane found in work_ was put there by
  // the script or by a test, not by SetUp.
  TempDir work_, bins_;
  std::string bin_;
};

TEST_F(Pipeline, RunsEveryStepInTheWorkingDirectory) {
  std::string err;
  ASSERT_EQ(run(command("good"), err), 0) << err;
  // Both lists are kept as text because the second run below is compared with the list of
  // chromosome 2 from this first run.
  const std::string share1 = read_file(work_.file("share_chr1.txt"));
  const std::string share2 = read_file(work_.file("share_chr2.txt"));
  EXPECT_FALSE(share1.empty());
  // The joined list is the plain concatenation in chromosome order, with no header or separator.
  EXPECT_EQ(read_file(work_.file("share.txt")), share1 + share2);
  EXPECT_EQ(read_file(work_.file("trelvo_args.txt")),
            "-share share.txt -filelist filelist.txt -parafile parameters.txt -outfile cnv_calls.txt "
            "-relabel\n");
  EXPECT_FALSE(std::filesystem::exists(work_.file("orvane"))) << "no orvane link is left behind";
  // Standard output holds nothing but the path of the calls, so a caller can capture it; progress
  // goes to the error stream. The path is compared in resolved form, since a temporary folder may
  // be reached through a symbolic link.
  EXPECT_EQ(read_file(work_.file("stdout.txt")),
            std::filesystem::canonical(work_.str()).string() + "/cnv_calls.txt\n");
  for (const char* step : {"velmora: chromosome 1", "velmora: chromosome 2", "joined 2 share lists",
                           "trelvo -share", "done: 1 CNV segments"})
    EXPECT_NE(err.find(step), std::string::npos) << step << "\n" << err;

  // Chosen chromosomes and extra trelvo options.
  ASSERT_EQ(run(command("good", "--chromosomes 2 --trelvo-args '-lam 5'"), err), 0) << err;
  // Chromosome 1 must be absent although the first run had made a list for it: the join takes the
  // chosen chromosomes, not whatever lists were once written.
  EXPECT_EQ(read_file(work_.file("share.txt")), share2);
  EXPECT_EQ(read_file(work_.file("trelvo_args.txt")),
            "-share share.txt -filelist filelist.txt -parafile parameters.txt -outfile cnv_calls.txt -lam 5 "
            "-relabel\n");
}

// trelvo tries the share-row labels again around its calls unless told not
// to; the word given among trelvo's words is passed on once.
TEST_F(Pipeline, TrelvoRelabelsByDefault) {
  const std::string base =
      "-share share.txt -filelist filelist.txt -parafile parameters.txt -outfile cnv_calls.txt";
  // Two ways of handing words to trelvo are covered, --trelvo-args and a bare --. Where -relabel
  // is among those words it keeps its place, as in "-relabel -lam 5", and no second one is added
  // at the end.
  const struct {
    const char* options;
    std::string words;
  } cases[] = {
      {"", base + " -relabel\n"},
      {"--no-relabel", base + "\n"},
      {"--trelvo-args -relabel", base + " -relabel\n"},
      {"-- -relabel -lam 5", base + " -relabel -lam 5\n"},
      {"--no-relabel --trelvo-args '-lam 5'", base + " -lam 5\n"},
  };
  for (const auto& c : cases) {
    std::string err;
    // Fatal on failure, because trelvo_args.txt of the case before would still be there and could
    // be compared by mistake.
    ASSERT_EQ(run(command("good", c.options), err), 0) << c.options << "\n" << err;
    EXPECT_EQ(read_file(work_.file("trelvo_args.txt")), c.words) << c.options;
  }
}

// Input names of the command line are taken from the caller's folder; famprep
// gets --famprep-args, trelvo -pfb; every step's warnings reach the console.
TEST_F(Pipeline, CallersPathsMarkerMapFamprepWordsAndWarnings) {
  write_file(bins_.file("famprep"),
             "#!/usr/bin/env bash\necho \"$@\" > famprep_args.txt\n"
             "echo 'famprep: warning: the VCF names no genome build' >&2\necho 1 2\n");
  std::filesystem::permissions(bins_.file("famprep"), std::filesystem::perms::owner_all);
  // A third folder, different from both the working and the program folder, so that a name
  // resolved against the wrong one is not found.
  TempDir caller;
  // The expected words below are compared as text with resolved paths, so the folder is resolved
  // here too.
  const std::string here = std::filesystem::canonical(caller.str()).string();
  for (const char* name : {"in.vcf", "in.fam", "map.pfb", "gc.txt"}) write_file(caller.file(name), "x\n");
  std::string err;
  // Written out instead of using command(), which has no cd. MODE stands after the && because an
  // assignment in front of a command holds for that command alone; before cd it would never reach
  // bash.
  ASSERT_EQ(run("cd " + here + " && MODE=warn bash " + kScript + " --bin " + bin_ + " --workdir " +
                    work_.str() + " --vcf in.vcf --fam in.fam --pfb map.pfb --gcmodel gc.txt --famprep-args "
                    "'--min-markers 150' --one-pass >/dev/null",
                err),
            0)
      << err;
  // The relative names arrive as full paths, while --out . shows that famprep is started in the
  // working folder.
  EXPECT_EQ(read_file(work_.file("famprep_args.txt")),
            "--vcf " + here + "/in.vcf --fam " + here + "/in.fam --out . "
            "--signal filelist.txt --min-markers 150\n");
  EXPECT_EQ(read_file(work_.file("trelvo_args.txt")),
            "-share share.txt -filelist filelist.txt -parafile parameters.txt -outfile cnv_calls.txt "
            "-pfb " + here + "/map.pfb -gcmodel " + here + "/gc.txt -relabel\n");
  EXPECT_NE(err.find("famcnv_pipeline: famprep: famprep: warning: the VCF names no genome build"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("famcnv_pipeline: trelvo: Warning: the word -x is no option"), std::string::npos)
      << err;

  // A name found in neither folder is an error that says where names are taken from.
  EXPECT_EQ(run("cd " + here + " && bash " + kScript + " --bin " + bin_ + " --workdir " +
                    work_.str() + " --vcf gone.vcf --fam in.fam >/dev/null",
                err),
            1);
  EXPECT_NE(err.find("--vcf gone.vcf not found (relative names are taken from the folder the "
                     "pipeline is started in, " + here + ")"),
            std::string::npos)
      << err;
}

// Chromosome X: trelvo gets the sexes of --fam, --par and -acceptsex only
// when the share list has rows on X (here chromosome 2's, written as 23),
// so calls without X run as before; the exports get --fam's sexes (the
// calls' own with --accept-sex) and --par.
TEST_F(Pipeline, SexesAndParsGoToTrelvoWhenTheShareListHasX) {
  write_file(bins_.file("famprep"), "#!/usr/bin/env bash\necho 1 2\n");
  // Records its words and writes no exports; the run has to succeed all the same.
  write_file(bins_.file("famexport"), "#!/usr/bin/env bash\necho \"$@\" > famexport_args.txt\n");
  for (const char* name : {"famprep", "famexport"})
    std::filesystem::permissions(bins_.file(name), std::filesystem::perms::owner_all);
  TempDir caller;
  const std::string here = std::filesystem::canonical(caller.str()).string();
  for (const char* name : {"in.vcf", "in.fam", "par.bed"}) write_file(caller.file(name), "x\n");
  const std::string base =
      "-share share.txt -filelist filelist.txt -parafile parameters.txt -outfile cnv_calls.txt "
      "-relabel";
  // The words common to all cases; what differs, the sexes and --par, comes after them.
  const std::string exported =
      "--calls cnv_calls.txt --filelist filelist.txt --pfb ./configfile/Illumina.550k.pfb --vcf "
      "cnv_calls.vcf.gz --bed cnv_calls.bed --rawcnv cnv_calls.rawcnv";
  const struct {
    const char* mode;
    const char* options;
    std::string trelvo, famexport;
  } cases[] = {
      {"good", "--par GRCh38", base, exported + " --sex " + here + "/in.fam --par GRCh38"},
      {"good", "--accept-sex", base, exported},
      {"xrows", "", base + " -sex " + here + "/in.fam", exported + " --sex " + here + "/in.fam"},
      {"xrows", "--par GRCh38 --accept-sex", base + " -sex " + here + "/in.fam -par GRCh38 -acceptsex",
       exported + " --par GRCh38"},
      {"xrows", "--par par.bed", base + " -sex " + here + "/in.fam -par " + here + "/par.bed",
       exported + " --sex " + here + "/in.fam --par " + here + "/par.bed"},
  };
  for (const auto& c : cases) {
    std::string err;
    ASSERT_EQ(run("cd " + here + " && MODE=" + c.mode + " bash " + kScript + " --bin " + bin_ +
                      " --workdir " + work_.str() + " --vcf in.vcf --fam in.fam --one-pass " +
                      c.options + " >/dev/null",
                  err),
              0)
        << c.options << "\n" << err;
    // Whole lines are compared, so a sex or --par word that should not be there fails the case
    // just as a missing one does.
    EXPECT_EQ(read_file(work_.file("trelvo_args.txt")), c.trelvo + "\n") << c.mode << " " << c.options;
    EXPECT_EQ(read_file(work_.file("famexport_args.txt")), c.famexport + "\n")
        << c.mode << " " << c.options;
  }
}

TEST_F(Pipeline, FailuresStopWithAMessage) {
  struct Case {
    std::string mode, extra, message;
  };
  const Case cases[] = {
      {"short", "", "share_chr1.txt line 1: 9 fields, expected 11"},
      {"noindex", "", "orvane left no share index file share.txt.SHTemp"},
      {"noout", "", "trelvo wrote no CNV output file cnv_calls.txt"},
      {"fail", "", "trelvo failed with exit status 1"},
      {"good", "--chromosomes 3", "input chr3.map is missing or empty"},
      {"good", "--chromosomes Y", "chromosome 'Y' is not one of 1..22 or X"},
      {"good", "--chromosomes X", "input chr23.map is missing or empty"},
      {"good", "--parafile nothing.txt", "input nothing.txt is missing or empty"},
      {"good", "--trelvo /nonexistent/trelvo", "program /nonexistent/trelvo not found"},
      {"good", "--bogus", "unknown option '--bogus'"},
      {"good", "--orvane " + bin_ + "/velmora",
       "trelvo runs " + bin_ + "/orvane, not " + bin_ + "/velmora; put orvane beside trelvo or "
       "leave out --orvane"},
  };
  for (const Case& c : cases) {
    std::string err;
    // Any status but 0 will do here; the message is what tells the cases apart.
    EXPECT_NE(run(command(c.mode, c.extra), err), 0) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.message << "\n" << err;
  }
}

TEST_F(Pipeline, SuccessIsTheProgramsExitStatusNotTheirMessages) {
  // A message that reads like a failure does not fail a run whose programs
  // all end with status 0.
  std::string err;
  ASSERT_EQ(run(command("mapmsg"), err), 0) << err;
  EXPECT_NE(err.find("done: 1 CNV segments"), std::string::npos) << err;
}

// A shell loop over read drops a last line that has no line break unless it is written with care.
// The test runs the same list with and without the final break and expects the same member count
// and the same share list.
TEST_F(Pipeline, FileListWithoutFinalLineBreakKeepsItsLastMember) {
  std::string err;
  ASSERT_EQ(run(command("good"), err), 0) << err;
  const std::string list = read_file(work_.file("filelist.txt"));
  const std::string share = read_file(work_.file("share_chr1.txt"));
  const size_t count = err.find(" family members in filelist.txt");
  ASSERT_NE(count, std::string::npos) << err;
  // Cuts out the number before " family members". With "in: 4 family members", count is the
  // position of the blank after the 4, rfind gives the blank before it, and the text between them
  // is "4".
  const std::string members = err.substr(err.rfind(' ', count - 1) + 1, count - err.rfind(' ', count - 1) - 1);
  // Makes sure that the cut below takes off a line break and not the last letter of a sample ID.
  ASSERT_EQ(list.back(), '\n');
  write_file(work_.file("filelist.txt"), list.substr(0, list.size() - 1));
  ASSERT_EQ(run(command("good"), err), 0) << err;
  // The blank in front keeps a count of 4 from matching the end of 14.
  EXPECT_NE(err.find(" " + members + " family members in filelist.txt"), std::string::npos) << err;
  EXPECT_EQ(read_file(work_.file("share_chr1.txt")), share);
}

TEST_F(Pipeline, FileListLinesHoldTwoWords) {
  // The file list is read as velmora and trelvo read it: a line of another
  // word count stops the run before any program runs, naming the line; CRLF
  // ends and blank lines read as in the programs.
  const std::string list = read_file(work_.file("filelist.txt"));
  std::vector<std::string> lines;
  // Splits at line breaks; text after the last break would be left out, which is no loss for a
  // list that ends with one.
  for (size_t at = 0, end; (end = list.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(list.substr(at, end - at));
  // The cases below change the second and the third line.
  ASSERT_GE(lines.size(), 3u);
  // Puts the ending after every line, the last one included.
  auto joined = [](const std::vector<std::string>& l, const std::string& end) {
    std::string text;
    for (const std::string& x : l) text += x + end;
    return text;
  };
  // What follows the first blank of the third line: the sample ID without its path.
  const std::string id3 = lines[2].substr(lines[2].find(' ') + 1);
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // "" for a run that succeeds
  };
  std::vector<std::string> third = lines, one = lines;
  third[1] += " extra";
  one[2] = id3;
  const std::string two =
      "; each line holds exactly two: the path of the member's intensity file and its sample ID\n";
  const std::vector<Case> cases = {
      {"a third column", joined(third, "\n"),
       "error: file list filelist.txt, line 2: more than two words" + two},
      {"a sample ID alone", "\n" + joined(one, "\n"),
       "error: file list filelist.txt, line 4: one word" + two},
      {"CRLF ends and a blank line", joined(lines, "\r\n") + " \r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(work_.file("filelist.txt"), c.text);
    // Without this, a list from an earlier run could be mistaken for a sign that velmora ran.
    // Removing a file that is not there is no error.
    std::filesystem::remove(work_.file("share_chr1.txt"));
    std::string err;
    const int status = run(command("good"), err);
    if (c.message.empty()) {
      EXPECT_EQ(status, 0) << err;
      EXPECT_NE(err.find(" " + std::to_string(lines.size()) + " family members in filelist.txt"),
                std::string::npos)
          << err;
      continue;
    }
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // Progress lines such as "velmora: chromosome 1" carry this prefix, so its absence shows that
    // the step was not begun.
    EXPECT_EQ(err.find("velmora:"), std::string::npos) << "no program runs\n" << err;
    EXPECT_FALSE(std::filesystem::exists(work_.file("share_chr1.txt")));
  }
}

TEST_F(Pipeline, AnOrvaneInTheWorkingDirectoryIsLeftAlone) {
  // trelvo runs the orvane beside it; the pipeline neither replaces nor
  // removes one that the user keeps in the working directory.
  write_file(work_.file("orvane"), "#!/usr/bin/env bash\nexit 7\n");
  std::string err;
  // The orvane just written makes no index file, and a missing index file fails a run, so status 0
  // means that another orvane was used.
  ASSERT_EQ(run(command("good"), err), 0) << err;
  EXPECT_EQ(read_file(work_.file("orvane")), "#!/usr/bin/env bash\nexit 7\n");
  // Checked apart from the text, because reading a file follows a link and would not show that one
  // had been put in its place.
  EXPECT_FALSE(std::filesystem::is_symlink(work_.file("orvane")));
}

TEST_F(Pipeline, WithoutAParameterFileTheShippedOneIsUsed) {
  // An installed layout: PREFIX/bin holds the programs and
  // PREFIX/share/famcnv the shipped parameters.
  TempDir prefix;
  std::filesystem::create_directories(prefix.file("bin"));
  std::filesystem::create_directories(prefix.file("share/famcnv"));
  for (const char* name : {"velmora", "orvane", "trelvo"}) {
    // copy_file takes the permissions along, so the copies can be run without setting the execute
    // bit again.
    std::filesystem::copy_file(bins_.file(name), prefix.file(std::string("bin/") + name));
  }
  // The simulation left a parameter file under the default name; while it is there, the shipped
  // one is not needed.
  std::filesystem::remove(work_.file("parameters.txt"));
  // command() always names bin_, so the line is built here with the bin folder of the installed
  // layout. It is run twice unchanged, before and after the shipped file exists.
  const std::string run_it = "MODE=good bash " + kScript + " --bin " + prefix.file("bin") +
                             " --workdir " + work_.str() + " >" + work_.file("stdout.txt");
  std::string err;
  EXPECT_NE(run(run_it, err), 0);
  EXPECT_NE(err.find("no parameter file: give --parafile FILE"), std::string::npos) << err;

  const std::string shipped = prefix.file("share/famcnv/illumina_parameters.txt");
  write_file(shipped, "-3.527 -0.664 0 0.396 0.678\n");
  ASSERT_EQ(run(run_it, err), 0) << err;
  // The shipped file lies outside the working folder and is therefore given to trelvo by its full
  // path.
  EXPECT_EQ(read_file(work_.file("trelvo_args.txt")),
            "-share share.txt -filelist filelist.txt -parafile " +
                std::filesystem::canonical(shipped).string() + " -outfile cnv_calls.txt -relabel\n");
}

TEST_F(Pipeline, ProgramFailureAndMissingOutput) {
  // SetUp already made this file executable, and the test counts on rewriting it to keep that
  // permission.
  write_file(bins_.file("velmora"), "#!/usr/bin/env bash\necho broken >&2\nexit 3\n");
  std::string err;
  EXPECT_NE(run(command("good"), err), 0);
  EXPECT_NE(err.find("velmora failed on chromosome 1 with exit status 3"), std::string::npos) << err;
  EXPECT_NE(err.find("broken"), std::string::npos) << "the log's tail is shown\n" << err;

  // Status 0 alone is not taken as success: the share list must have been written too.
  write_file(bins_.file("velmora"), "#!/usr/bin/env bash\nexit 0\n");
  EXPECT_NE(run(command("good"), err), 0);
  EXPECT_NE(err.find("velmora wrote no share list for chromosome 1"), std::string::npos) << err;
}

TEST_F(Pipeline, WhatTheCohortWorkflowAsksOfIt) {
  // --jobs runs velmora side by side with the same share lists, --logs moves
  // the logs, words after -- reach trelvo as given, and --failure-file says
  // nothing when the run succeeds.
  std::string err;
  ASSERT_EQ(run(command("good"), err), 0) << err;
  const std::string share = read_file(work_.file("share.txt"));
  const std::string failure = work_.file("failure.tsv");
  // The -- comes last because what follows it belongs to trelvo.
  ASSERT_EQ(run(command("good", "--jobs 2 --logs " + work_.file("mylogs") + " --failure-file " + failure +
                                    " -- -pfb 'a map.pfb' -lam 5"),
                err),
            0)
      << err;
  EXPECT_EQ(read_file(work_.file("share.txt")), share);
  EXPECT_TRUE(std::filesystem::exists(work_.file("mylogs/velmora_chr2.log")));
  EXPECT_TRUE(std::filesystem::exists(work_.file("mylogs/trelvo.log")));
  // One word per line shows that 'a map.pfb' arrived as a single word, which the blank-joined
  // trelvo_args.txt could not tell. After -- it is also left as a plain name, not made into a full
  // path.
  EXPECT_EQ(read_file(work_.file("trelvo_words.txt")),
            "-share\nshare.txt\n-filelist\nfilelist.txt\n-parafile\nparameters.txt\n-outfile\ncnv_calls.txt\n"
            "-pfb\na map.pfb\n-lam\n5\n-relabel\n");
  EXPECT_FALSE(std::filesystem::exists(failure));

  // A failure names its step and log, also when velmora runs side by side.
  const std::string dir = std::filesystem::canonical(work_.str()).string();
  // The line has three fields split by tabs: step, log file and message.
  struct Case {
    std::string mode, extra, line;
  };
  // The log field is empty, leaving two tabs in a row, when the fault is found in the inputs or
  // options and no program's log applies. In the short case the lists of both chromosomes lack a
  // member, and the one reported is chromosome 1's.
  const Case cases[] = {
      {"fail", "", "trelvo\t" + dir + "/logs/trelvo.log\ttrelvo failed with exit status 1\n"},
      {"short", "--jobs 2",
       "velmora_chr1\t" + dir + "/logs/velmora_chr1.log\tshare_chr1.txt line 1: 9 fields, expected 11 "
       "(chromosome, two SNPs, a label pair for each of 4 members); some member's haplotypes were not inferred\n"},
      {"good", "--chromosomes 7", "inputs\t\tinput chr7.map is missing or empty in " + dir + "\n"},
      {"good", "--jobs 0", "pipeline\t\t--jobs needs a whole number of at least 1, got '0'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + " " + c.extra);
    EXPECT_NE(run(command(c.mode, "--failure-file " + failure + " " + c.extra), err), 0);
    // The whole file is compared, so each failing run must replace the line of the one before, not
    // add to it.
    EXPECT_EQ(read_file(failure), c.line) << err;
  }

  // A member without an intensity file stops the run, unless --allow-absent
  // leaves it to trelvo.
  const std::string list = read_file(work_.file("filelist.txt"));
  // The first word of the first line, a path relative to the working folder.
  const std::string first = list.substr(0, list.find(' '));
  std::filesystem::rename(work_.file(first), work_.file(first + ".away"));
  EXPECT_NE(run(command("good"), err), 0);
  EXPECT_NE(err.find("intensity file " + first + " of"), std::string::npos) << err;
  // The same gap that stopped the run above is now just reported, in other words, and the run goes
  // through.
  ASSERT_EQ(run(command("good", "--allow-absent"), err), 0) << err;
  EXPECT_NE(err.find("no intensity file " + first + " for"), std::string::npos) << err;
}

}  // namespace
