#include "ShareList.h"

#include "MarkerMap.h"

namespace {

std::string quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

}  // namespace

bool read_share_list(TextFile& file, std::vector<ShareListLine>& lines, const ShareListProblem& problem) {
  bool ok = true;
  auto fault = [&](long line, const std::string& what) {
    ok = false;
    problem(line, what);
  };
  std::string_view text;
  std::vector<std::string_view> words;
  long labels_line = 0;
  size_t label_count = 0;
  while (file.next_line(text)) {
    split_words(text, words);
    if (words.empty()) continue;
    const long line = file.line();
    if (words.size() < 5) {
      fault(line, "a line needs the chromosome, the first and the last SNP and at least one "
               "label pair; this one has " + std::to_string(words.size()) + " fields");
      continue;
    }
    ShareListLine share;
    share.line = line;
    share.chromosome = chromosome_number(words[0]);
    share.first_snp = words[1];
    share.last_snp = words[2];
    share.labels.assign(words.begin() + 3, words.end());
    if (share.chromosome == 0) {
      fault(line, "chromosome " + quoted(words[0]) + " is not one of the chromosomes 1 to 22");
      continue;
    }
    if (labels_line == 0) {
      labels_line = line;
      label_count = share.labels.size();
      if (label_count % 2 != 0)
        fault(line, std::to_string(label_count) + " labels do not make pairs (one pair per member)");
    } else if (share.labels.size() != label_count) {
      fault(line, std::to_string(share.labels.size()) + " labels, but line " +
                    std::to_string(labels_line) + " has " + std::to_string(label_count) +
                    "; every line needs one label pair per member");
      continue;
    }
    bool labels_ok = true;
    for (std::string_view label : share.labels) {
      int value;
      if (!parse_int(label, value)) {
        fault(line, "label " + quoted(label) + " is not an integer");
        labels_ok = false;
        break;
      }
    }
    if (labels_ok) lines.push_back(std::move(share));
  }
  return ok;
}

