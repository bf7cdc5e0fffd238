// Helpers for the tests of the simulation and scoring tools: whitespace
// splitting, simulated families and shell commands, besides the temporary
// folders and whole files of the shared test support.
#ifndef TESTS_TOOLS_TOOLTESTUTIL_H
#define TESTS_TOOLS_TOOLTESTUTIL_H

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SimSettings.h"
#include "test_util.h"

namespace tooltest {

// Scratch folders and whole files are the shared test support's; str() is
// the folder's path.
class TempDir : public testutil::TempDir {
 public:
  std::string str() const { return path(); }
};
using testutil::read_file;
using testutil::write_file;

inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream ss(line);
  std::string w;
  while (ss >> w) out.push_back(w);
  return out;
}

// Lines of a file without comment ('#') lines.
inline std::vector<std::string> data_lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') out.push_back(line);
  return out;
}

// Tab-separated fields of a line (empty fields kept).
inline std::vector<std::string> tab_fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

// famsim settings for a test family: `children` children, chromosomes
// 1..chromosomes of `markers` markers each, written to out_dir (when one is
// given); everything else keeps famsim's defaults.
inline famsim::SimSettings family_settings(uint64_t seed, int children, int chromosomes,
                                           int markers, const std::string& out_dir = "") {
  famsim::SimSettings s;
  s.seed = seed;
  s.children = children;
  s.chromosomes = chromosomes;
  s.markers = markers;
  if (!out_dir.empty()) s.out_dir = out_dir;
  return s;
}

// How many CNVs famsim places: per chromosome on the founders' haplotypes,
// and de novo per child over the genome.
inline void set_cnv_counts(famsim::SimSettings& s, int inherited_per_chr, int denovo_per_child) {
  s.inherited_per_chr = inherited_per_chr;
  s.denovo_per_child = denovo_per_child;
}

// The pipeline script in the source tree.
inline std::string pipeline_script() {
  return std::string(TEST_SOURCE_DIR) + "/tools/pipeline/famcnv_pipeline.sh";
}

// A command line of the test's own (redirections, cd, variables) run by
// /bin/sh, started as every test starts programs; its exit status, or -1.
inline int shell_status(const std::string& command) {
  return testutil::run("/bin/sh", {"-c", command}, ".").status;
}

}  // namespace tooltest

#endif
