// Share-row boundaries inside stretches whose genotypes the sharing tools
// left out, moved to where the family model finds the signal cheapest (see
// ShareRefine.h). The costs are the decoder's own: the same emission and
// change costs that call the CNVs choose the boundary.
#include <algorithm>
#include <cmath>
#include <map>

#include "FamilyModel.h"
#include "ShareRefine.h"

namespace {

// A cost for rows the model cannot take: never the cheapest.
constexpr double kNoCost = 1e300;
// Coarse step of the boundary search, and the reach of its fine step.
constexpr int kCoarseStep = 10;
// As wide as the coarse step, so the fine search reaches the coarse neighbours on both sides and
// leaves no gap between them.
constexpr int kFineReach = 10;

// An empty list gives kNoCost, so a decoding without final scores cannot win the search.
double lowest(const std::vector<double>& scores) {
  double best = kNoCost;
  for (double s : scores) best = std::min(best, s);
  return best;
}

// Labels start at column 2 because columns 0 and 1 hold the row's first and last marker.
bool same_labels(const Matrix<int>& rows, int a, int b) {
  for (int c = 2; c < rows.num_cols(); ++c)
    if (rows[a][c] != rows[b][c]) return false;
  return true;
}

}  // namespace

// nullptr covers a missing list, an index out of range and an autosomal row alike. The pointer
// returned refers into row_models, so the vector must not change while it is in use.
const XModel* row_model(const std::vector<XModel>* row_models, int j) {
  if (row_models == nullptr || j < 0 || j >= static_cast<int>(row_models->size())) return nullptr;
  const XModel& model = (*row_models)[static_cast<size_t>(j)];
  return model.x ? &model : nullptr;
}

bool same_row_model(const std::vector<XModel>* row_models, int a, int b) {
  const XModel* first = row_model(row_models, a);
  const XModel* second = row_model(row_models, b);
  // Two autosomal rows match, while an autosomal row and an X row do not.
  if (first == nullptr || second == nullptr) return first == second;
  return first->child_male == second->child_male;
}

std::vector<MarkerStretch> stretches_on_markers(const std::vector<Region>& regions, int chromosome,
                                                const Vector<int>& positions, int markers,
                                                int flank) {
  std::vector<MarkerStretch> out;
  const std::string key = std::to_string(chromosome);
  // Clipped to the positions at hand, so the binary searches stay inside the array; they also need
  // the positions in ascending order.
  markers = std::min(markers, positions.size());
  const int* begin = positions.data();
  const int* end = begin + std::max(markers, 0);
  for (const Region& region : regions) {
    if (chromosome_key(region.chromosome) != key) continue;
    // Markers at region.first .. region.last (one-based, inclusive).
    const int* from = std::lower_bound(begin, end, region.first,
                                       [](int position, long long value) { return position < value; });
    // One past the last marker inside. With positions 100, 200, 300, 400 and a region of 150 to
    // 300, from is index 1 and to is index 3, so the stretch is 1 to 2 before the flank is added.
    const int* to = std::upper_bound(begin, end, region.last,
                                     [](long long value, int position) { return value < position; });
    if (from >= to) continue;
    MarkerStretch stretch;
    stretch.first = std::max(0, static_cast<int>(from - begin) - flank);
    stretch.last = std::min(markers - 1, static_cast<int>(to - begin) - 1 + flank);
    stretch.line = region.line;
    out.push_back(stretch);
  }
  return out;
}

int pick_boundary(const std::function<double(int)>& cost, int lo, int hi, int current) {
  // Costs are remembered because the coarse and fine passes overlap, and in refine_share_rows each
  // new cost takes two decodings.
  std::map<int, double> known;
  const auto cost_of = [&](int k) {
    const auto found = known.find(k);
    if (found != known.end()) return found->second;
    return known[k] = cost(k);
  };
  int best = current;
  double best_cost = cost_of(current);
  const auto consider = [&](int k) {
    const double c = cost_of(k);
    // Among equal costs the lowest marker wins, so the result does not depend on the order of the
    // candidates.
    if (c < best_cost || (c == best_cost && k < best)) {
      best = k;
      best_cost = c;
    }
  };
  for (int k = lo; k <= hi; k += kCoarseStep) consider(k);
  // The coarse steps may miss the upper end: from 0 to 34 they try 0, 10, 20 and 30, and 34 is
  // added here.
  consider(hi);
  // Held fixed because best may change during the fine pass. It can also be current itself, which
  // need not lie on the coarse grid.
  const int centre = best;
  for (int k = std::max(lo, centre - kFineReach); k <= std::min(hi, centre + kFineReach); ++k)
    consider(k);
  // Labels that the signal cannot tell apart cost the same up to rounding:
  // the boundary then stays where the sharing put it.
  const double current_cost = cost_of(current);
  // Relative to the size of the cost: at 5000 a candidate must be cheaper by more than about
  // 0.000005 to move the boundary.
  const double tolerance = 1e-9 * (std::fabs(current_cost) + 1);
  return best_cost < current_cost - tolerance ? best : current;
}

double split_decoding_cost(FamilyDecoder& decoder, int all_states, const Vector<int>& before,
                           const Vector<int>& after, const Matrix<double>& lrr,
                           const Matrix<double>& baf, const Vector<double>& pfb, int window_first,
                           int window_last, int k, const XModel* x) {
  StateSpace space;
  // Built from the second row's labels only to learn which index the all-normal state has in that
  // row's final scores.
  if (!BuildStateSpace(after, all_states, space, x) || space.normal_state < 0) return kNoCost;
  Matrix<int> path;
  Vector<double> confidence;
  Vector<int> part = before;
  part[0] = window_first;
  // The two parts cover the window without gap or overlap: for a window of 100 to 500 and k = 300,
  // the first is 100 to 299 and the second 300 to 500.
  part[1] = k - 1;
  if (!decoder.decode(part, baf, lrr, pfb, path, confidence, x)) return kNoCost;
  // Reduced to a number before the decoder is used again for the second part. The first part may
  // end in any state, so a CNV that runs across the boundary is not forced to close there.
  const double first_cost = lowest(decoder.final_scores());
  part = after;
  part[0] = k;
  part[1] = window_last;
  if (!decoder.decode(part, baf, lrr, pfb, path, confidence, x)) return kNoCost;
  const std::vector<double>& scores = decoder.final_scores();
  if (static_cast<int>(scores.size()) <= space.normal_state) return kNoCost;
  return first_cost + scores[static_cast<size_t>(space.normal_state)];
}

int move_row_boundary(Matrix<int>& rows, int j, int boundary, int& lo, int& hi, int window_first,
                      const SplitCost& cost) {
  const int before_first = rows[j - 1][0] - 1, after_last = rows[j][1] - 1;
  // The first bound leaves row j - 1 a marker. When the window starts at marker 0, k must be at
  // least 2, so that the first part holds markers 0 and 1. The clipped limits go back to the
  // caller through lo and hi.
  lo = std::max({lo, before_first + 1, window_first == 0 ? 2 : 1});
  hi = std::min(hi, after_last);
  // A boundary that falls outside the clipped range is left alone: -1 is returned before either
  // row is touched.
  if (lo > hi || boundary < lo || boundary > hi) return -1;
  const Vector<int> before = ZeroBasedShareRow(rows, j - 1);
  const Vector<int> after = ZeroBasedShareRow(rows, j);
  const int k = pick_boundary([&](int at) { return cost(before, after, at); }, lo, hi, boundary);
  if (k != boundary) {
    rows[j - 1][1] = k;  // one-based last marker: zero-based k - 1
    // The rows stay adjacent: with k = 250, row j - 1 ends at one-based marker 250 and row j
    // begins at 251.
    rows[j][0] = k + 1;
  }
  return k;
}

int refine_share_rows(Matrix<int>& rows, const std::vector<MarkerStretch>& stretches,
                      FamilyDecoder& decoder, int all_states, const Matrix<double>& lrr,
                      const Matrix<double>& baf, const Vector<double>& pfb, int markers,
                      int chromosome, const std::string& stretch_file, std::FILE* log,
                      const std::vector<XModel>* row_models) {
  if (stretches.empty() || !decoder.ready()) return 0;
  // With a model count that differs from the row count, a row could be decoded with another row's
  // model, so nothing is moved.
  if (row_models != nullptr && static_cast<int>(row_models->size()) != rows.num_rows()) return 0;
  const int members = lrr.num_cols() == baf.num_cols() ? lrr.num_cols() : -1;
  int moved = 0;
  // Pairs are handled in order on the live rows: a boundary moved here changes the first marker
  // that the next pair sees for its earlier row.
  for (int j = 1; j < rows.num_rows(); ++j) {
    if (!ShareRowProblem(rows, j - 1, members, markers).empty() ||
        !ShareRowProblem(rows, j, members, markers).empty())
      continue;
    // Rows with a gap or overlap share no single boundary, and between rows with the same labels
    // there is no crossover to place.
    if (rows[j][0] != rows[j - 1][1] + 1 || same_labels(rows, j - 1, j)) continue;
    if (!same_row_model(row_models, j - 1, j)) continue;
    // Row j's model serves both rows, since the check above has shown that they decode alike.
    const XModel* x = row_model(row_models, j);
    const int boundary = rows[j][0] - 1;  // zero-based first marker of row j
    // A row that begins right after a stretch was cut at its edge too.
    const MarkerStretch* stretch = nullptr;
    for (const MarkerStretch& s : stretches)
      if (s.first <= boundary && boundary <= s.last + 1) {
        stretch = &s;
        break;
      }
    if (!stretch) continue;
    const int before_first = rows[j - 1][0] - 1, after_last = rows[j][1] - 1;
    // The window stays the same for every candidate, so the costs are summed over the same markers
    // and can be compared. A stretch of 1000 to 1050 inside long rows gives a window of 800 to
    // 1250 and candidates from 1000 to 1051.
    const int window_first = std::max(before_first, stretch->first - kRefineWindow);
    const int window_last = std::min(after_last, stretch->last + kRefineWindow);
    int lo = stretch->first, hi = stretch->last + 1;
    const int k = move_row_boundary(
        rows, j, boundary, lo, hi, window_first,
        [&](const Vector<int>& before, const Vector<int>& after, int at) {
          return split_decoding_cost(decoder, all_states, before, after, lrr, baf, pfb,
                                     window_first, window_last, at, x);
        });
    if (k < 0 || k == boundary) continue;
    ++moved;
    // Rows and markers are told one-based, as in the share file, hence the added ones.
    std::fprintf(log,
                 "\nChromosome %d: the boundary between share rows %d and %d moved from marker %d "
                 "to %d (stretch of %s, line %ld).\n",
                 chromosome, j, j + 1, boundary + 1, k + 1, stretch_file.c_str(), stretch->line);
  }
  return moved;
}
