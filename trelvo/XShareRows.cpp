/*
 * Turns X share rows into pieces that each fit one family model. A row's children are relabelled
 * once for X, then a walk along its markers cuts it wherever PAR membership changes and gives each
 * piece either the original or the relabelled labels. Pieces gather in a list, with model and
 * source row pushed in step, and are copied into the matrix at the end.
 */
#include "XShareRows.h"

namespace {

// The children's labels of an X row outside the PARs; empty, or why the row
// cannot be called.
std::string set_x_labels(std::vector<int>& row, const std::vector<char>& male) {
  // Columns 0 to 5 hold the marker range and the parents' labels, so the children's pairs start at
  // 6.
  for (size_t at = 6, child = 0; at + 1 < row.size(); at += 2, ++child) {
    const int a = row[at], b = row[at + 1];
    const bool a_maternal = a == 3 || a == 4, b_maternal = b == 3 || b == 4;
    if (a_maternal == b_maternal)
      return "child " + std::to_string(child + 1) + " has the labels " + std::to_string(a) + " " +
             std::to_string(b) + ", not one maternal label (3 or 4)";
    const size_t member = child + 2;
    // The paternal label goes first whatever the input order: a son's (3, 1) becomes (2, 3).
    row[at] = member < male.size() && male[member] ? 2 : 1;
    row[at + 1] = a_maternal ? a : b;
  }
  return std::string();
}

}  // namespace

XShareRows prepare_x_share_rows(const Matrix<int>& rows, const Vector<int>& positions, const ParRegions& par,
                                const std::vector<char>& male) {
  XShareRows out;
  const int width = rows.num_cols();
  std::vector<std::vector<int>> kept;
  XModel x;
  x.x = true;
  for (size_t child = 2; child < male.size(); ++child) x.child_male.push_back(male[child]);
  for (int r = 0; r < rows.num_rows(); ++r) {
    const int first = rows[r][0], last = rows[r][1];
    std::vector<int> base(rows[r], rows[r] + width);
    // Markers outside the map stay in one piece: the caller names the row.
    if (first < 1 || last < first || last > positions.size()) {
      kept.push_back(base);
      out.models.push_back(x);
      out.source.push_back(r);
      continue;
    }
    std::vector<int> labelled = base;
    const std::string problem = set_x_labels(labelled, male);
    bool told = false;
    for (int start = first; start <= last;) {
      // Marker numbers are 1-based and positions 0-based, so positions[end] below is the marker
      // after end. Markers 10 to 20 with a PAR ending at 14 give 10-14 and 15-20.
      const bool in_par = par.contains(positions[start - 1]);
      int end = start;
      while (end < last && par.contains(positions[end]) == in_par) ++end;
      // Bad labels drop only the pieces outside the PARs, reported once per row.
      if (!in_par && !problem.empty()) {
        if (!told) out.problems.emplace_back(r, problem);
        told = true;
      } else {
        std::vector<int> piece = in_par ? base : labelled;
        piece[0] = start;
        piece[1] = end;
        kept.push_back(piece);
        out.models.push_back(in_par ? XModel() : x);
        out.source.push_back(r);
      }
      start = end + 1;
    }
  }
  out.rows.resize(static_cast<int>(kept.size()), width, 0);
  for (size_t i = 0; i < kept.size(); ++i)
    for (int j = 0; j < width; ++j) out.rows[static_cast<int>(i)][j] = kept[i][static_cast<size_t>(j)];
  return out;
}
