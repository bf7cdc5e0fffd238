/*
 * Looks for overlapping stretches among share rows and checks one row's labels against the
 * family's pattern; an empty result means nothing was found. The overlap check sorts indices,
 * leaving the caller's rows as they are, and then makes one sweep that carries along the row
 * reaching furthest on the current chromosome.
 */
#include "ShareRows.h"

#include <algorithm>

namespace {

// Overlaps named one by one before the rest is counted.
const size_t kShownOverlaps = 10;

}  // namespace

std::vector<std::string> overlapping_share_rows(const std::vector<ShareSpan>& rows) {
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The sweep relies on rows being grouped by chromosome and ordered by first marker. The line
  // number breaks ties, so equal starts are reported in a fixed order.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (rows[a].chromosome != rows[b].chromosome) return rows[a].chromosome < rows[b].chromosome;
    if (rows[a].first != rows[b].first) return rows[a].first < rows[b].first;
    return rows[a].line < rows[b].line;
  });
  std::vector<std::string> messages;
  size_t more = 0;
  // Each row is compared with the row of its chromosome reaching furthest
  // among those that start before it.
  size_t reach = 0;
  for (size_t k = 1; k < order.size(); ++k) {
    const ShareSpan& before = rows[order[k - 1]];
    // A new chromosome restarts reach. With 10..90, 20..30 and 40..50 it stays on the first row,
    // so the third is found to overlap although its neighbour 20..30 ends before it.
    if (k == 1 || rows[order[reach]].chromosome != before.chromosome || before.last > rows[order[reach]].last)
      reach = k - 1;
    const ShareSpan& a = rows[order[reach]];
    const ShareSpan& b = rows[order[k]];
    // Both ends belong to a row, so 10..50 and 50..90 overlap while 10..50 and 51..90 do not.
    if (a.chromosome != b.chromosome || b.first > a.last) continue;
    if (messages.size() >= kShownOverlaps) {
      ++more;
      continue;
    }
    // a starts no later than b but may stand further down in the file; the message names the lower
    // line first.
    const ShareSpan& one = a.line < b.line ? a : b;
    const ShareSpan& two = a.line < b.line ? b : a;
    messages.push_back("lines " + std::to_string(one.line) + " and " + std::to_string(two.line) +
                       " overlap on chromosome " + std::to_string(a.chromosome) + " (markers " +
                       std::to_string(one.first) + ".." + std::to_string(one.last) + " and " +
                       std::to_string(two.first) + ".." + std::to_string(two.last) + ")");
  }
  if (more > 0) messages.push_back("and " + std::to_string(more) + " more overlapping pairs");
  return messages;
}

std::string share_label_problem(const int* labels, int count) {
  // Testing count first keeps the four reads inside a shorter row.
  if (count < 4 || labels[0] != 1 || labels[1] != 2 || labels[2] != 3 || labels[3] != 4) {
    std::string given;
    for (int i = 0; i < 4 && i < count; ++i) given += (i ? " " : "") + std::to_string(labels[i]);
    return "the founders' labels are " + given + ", not 1 2 3 4";
  }
  for (int i = 4; i + 1 < count; i += 2) {
    const int a = labels[i], b = labels[i + 1];
    // 4 1 passes as maternal first, while 1 2 and 3 3 fail both tests because each takes two
    // labels from one parent.
    const bool paternal_first = (a == 1 || a == 2) && (b == 3 || b == 4);
    const bool maternal_first = (a == 3 || a == 4) && (b == 1 || b == 2);
    if (!paternal_first && !maternal_first)
      return "child " + std::to_string((i - 4) / 2 + 1) + " has the labels " + std::to_string(a) + " " +
             std::to_string(b) + ", not one paternal (1 or 2) and one maternal (3 or 4)";
  }
  return std::string();
}
