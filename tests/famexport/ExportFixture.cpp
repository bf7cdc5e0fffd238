/*
 * Runs famsim and then the pipeline once for a whole test suite, in one temporary folder, and
 * holds the parsed calls and the sample IDs in static members that its tests share. Each setup
 * step reads what the one before it wrote, so the first failure leaves its message in setup_error_
 * and skips the rest. The helpers then start famexport or bcftools inside that folder, which is
 * why file names are passed relative to it.
 */
#include "ExportFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace exporttest {

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string d;
  while (std::getline(dirs, d, ':')) {
    // An empty PATH entry means the current directory: ":/bin" tries "./name" first, then
    // "/bin/name".
    const std::string candidate = (d.empty() ? "." : d) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

testutil::RunResult famexport(const std::vector<std::string>& args, const std::string& dir) {
  return testutil::run(FAMEXPORT_BIN, args, dir);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Empty fields between tabs are kept, so "a\t\tb" gives three, but an empty last field is lost:
// "a\tb\t" gives two.
std::vector<std::string> tab_fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) out.push_back(field);
  return out;
}

testutil::TempDir* SimulatedFamily::dir_ = nullptr;
CallsFile SimulatedFamily::calls_;
std::vector<std::string> SimulatedFamily::samples_;
std::string SimulatedFamily::setup_error_;

void SimulatedFamily::SetUpTestSuite() {
  dir_ = new testutil::TempDir;
  const testutil::RunResult sim = testutil::run(
      FAMSIM_BIN,
      {"--seed", "3", "--children", "3", "--chromosomes", "3", "--markers", "3000", "--inherited",
       "4", "--denovo", "2", "--max-cnv", "300", "--out", "."},
      dir());
  if (sim.status != 0) {
    setup_error_ = "famsim failed: " + sim.err;
    return;
  }
  const std::string script = std::string(TEST_BIN_DIR) + "/famcnv_pipeline.sh";
  const testutil::RunResult pipe =
      testutil::run("/bin/bash",
                    {script, "--velmora", VELMORA_BIN, "--orvane", ORVANE_BIN, "--trelvo",
                     TRELVO_BIN, "--workdir", ".", "--no-export"},
                    dir());
  if (pipe.status != 0) {
    setup_error_ = "pipeline failed: " + pipe.err;
    return;
  }
  std::string error;
  if (!read_calls_file(file("cnv_calls.txt"), calls_, error)) {
    setup_error_ = error;
    return;
  }
  // IDs keep the file list's order; a line with fewer than two words adds none.
  for (const std::string& line : lines_of(testutil::read_file(file("filelist.txt")))) {
    std::stringstream words(line);
    std::string path, id;
    if (words >> path >> id) samples_.push_back(id);
  }
}

void SimulatedFamily::TearDownTestSuite() {
  delete dir_;
  dir_ = nullptr;
}

testutil::RunResult SimulatedFamily::export_calls(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--calls", "cnv_calls.txt", "--filelist", "filelist.txt",
                                  "--pfb", "configfile/Illumina.550k.pfb"};
  all.insert(all.end(), args.begin(), args.end());
  return famexport(all, dir());
}

// A missing program or a non-zero exit marks the test failed without stopping it, so the caller
// goes on with an empty string or whatever output there was.
std::string SimulatedFamily::bcftools(const std::vector<std::string>& args) {
  const std::string program = find_on_path("bcftools");
  if (program.empty()) {
    ADD_FAILURE() << "bcftools is not installed (scripts/install-deps.sh installs it)";
    return "";
  }
  const testutil::RunResult r = testutil::run(program, args, dir());
  EXPECT_EQ(r.status, 0) << "bcftools failed: " << r.err;
  return r.out;
}

}  // namespace exporttest
