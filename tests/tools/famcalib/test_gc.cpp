// famcalib --gcmodel as a user runs it: a small simulated "user" family with
// GC waves and its model. The simulated families must carry waves (their LRR
// follows the GC content of the model famsim wrote for them), and every
// trelvo run on them must have adjusted for it (its members file then has
// the wf_adjusted column, below the waviness as read). A model famcalib
// cannot use stops it, naming the file, before anything is simulated.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ToolTestUtil.h"

namespace {

namespace fs = std::filesystem;
using tooltest::read_file;
using tooltest::tab_fields;
using tooltest::TempDir;
using tooltest::words;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The user's family: 3 chromosomes of 4000 markers, strong waves.
std::string simulate_user(const TempDir& dir) {
  const std::string user = dir.file("user");
  EXPECT_EQ(tooltest::shell_status(std::string(FAMSIM_BIN) +
                                   " --seed 3 --chromosomes 3 --markers 4000 --gc-waves 0.4 "
                                   "--out " + user + " 2>/dev/null"),
            0);
  return user;
}

int run_famcalib(const TempDir& dir, const std::string& user, const std::string& options) {
  return tooltest::shell_status(
      "cd " + user + " && " + FAMCALIB_BIN + " --workdir " + dir.file("calib") +
      " --filelist filelist.txt --pfb configfile/Illumina.550k.pfb --parafile parameters.txt " +
      options + " >" + dir.file("out.txt") + " 2>" + dir.file("err.txt"));
}

// Pearson correlation of a sample file's LRR (Name, BAF, LRR columns) with
// the GC content of a model (Name Chr Position GC), over the shared names.
double lrr_gc_correlation(const std::string& sample, const std::string& model) {
  std::map<std::string, double> gc;
  const std::vector<std::string> model_lines = lines_of(read_file(model));
  for (size_t i = 1; i < model_lines.size(); ++i) {
    const std::vector<std::string> w = words(model_lines[i]);
    if (w.size() == 4) gc[w[0]] = std::stod(w[3]);
  }
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  const std::vector<std::string> sample_lines = lines_of(read_file(sample));
  for (size_t i = 1; i < sample_lines.size(); ++i) {
    const std::vector<std::string> w = words(sample_lines[i]);
    const auto it = w.size() == 3 ? gc.find(w[0]) : gc.end();
    if (it == gc.end() || w[2] == "NaN") continue;
    const double x = it->second, y = std::stod(w[2]);
    n += 1, sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
  }
  EXPECT_GT(n, 1000) << sample << " and " << model << " share too few markers";
  const double vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
  return vx > 0 && vy > 0 ? (sxy - sx * sy / n) / std::sqrt(vx * vy) : 0;
}

// A members file of a trelvo run with a GC model: the wf_adjusted column
// last, and for every member used the waviness after the adjustment below
// the waviness as read.
void expect_adjusted(const std::string& members_file) {
  const std::vector<std::string> lines = lines_of(read_file(members_file));
  ASSERT_GE(lines.size(), 5u) << members_file;
  const std::vector<std::string> title = tab_fields(lines[0]);
  ASSERT_EQ(title.back(), "wf_adjusted") << members_file << ": " << lines[0];
  size_t wf = 0;
  while (wf < title.size() && title[wf] != "wf") ++wf;
  ASSERT_LT(wf, title.size()) << lines[0];
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = tab_fields(lines[i]);
    ASSERT_EQ(f.size(), title.size()) << members_file << ": " << lines[i];
    if (f[1] != "used") continue;
    EXPECT_LT(std::stod(f.back()), std::stod(f[wf])) << members_file << ": " << lines[i];
  }
}

TEST(FamcalibGc, SimulatedFamiliesCarryWavesAndEveryTrelvoRunAdjusts) {
  TempDir dir;
  const std::string user = simulate_user(dir);
  ASSERT_EQ(run_famcalib(dir, user,
                         "--gcmodel configfile/gc_model.txt --families 2 --lam 6,8 --inherited 2"),
            0)
      << read_file(dir.file("err.txt"));
  const std::string err = read_file(dir.file("err.txt"));
  // The user's waves are there to measure, and their strength was passed on.
  EXPECT_GT(std::fabs(lrr_gc_correlation(user + "/samples/FAM1_father.txt",
                                         user + "/configfile/gc_model.txt")),
            0.3);
  for (int k = 1; k <= 2; ++k) {
    const std::string fam = dir.file("calib/fam" + std::to_string(k));
    const std::string model = fam + "/configfile/gc_model.txt";
    ASSERT_TRUE(fs::is_regular_file(model)) << model;
    for (const std::string& line : lines_of(read_file(fam + "/filelist.txt"))) {
      const std::vector<std::string> w = words(line);
      if (w.size() < 2) continue;
      EXPECT_GT(std::fabs(lrr_gc_correlation(fam + "/" + w[0], model)), 0.3) << fam << " " << w[0];
    }
    expect_adjusted(fam + "/cnv_calls_sharing.txt.members.tsv");
    for (const char* lam : {"6", "8"})
      expect_adjusted(fam + "/cnv_calls_lam" + std::string(lam) + ".txt.members.tsv");
  }
  // The simulated waves came close to the user's: famcalib's own figures.
  const std::string said = "simulated WF ";
  const size_t at = err.find(said);
  ASSERT_NE(at, std::string::npos) << err;
  const std::vector<std::string> w = words(err.substr(at + said.size(), 200));
  ASSERT_GE(w.size(), 8u) << err;
  const double simulated = std::stod(w[0]), yours = std::stod(w[7]);
  EXPECT_NEAR(simulated / yours, 1, 0.25) << err;
}

// Without --gcmodel the simulated families have no waves and no model, and
// trelvo's members files no wf_adjusted column.
TEST(FamcalibGc, WithoutAModelNothingIsAdjusted) {
  TempDir dir;
  const std::string user = simulate_user(dir);
  ASSERT_EQ(run_famcalib(dir, user, "--families 1 --lam 8 --inherited 2"), 0)
      << read_file(dir.file("err.txt"));
  const std::string fam = dir.file("calib/fam1");
  EXPECT_FALSE(fs::exists(fam + "/configfile/gc_model.txt"));
  const std::string members = read_file(fam + "/cnv_calls_lam8.txt.members.tsv");
  EXPECT_EQ(members.substr(0, members.find('\n')),
            "sample\tstatus\tsnp_lrr_spread\tsnp_lrr_dlrs\tset_aside_by\tlrr_mean\tlrr_sd\t"
            "baf_mean\tbaf_sd\tbaf_drift\twf\tgcwf\tcalls\tqc");
}

TEST(FamcalibGc, AModelItCannotUseIsAnErrorNamingTheFile) {
  TempDir dir;
  const std::string user = simulate_user(dir);
  tooltest::write_file(user + "/bad_value.txt",
                       "Name\tChr\tPosition\tGC\nrs1\t1\t100\t41.5\nrs2\t1\t200\thigh\n");
  tooltest::write_file(user + "/other_array.txt", "Name\tChr\tPosition\tGC\nxx1\t1\t100\t41.5\n");
  struct Case {
    std::string model;
    std::string message;  // besides "famcalib: error: GC model <model> cannot be used"
  };
  const Case cases[] = {
      {"bad_value.txt", "bad_value.txt line 3"},
      {"missing.txt", "missing.txt: cannot be opened"},
      {"other_array.txt", "names 0 markers of the marker map"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_famcalib(dir, user, "--gcmodel " + c.model + " --families 1 --lam 8"), 1)
        << c.model;
    const std::string err = read_file(dir.file("err.txt"));
    EXPECT_NE(err.find("famcalib: error: GC model " + c.model + " cannot be used"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(read_file(dir.file("out.txt")), "");
    EXPECT_FALSE(fs::exists(dir.file("calib/fam1"))) << c.model;
    EXPECT_FALSE(fs::exists(dir.file("calib/calibration.tsv"))) << c.model;
  }
}

}  // namespace
