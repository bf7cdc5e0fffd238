// The share list reader: the lines kept and the faults named by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShareList.h"

namespace {

TEST(ShareListReader, LinesAndFaults) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> kept;      // "line chromosome first last labels"
    std::vector<std::string> problems;  // "line: what"
  };
  const std::vector<Case> cases = {
      {"velmora's layout, chr names, CRLF, no final line break",
       "1\trs1 rs4 \t 1 2 3 4 1 3 \r\n\nchr2\trs6 rs8 \t 1 2 3 4 2 4",
       {"1 1 rs1 rs4 6", "3 2 rs6 rs8 6"}, {}},
      {"label counts must agree", "1 rs1 rs4 1 2 3 4 1 3\n1 rs5 rs6 1 2 3 4\n",
       {"1 1 rs1 rs4 6"}, {"2: 4 labels, but line 1 has 6; every line needs one label pair per member"}},
      {"chromosome X", "X rs1 rs4 1 2\n", {}, {"1: chromosome \"X\" is not one of the chromosomes 1 to 22"}},
      {"a label that is no integer", "1 rs1 rs4 1 a\n", {}, {"1: label \"a\" is not an integer"}},
  };
  for (const Case& c : cases) {
    // A new TextFile and new lists for each case keep one case's lines and faults out of the next.
    TextFile file;
    file.assign(c.text);
    std::vector<ShareListLine> lines;
    std::vector<std::string> problems;
    const bool ok = read_share_list(file, lines, [&](long line, const std::string& what) {
      problems.push_back(std::to_string(line) + ": " + what);
    });
    EXPECT_EQ(ok, c.problems.empty()) << c.label;
    EXPECT_EQ(problems, c.problems) << c.label;
    std::vector<std::string> kept;
    for (const ShareListLine& l : lines)
      kept.push_back(std::to_string(l.line) + " " + std::to_string(l.chromosome) + " " + std::string(l.first_snp) +
                     " " + std::string(l.last_snp) + " " + std::to_string(l.labels.size()));
    EXPECT_EQ(kept, c.kept) << c.label;
  }
}

}  // namespace
