// A simulated family taken through the pipeline once per test program, and
// the tools the export tests run: famexport, famplot and bcftools.
#ifndef TESTS_FAMEXPORT_EXPORTFIXTURE_H
#define TESTS_FAMEXPORT_EXPORTFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CallsFile.h"
#include "test_util.h"

namespace exporttest {

// The first program of that name on PATH, or "" when there is none.
std::string find_on_path(const std::string& name);

// Runs famexport in dir.
testutil::RunResult famexport(const std::vector<std::string>& args, const std::string& dir);

// Lines of text, without the line breaks.
std::vector<std::string> lines_of(const std::string& text);
// Tab-separated fields of a line.
std::vector<std::string> tab_fields(const std::string& line);

// famsim (seed 3: three children, three chromosomes, one CNV that trelvo
// reports in two touching pieces) and the pipeline without exports, in a
// folder of its own.
class SimulatedFamily : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  static std::string dir() { return dir_->path(); }
  static std::string file(const std::string& name) { return dir_->file(name); }
  // famexport --calls cnv_calls.txt --filelist filelist.txt --pfb MAP + args.
  static testutil::RunResult export_calls(const std::vector<std::string>& args);
  // bcftools with args in the family's folder; fails the test when bcftools
  // is missing or fails.
  static std::string bcftools(const std::vector<std::string>& args);

  static testutil::TempDir* dir_;
  static CallsFile calls_;                  // read with the shared reader
  static std::vector<std::string> samples_;  // of the file list
  static std::string setup_error_;
};

}  // namespace exporttest

#endif
