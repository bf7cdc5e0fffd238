// formats' share list reader and the share row checks both orvane and trelvo
// make.
//
// Checks: the reader is true exactly when it named no faulty line; kept lines
// have a chromosome 1..22, rising line numbers and the same even number of
// labels; overlapping_share_rows says something exactly when two rows of one
// chromosome overlap (compared with a plain pairwise test), and every pair it
// names does overlap;
// share_label_problem accepts exactly the founders 1 2 3 4 followed by one
// paternal (1, 2) and one maternal (3, 4) label per child.
#include <algorithm>
#include <cstdint>
#include <cstdio>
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
  auto overlap = [](const ShareSpan& a, const ShareSpan& b) {
    return a.chromosome == b.chromosome && a.first <= b.last && b.first <= a.last;
  };
  for (std::size_t i = 0; i < spans.size(); ++i)
    for (std::size_t j = i + 1; j < spans.size(); ++j) pairs += overlap(spans[i], spans[j]);
  const std::vector<std::string> messages = overlapping_share_rows(spans);
  FUZZ_CHECK(messages.empty() == (pairs == 0));
  for (const std::string& m : messages) {
    long one = 0, two = 0;
    if (std::sscanf(m.c_str(), "lines %ld and %ld", &one, &two) != 2) continue;  // the count
    const ShareSpan* a = nullptr;
    const ShareSpan* b = nullptr;
    for (const ShareSpan& s : spans) {
      if (s.line == one) a = &s;
      if (s.line == two) b = &s;
    }
    FUZZ_CHECK(a && b && one < two && overlap(*a, *b));
  }
  return 0;
}
