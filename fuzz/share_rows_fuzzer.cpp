// formats' share list reader and the share row checks both orvane and trelvo
// make.
//
// Checks: the reader is true exactly when it named no faulty line; kept lines
// have a chromosome 1..22, rising line numbers and the same even number of
// labels; overlapping_share_rows names exactly the pairs of rows of one
// chromosome whose stretches overlap (compared with a plain pairwise test);
// share_label_problem accepts exactly the founders 1 2 3 4 followed by one
// paternal (1, 2) and one maternal (3, 4) label per child.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "ShareList.h"
#include "ShareRows.h"
#include "TextFile.h"

namespace {

bool family_labels(const std::vector<int>& l) {
  if (l.size() < 4 || l.size() % 2 != 0) return false;
  if (l[0] != 1 || l[1] != 2 || l[2] != 3 || l[3] != 4) return false;
  for (std::size_t k = 4; k < l.size(); k += 2) {
    const bool a_pat = l[k] == 1 || l[k] == 2, a_mat = l[k] == 3 || l[k] == 4;
    const bool b_pat = l[k + 1] == 1 || l[k + 1] == 2, b_mat = l[k + 1] == 3 || l[k + 1] == 4;
    if (!((a_pat && b_mat) || (a_mat && b_pat))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TextFile file;
  file.assign(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<ShareListLine> lines;
  long problems = 0;
  const bool ok = read_share_list(file, lines, [&](long, const std::string& what) {
    FUZZ_CHECK(!what.empty());
    ++problems;
  });
  FUZZ_CHECK(ok == (problems == 0));
  long last_line = 0;
  std::vector<ShareSpan> spans;
  for (const ShareListLine& l : lines) {
    FUZZ_CHECK(l.chromosome >= 1 && l.chromosome <= 22);
    FUZZ_CHECK(l.line > last_line);
    last_line = l.line;
    FUZZ_CHECK(l.labels.size() == lines[0].labels.size() && l.labels.size() % 2 == 0);
    std::vector<int> labels;
    for (std::string_view w : l.labels) {
      int v = 0;
      if (!parse_int(w, v)) break;
      labels.push_back(v);
    }
    // A stretch made of the labels' first two numbers, for the overlap check.
    if (labels.size() >= 2)
      spans.push_back({l.chromosome, std::min(labels[0], labels[1]), std::max(labels[0], labels[1]), l.line});
    if (labels.size() == l.labels.size())
      FUZZ_CHECK(share_label_problem(labels.data(), static_cast<int>(labels.size())).empty() ==
                 family_labels(labels));
  }
  std::size_t pairs = 0;
  for (std::size_t i = 0; i < spans.size(); ++i)
    for (std::size_t j = i + 1; j < spans.size(); ++j)
      if (spans[i].chromosome == spans[j].chromosome && spans[i].first <= spans[j].last &&
          spans[j].first <= spans[i].last)
        ++pairs;
  FUZZ_CHECK(overlapping_share_rows(spans).size() == pairs);
  return 0;
}
