// famplot on the simulated family: a PNG per CNV (as famexport joins them)
// and overview.png, each a complete PNG; bad input ends with status 1; a
// failure (a missing matrix, a failed move) leaves the earlier pictures as
// they were; '$' in sample IDs is drawn as text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ExportFixture.h"
#include "fault_injection.h"

namespace {

const std::string kFamplot = std::string(TEST_BIN_DIR) + "/famplot";

class Famplot : public exporttest::SimulatedFamily {
 protected:
  void SetUp() override { ASSERT_TRUE(setup_error_.empty()) << setup_error_; }
  static testutil::RunResult plot(std::vector<std::string> more) {
    std::vector<std::string> args = {"--workdir", dir(), "--calls", "cnv_calls.txt", "--filelist",
                                     "filelist.txt", "--pfb", "configfile/Illumina.550k.pfb"};
    args.insert(args.end(), more.begin(), more.end());
    return testutil::run(kFamplot, args, dir());
  }
  // Calls lines of the simulated family, 1-based, as a calls file of their own.
  static void write_calls(const std::string& path, const std::vector<size_t>& lines) {
    const std::vector<std::string> all =
        exporttest::lines_of(testutil::read_file(file("cnv_calls.txt")));
    std::string text;
    for (size_t k : lines) text += all.at(k - 1) + "\n";
    testutil::write_file(path, text);
  }

  // The family's raw matrices under the name trelvo gives them for the file
  // list named list, for the chromosomes given.
  static void link_matrices(const std::string& list, const std::vector<int>& chromosomes) {
    for (int c : chromosomes)
      for (const char* kind : {"LRR", "BAF"}) {
        const std::string name = std::string("Family_") + kind + ".Raw.";
        const std::string to = file(name + list + ".Chr." + std::to_string(c) + ".txt");
        std::filesystem::remove(to);
        std::filesystem::create_symlink(name + "filelist.txt.Chr." + std::to_string(c) + ".txt", to);
      }
  }
};

// The PNG signature, an IHDR chunk first and an IEND chunk last.
void expect_png(const std::string& path) {
  const std::string data = testutil::read_file(path);
  ASSERT_GT(data.size(), 5000u) << path;
  EXPECT_EQ(data.substr(0, 8), "\x89PNG\r\n\x1a\n") << path;
  EXPECT_EQ(data.substr(12, 4), "IHDR") << path;
  EXPECT_EQ(data.substr(data.size() - 8, 4), "IEND") << path;
}

std::vector<std::string> pngs(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".png") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(Famplot, APicturePerCnvAndTheOverview) {
  ASSERT_EQ(export_calls({"--vcf", "plots.vcf"}).status, 0);
  const size_t cnvs = exporttest::lines_of(bcftools({"view", "-H", "plots.vcf"})).size();
  // A picture left by an earlier run of other calls would pass for this
  // run's: famplot removes it. Other files stay.
  std::filesystem::create_directories(file("plots"));
  testutil::write_file(file("plots/call999_chr9_1-2.png"), "old");
  testutil::write_file(file("plots/notes.txt"), "mine");
  const testutil::RunResult r = plot({"--out", file("plots")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> names = pngs(file("plots"));
  ASSERT_EQ(names.size(), cnvs + 1);
  EXPECT_EQ(names.back(), "overview.png");
  EXPECT_EQ(names.front().rfind("call001_chr1_", 0), 0u) << names.front();
  for (const std::string& n : names) expect_png(file("plots/" + n));
  EXPECT_TRUE(testutil::file_exists(file("plots/notes.txt")));
  // The joined CNV of two calls lines is one picture.
  EXPECT_EQ(names.size(), calls_.lines.size());
}

TEST_F(Famplot, DeNovoOnlyDrawsTheDeNovoCallsUnderTheirNames) {
  // With --denovo-only a picture is drawn for each VCF record with a de novo
  // child, under the name it has among all calls (callNNN, NNN the record's
  // number in the VCF), so a report can name it from the VCF alone.
  ASSERT_EQ(export_calls({"--vcf", "denovo.vcf"}).status, 0);
  const std::vector<std::string> records =
      exporttest::lines_of(bcftools({"query", "-f", "%CHROM %POS %END %INFO/ORIGIN\n", "denovo.vcf"}));
  std::vector<std::string> expected;
  for (size_t k = 0; k < records.size(); ++k) {
    std::istringstream in(records[k]);
    std::vector<std::string> w{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
    ASSERT_EQ(w.size(), 4u) << records[k];
    if (w[3].find("denovo") == std::string::npos) continue;
    char name[96];
    std::snprintf(name, sizeof name, "call%03zu_chr%s_%s-%s.png", k + 1, w[0].c_str(), w[1].c_str(),
                  w[2].c_str());
    expected.push_back(name);
  }
  ASSERT_FALSE(expected.empty()) << "the simulated family has de novo calls";
  ASSERT_LT(expected.size(), records.size()) << "and inherited ones";
  expected.push_back("overview.png");
  const testutil::RunResult r = plot({"--out", file("denovo_plots"), "--denovo-only"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pngs(file("denovo_plots")), expected);
}

TEST_F(Famplot, MarkerMapWithATitleLineAndChrNamesNumbersTheSameMarkers) {
  // The map again, with a title line and chromosomes written chr1..chr3:
  // the markers and their indices are the same, so the raw matrices fit.
  std::string map = "Name\tChr\tPosition\tPFB\n";
  for (const std::string& line :
       exporttest::lines_of(testutil::read_file(file("configfile/Illumina.550k.pfb"))))
    map += line.empty() ? "" : line.substr(0, line.find('\t')) + "\tchr" + line.substr(line.find('\t') + 1) + "\n";
  testutil::write_file(file("titled.pfb"), map);
  const testutil::RunResult r = plot({"--out", file("titled"), "--pfb", "titled.pfb"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pngs(file("titled")).size(), calls_.lines.size());
  // A map of other markers does not fit the raw matrices.
  testutil::write_file(file("short.pfb"), "rs1\t1\t100\t0.5\nrs2\t2\t100\t0.5\nrs3\t3\t100\t0.5\n");
  const testutil::RunResult bad = plot({"--out", file("short"), "--pfb", "short.pfb"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("but the marker map has 1 markers on its chromosome"), std::string::npos)
      << bad.err;
}

TEST_F(Famplot, BadInputEndsWithStatusOne) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--out", file("p1"), "--filelist", "nothing.txt"}, "file list"},
      {{"--out", file("p2"), "--calls", "filelist.txt"}, "filelist.txt line 1: 2 fields"},
      {{"--out", file("p3"), "--pfb", "nothing.pfb"}, "marker map"},
  };
  for (const Case& c : cases) {
    const testutil::RunResult r = plot(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  testutil::RunResult r = testutil::run(kFamplot, {"--workdir", file("none"), "--calls", "c",
                                                   "--filelist", "f", "--pfb", "p", "--out", "o"},
                                        dir());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("working directory"), std::string::npos) << r.err;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> folder_files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    files[e.path().filename().string()] =
        e.is_regular_file() ? testutil::read_file(e.path().string()) : "(folder)";
  return files;
}

TEST_F(Famplot, AFailureLeavesTheEarlierPicturesAsTheyWere) {
  // The earlier run drew lines 1 and 7 (chromosomes 1 and 2).
  write_calls(file("earlier_calls.txt"), {1, 7});
  const std::vector<std::string> out = {"--out", file("kept"), "--keep-pieces"};
  std::vector<std::string> earlier_args = {"--calls", "earlier_calls.txt"};
  earlier_args.insert(earlier_args.end(), out.begin(), out.end());
  ASSERT_EQ(plot(earlier_args).status, 0);
  testutil::write_file(file("kept/notes.txt"), "mine");
  const auto earlier = folder_files(file("kept"));
  ASSERT_EQ(earlier.size(), 4u);

  // Calls of chromosomes 1 and 2 with the raw matrices of chromosome 2
  // missing: the picture of chromosome 1 is drawn, then the run stops.
  write_calls(file("new_calls.txt"), {2, 8});
  testutil::write_file(file("list2.txt"), testutil::read_file(file("filelist.txt")));
  link_matrices("list2.txt", {1});
  std::vector<std::string> missing = {"--calls", "new_calls.txt", "--filelist", "list2.txt"};
  missing.insert(missing.end(), out.begin(), out.end());
  const testutil::RunResult r = plot(missing);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("raw family matrix"), std::string::npos) << r.err;
  EXPECT_EQ(folder_files(file("kept")), earlier);

  // Every move made to fail in turn: the earlier pictures stand each time,
  // until the first run with no move left to fail, which gives the new set.
  const std::string why = testutil::fault_injection_unavailable();
  if (!why.empty()) GTEST_SKIP() << "no injected failures: " << why;
  std::vector<std::string> args = {"--workdir", dir(), "--calls", "new_calls.txt", "--filelist",
                                   "filelist.txt", "--pfb", "configfile/Illumina.550k.pfb"};
  args.insert(args.end(), out.begin(), out.end());
  int n = 1;
  for (; n <= 12; ++n) {
    const testutil::RunResult f =
        testutil::run_with_failed_call(kFamplot, args, dir(), "rename", n);
    if (f.status == 0) break;
    EXPECT_EQ(f.status, 1) << f.err;
    EXPECT_NE(f.err.find("Input/output error (the earlier pictures are left as they were)"),
              std::string::npos)
        << f.err;
    EXPECT_EQ(folder_files(file("kept")), earlier) << "move " << n;
  }
  // Six moves: the two old call pictures aside, the two new ones in, the
  // old overview aside and the new one in.
  EXPECT_EQ(n, 7);
  const auto now = folder_files(file("kept"));
  EXPECT_EQ(now.size(), 4u);
  EXPECT_EQ(now.count("notes.txt"), 1u);
  EXPECT_EQ(now.count("overview.png"), 1u);
  for (const auto& e : earlier) {
    if (e.first.rfind("call", 0) == 0) {
      EXPECT_EQ(now.count(e.first), 0u) << e.first;
    }
  }
}

TEST_F(Famplot, DollarSignsInSampleIdsAreDrawnAsText) {
  // Once "F$\frac{a$x" ended famplot with a traceback from matplotlib's math
  // parser, and "S$1_2$" was drawn as S with a subscript.
  std::string list;
  const std::vector<std::string> lines =
      exporttest::lines_of(testutil::read_file(file("filelist.txt")));
  const char* const ids[] = {"F$\\frac{a$x", "S$1_2$", "$", "C$$2", "C3"};
  for (size_t k = 0; k < lines.size() && k < 5; ++k)
    list += lines[k].substr(0, lines[k].find(' ')) + " " + ids[k] + "\n";
  testutil::write_file(file("dollar.txt"), list);
  link_matrices("dollar.txt", {1, 2, 3});
  write_calls(file("dollar_calls.txt"), {2});
  const testutil::RunResult r =
      plot({"--calls", "dollar_calls.txt", "--filelist", "dollar.txt", "--out", file("dollar")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pngs(file("dollar")).size(), 2u);
  for (const std::string& n : pngs(file("dollar"))) expect_png(file("dollar/" + n));
}

TEST_F(Famplot, StagingFoldersOfKilledRunsAreRemovedNothingElse) {
  const std::string out = file("staging");
  const struct {
    const char* name;
    bool removed;
  } folders[] = {
      {".famplot-partial-a1b2_3c4", true},    // a killed run's
      {".famplot-partial-held0001", false},   // a run that is still drawing
      {".famplot-partial-a1b2c3", false},     // not of the pattern
      {".famplot-partial-A1B2C3D4", false},
      {".famplot-partial-a1b2c3d4e", false},
      {"x.famplot-partial-a1b2c3d4", false},
  };
  std::filesystem::create_directories(out);
  for (const auto& f : folders) {
    std::filesystem::create_directories(out + "/" + f.name);
    testutil::write_file(out + "/" + f.name + "/call001_chr1_1-2.png", "kept");
  }
  const int held = ::open((out + "/.famplot-partial-held0001").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  write_calls(file("one_call.txt"), {2});
  const testutil::RunResult r = plot({"--calls", "one_call.txt", "--out", out});
  ::close(held);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const auto& f : folders) {
    EXPECT_EQ(testutil::file_exists(out + "/" + f.name), !f.removed) << f.name;
    const bool told = r.err.find(std::string("/") + f.name + ", left by an earlier run") !=
                      std::string::npos;
    EXPECT_EQ(told, f.removed) << f.name << "\n" << r.err;
  }
  EXPECT_EQ(pngs(out).size(), 2u);
}

}  // namespace
