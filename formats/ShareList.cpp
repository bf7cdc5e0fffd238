/*
 * Checks a share list line by line, keeps the lines that pass and hands each fault to the caller's
 * callback before reading on, so one pass can report many faulty lines. Kept lines hold views into
 * the file's text, so they must not outlive it.
 */
#include "ShareList.h"

#include "ChromosomeX.h"
#include "MarkerMap.h"
#include "ShownText.h"

namespace {

std::string quoted(std::string_view word) { return "\"" + shown_word(word) + "\""; }

}  // namespace

bool read_share_list(TextFile& file, std::vector<ShareListLine>& lines, const ShareListProblem& problem,
                     bool with_x) {
  bool ok = true;
  // Faults are reported through here alone, so the result cannot be true once problem has been
  // called.
  auto fault = [&](long line, const std::string& what) {
    ok = false;
    problem(line, what);
  };
  std::string_view text;
  long labels_line = 0;
  size_t label_count = 0;
  while (file.next_line(text)) {
    std::string_view words[3];
    size_t rest = 0;
    const int leading = split_words(text, words, 3, &rest);
    if (leading == 0) continue;
    const long line = file.line();
    // The labels are counted, and the first that is no integer found, in
    // one pass over the text; no word list is built.
    const std::string_view label_text = text.substr(rest);
    size_t labels = 0;
    std::string_view bad_label;
    bool labels_ok = true;
    // The count given here is 0 because it is not known yet; the iterators go by the text alone.
    // The ShareLabels stored in share gets the real count.
    for (std::string_view label : ShareLabels(label_text, 0)) {
      ++labels;
      int value;
      // After the first bad label parsing stops but counting goes on, as the checks below need the
      // full number.
      if (labels_ok && !parse_int(label, value)) {
        labels_ok = false;
        bad_label = label;
      }
    }
    // The words split off and the labels together: 1 rs1 rs2 1 has 3 + 1 = 4 fields and is
    // refused.
    const size_t fields = static_cast<size_t>(leading) + labels;
    if (fields < 5) {
      fault(line, "a line needs the chromosome, the first and the last SNP and at least one "
               "label pair; this one has " + std::to_string(fields) + " fields");
      continue;
    }
    ShareListLine share;
    share.line = line;
    share.chromosome = with_x ? chromosome_number_with_x(words[0]) : chromosome_number(words[0]);
    share.first_snp = words[1];
    share.last_snp = words[2];
    share.labels = ShareLabels(label_text, labels);
    if (share.chromosome == 0) {
      fault(line, "chromosome " + quoted(words[0]) + " is not one of the chromosomes 1 to 22" +
                      (with_x ? " and X" : ""));
      continue;
    }
    // Every line is checked for pairs, and a faulty line is never kept.
    if (labels_line == 0) {
      // The first line to get this far sets the count for the later ones, even when its own labels
      // are then refused as odd in number or not integers.
      labels_line = line;
      label_count = labels;
    } else if (labels != label_count) {
      fault(line, std::to_string(labels) + " labels, but line " + std::to_string(labels_line) +
                    " has " + std::to_string(label_count) +
                    "; every line needs one label pair per member");
      continue;
    }
    if (labels % 2 != 0) {
      fault(line, std::to_string(labels) + " labels do not make pairs (one pair per member)");
      continue;
    }
    if (!labels_ok) {
      fault(line, "label " + quoted(bad_label) + " is not an integer");
      continue;
    }
    lines.push_back(share);
  }
  return ok;
}
