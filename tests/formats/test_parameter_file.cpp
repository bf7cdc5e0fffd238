// The parameter file: the three rows the model uses and the checks that
// refuse parameters under which the model cannot tell copy numbers apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParameterFile.h"
#include "test_util.h"

namespace {

// Checks read_parameter_file on a table of texts, on the parameter file in the source tree and on
// a path that does not exist. The rows are, in order, the means, the standard deviations and the
// BAF spreads, and the index within a row of means is the copy number. Refused files are judged by
// the facts their message tells, not by its exact wording. A file that cannot be opened has a
// status apart from one whose content is invalid.
struct Case {
  const char* label;
  std::string text;
  ParameterFileStatus status;
  std::vector<std::string> error;  // what the message tells after the file's name; none when read
};

TEST(ParameterFileReader, ChecksTheRows) {
  const std::string sds = "0.5 0.25 0.2 0.2 0.25\n";
  const std::string bafs = "0.03 0.05 0.05 0.05 0.05\n";
  // Means must rise strictly, so equal neighbours are refused like falling ones. Copy numbers
  // start at 0: in the falling row the fourth and fifth values, 0.55 and 0.3, are named as copy
  // numbers 3 and 4. Spreads must be positive, but a fifth BAF spread of 0 is accepted.
  const std::vector<Case> cases = {
      {"good", "-3.5 -0.6 0 0.3 0.55\n" + sds + bafs, ParameterFileStatus::Read, {}},
      {"good, CRLF, fifth BAF spread 0", "-3.5 -0.6 0 0.3 0.55\r\n" + sds + "0.03 0.05 0.05 0.05 0\r\n",
       ParameterFileStatus::Read, {}},
      {"means that fall", "-3.5 -0.6 0 0.55 0.3\n" + sds + bafs, ParameterFileStatus::Invalid,
       {"row 1", "copy number 4", "0.3", "copy number 3", "0.55", "rise"}},
      {"equal means", "-3.5 0 0 0.3 0.55\n" + sds + bafs, ParameterFileStatus::Invalid,
       {"row 1", "copy number 2", "copy number 1", "rise"}},
      {"a zero spread", "-3.5 -0.6 0 0.3 0.55\n0.5 0.25 0 0.2 0.25\n" + bafs, ParameterFileStatus::Invalid,
       {"row 2", "value 3", "standard deviation", "0", "positive"}},
      {"a negative BAF spread", "-3.5 -0.6 0 0.3 0.55\n" + sds + "0.03 -0.05 0.05 0.05 0.05\n",
       ParameterFileStatus::Invalid, {"row 3", "value 2", "BAF spread", "-0.05", "positive"}},
      {"a word", "-3.5 -0.6 0 0.3 0.55\n" + sds + "0.03 x 0.05 0.05 0.05\n", ParameterFileStatus::Invalid,
       {"line 3", "\"x\"", "not a number"}},
      {"two rows", "-3.5 -0.6 0 0.3 0.55\n" + sds, ParameterFileStatus::Invalid,
       {"2 complete row", "three are needed"}},
      {"rows of four", "-3.5 -0.6 0 0.3\n0.5 0.25 0.2 0.2\n0.03 0.05 0.05 0.05\n", ParameterFileStatus::Invalid,
       {"rows of 4 values", "5 values", "at least 4"}},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    const std::string path = dir.file("para.txt");
    testutil::write_file(path, c.text);
    ModelParameters p;
    std::string error;
    EXPECT_EQ(read_parameter_file(path, p, error), c.status) << c.label;
    // An empty list of facts asks for an empty message, which a search for facts could not check.
    if (c.error.empty()) {
      EXPECT_EQ(error, "") << c.label;
    } else {
      // The path is put first among the facts, so every refusal is also expected to name its file.
      std::vector<std::string> facts = {path};
      facts.insert(facts.end(), c.error.begin(), c.error.end());
      EXPECT_TRUE(testutil::tells(error, facts)) << c.label;
    }
    if (c.status == ParameterFileStatus::Read) {
      // Both good texts share these values, which lets one set of checks serve them. The size is
      // asserted before the elements are used.
      ASSERT_EQ(p.lrr_means.size(), 5) << c.label;
      EXPECT_DOUBLE_EQ(p.lrr_means[1], -0.6);
      EXPECT_DOUBLE_EQ(p.lrr_sds[4], 0.25);
      EXPECT_DOUBLE_EQ(p.baf_sds[0], 0.03);
    }
  }
}

TEST(ParameterFileReader, TheShippedFileHoldsThePublishedValues) {
  ModelParameters p;
  std::string error;
  ASSERT_EQ(read_parameter_file(std::string(TEST_SOURCE_DIR) + "/share/illumina_parameters.txt", p, error),
            ParameterFileStatus::Read)
      << error;
  const double means[5] = {-3.527, -0.664, 0, 0.396, 0.678};
  const double sds[5] = {1.329, 0.284, 0.160, 0.209, 0.192};
  const double bafs[4] = {0.016, 0.035, 0.045, 0.042};
  // Here c is the copy number, 0 to 4, and picks the mean and the standard deviation of the same
  // state.
  for (int c = 0; c < 5; ++c) {
    EXPECT_DOUBLE_EQ(p.lrr_means[c], means[c]);
    EXPECT_DOUBLE_EQ(p.lrr_sds[c], sds[c]);
  }
  // Four BAF spreads are compared, not five; the fifth is left unchecked.
  for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(p.baf_sds[k], bafs[k]);
  // The build puts a copy where scripts beside the programs look for it.
  EXPECT_TRUE(testutil::file_exists(std::string(TEST_BIN_DIR) + "/../share/famcnv/illumina_parameters.txt"));
}

TEST(ParameterFileReader, AMissingFileIsUnreadable) {
  ModelParameters p;
  std::string error;
  EXPECT_EQ(read_parameter_file("/nonexistent/para.txt", p, error), ParameterFileStatus::Unreadable);
}

}  // namespace
