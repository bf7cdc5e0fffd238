// Share-row labels tried again around the calls (see ShareRelabel.h). The
// boundary search and its decoding cost are those of the refinement inside
// left-out stretches (ShareRefine.h); here the calls of a first decoding say
// where to look.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "FamilyModel.h"
#include "ShareRefine.h"
#include "ShareRelabel.h"

namespace {

bool same_labels(const Matrix<int>& rows, int a, int b) {
  for (int c = 2; c < rows.num_cols(); ++c)
    if (rows[a][c] != rows[b][c]) return false;
  return true;
}

int family_members(const Matrix<double>& lrr, const Matrix<double>& baf) {
  return lrr.num_cols() == baf.num_cols() ? lrr.num_cols() : -1;
}

bool decodable(const Matrix<int>& rows, int j, int members, int markers) {
  return ShareRowProblem(rows, j, members, markers).empty();
}

// The calls of every row (none for a row the model cannot take).
std::vector<std::vector<RowCall>> calls_of_rows(const Matrix<int>& rows, FamilyDecoder& decoder,
                                                const Vector<double>& weights,
                                                const Matrix<double>& lrr,
                                                const Matrix<double>& baf,
                                                const Vector<double>& pfb, int markers,
                                                const std::vector<XModel>* row_models) {
  const int members = family_members(lrr, baf);
  std::vector<std::vector<RowCall>> calls(static_cast<size_t>(rows.num_rows()));
  for (int j = 0; j < rows.num_rows(); ++j)
    if (decodable(rows, j, members, markers))
      calls[static_cast<size_t>(j)] = decode_row_calls(decoder, weights, ZeroBasedShareRow(rows, j), lrr,
                                                       baf, pfb, row_model(row_models, j));
  return calls;
}

// A cost for rows the model cannot take: never the cheapest.
constexpr double kNoCost = 1e300;

// A score the decoder never takes a step from.
constexpr double kUnreachable = 1e10;

// The decoding cost of markers window_first .. window_last (zero-based)
// with the labels of `before` up to marker k - 1 and those of `after` from
// k, decoded as one path: the second part goes on from the first part's
// scores, state by state (a joint state is the same founder haplotype and
// de novo copy numbers under either label set), so the step across k is
// paid as any other and a boundary cannot save a change of state by falling
// on it. The path ends in the all-normal state. A very large number when the
// model cannot take the rows.
double joint_split_cost(FamilyDecoder& decoder, int all_states, const Vector<int>& before,
                        const Vector<int>& after, const Matrix<double>& lrr,
                        const Matrix<double>& baf, const Vector<double>& pfb, int window_first,
                        int window_last, int k, const XModel* x) {
  StateSpace first_space, second_space;
  if (!BuildStateSpace(before, all_states, first_space, x) ||
      !BuildStateSpace(after, all_states, second_space, x) || second_space.normal_state < 0)
    return kNoCost;
  Matrix<int> path;
  Vector<double> confidence;
  Vector<int> part = before;
  part[0] = window_first;
  part[1] = k - 1;
  if (!decoder.decode(part, baf, lrr, pfb, path, confidence, x)) return kNoCost;
  const std::vector<double>& first_scores = decoder.final_scores();
  if (static_cast<int>(first_scores.size()) != first_space.states) return kNoCost;
  std::map<std::pair<int, int>, double> by_state;
  for (int s = 0; s < first_space.states; ++s)
    by_state[{first_space.allowed[s][0], first_space.allowed[s][1]}] =
        first_scores[static_cast<size_t>(s)];
  std::vector<double> start(static_cast<size_t>(second_space.states), kUnreachable);
  for (int v = 0; v < second_space.states; ++v) {
    const auto found = by_state.find({second_space.allowed[v][0], second_space.allowed[v][1]});
    if (found != by_state.end()) start[static_cast<size_t>(v)] = found->second;
  }
  part = after;
  part[0] = k;
  part[1] = window_last;
  if (!decoder.decode_after(start, part, baf, lrr, pfb, path, confidence, x)) return kNoCost;
  const std::vector<double>& scores = decoder.final_scores();
  if (static_cast<int>(scores.size()) <= second_space.normal_state) return kNoCost;
  return scores[static_cast<size_t>(second_space.normal_state)];
}

// Moves each boundary with a call near it; returns the number moved.
int move_boundaries_near_calls(Matrix<int>& rows, const std::vector<std::vector<RowCall>>& calls,
                               FamilyDecoder& decoder, int all_states, const Matrix<double>& lrr,
                               const Matrix<double>& baf, const Vector<double>& pfb, int markers,
                               int chromosome, std::FILE* log, const std::vector<XModel>* row_models) {
  const int members = family_members(lrr, baf);
  int moved = 0;
  for (int j = 1; j < rows.num_rows(); ++j) {
    if (!decodable(rows, j - 1, members, markers) || !decodable(rows, j, members, markers))
      continue;
    if (rows[j][0] != rows[j - 1][1] + 1 || same_labels(rows, j - 1, j)) continue;
    if (!same_row_model(row_models, j - 1, j)) continue;
    const XModel* x = row_model(row_models, j);
    const int boundary = rows[j][0] - 1;  // zero-based first marker of row j
    // The stretch searched: the near calls of both rows and the boundary.
    // A call is near when at most kRelabelReach markers lie between it and
    // the boundary or a near call.
    int lo = boundary, hi = boundary;
    const std::vector<RowCall>& before_calls = calls[static_cast<size_t>(j - 1)];
    for (auto call = before_calls.rbegin(); call != before_calls.rend(); ++call) {
      if (lo - 1 - call->last > kRelabelReach) break;
      lo = std::min(lo, call->first);
    }
    for (const RowCall& call : calls[static_cast<size_t>(j)]) {
      if (call.first - hi > kRelabelReach) break;
      hi = std::max(hi, call.last + 1);
    }
    if (lo == boundary && hi == boundary) continue;
    const int before_first = rows[j - 1][0] - 1, after_last = rows[j][1] - 1;
    const int window_first = std::max(before_first, lo - kRelabelWindow);
    const int window_last = std::min(after_last, hi + kRelabelWindow);
    const int k = move_row_boundary(
        rows, j, boundary, lo, hi, window_first,
        [&](const Vector<int>& before, const Vector<int>& after, int at) {
          return joint_split_cost(decoder, all_states, before, after, lrr, baf, pfb, window_first,
                                  window_last, at, x);
        });
    if (k < 0 || k == boundary) continue;
    ++moved;
    std::fprintf(log,
                 "\nChromosome %d: the boundary between share rows %d and %d moved from marker %d "
                 "to %d (a call near it; searched from marker %d to %d).\n",
                 chromosome, j, j + 1, boundary + 1, k + 1, lo + 1, hi + 1);
  }
  return moved;
}

}  // namespace

std::vector<RowCall> decode_row_calls(FamilyDecoder& decoder, const Vector<double>& path_weights,
                                      const Vector<int>& row, const Matrix<double>& lrr,
                                      const Matrix<double>& baf, const Vector<double>& pfb,
                                      const XModel* x) {
  std::vector<RowCall> calls;
  Matrix<int> path;
  Vector<double> confidence;
  if (path_weights.size() < 4 || !decoder.decode(row, baf, lrr, pfb, path, confidence, x))
    return calls;
  const Matrix<long long> segments = SaveCNVSegments(row, path, confidence, std::string(), x);
  const int children = row.size() / 2 - 1;
  // The normal copies of each founder haplotype: on X the father's Y has none.
  const int normal_h[4] = {1, x != nullptr && x->x ? 0 : 1, 1, 1};
  const int score = segments.num_cols() - 1;
  for (int s = 0; s < segments.num_rows(); ++s) {
    const long long* seg = segments[s];
    if (seg[0] < 0 || seg[1] - seg[0] <= 1) continue;
    RowCall call;
    call.first = static_cast<int>(seg[0]);
    call.last = static_cast<int>(seg[1]);
    for (int i = 0; i < 4; ++i) call.entry_cost += path_weights[1] * std::abs(seg[2 + i] - normal_h[i]);
    for (int u = 0; u < children; ++u)
      call.entry_cost += path_weights[3] * std::abs(seg[6 + u] - 2);
    call.score = seg[score];
    calls.push_back(call);
  }
  return calls;
}

int join_short_rows(Matrix<int>& rows, int members, int markers, int chromosome, std::FILE* log,
                    std::vector<XModel>* row_models) {
  if (row_models != nullptr && static_cast<int>(row_models->size()) != rows.num_rows()) return 0;
  const int columns = rows.num_cols();
  std::vector<std::vector<int>> kept;
  std::vector<char> fits;  // per kept row: the model can take it
  std::vector<int> origin;  // per kept row: the row whose model it keeps
  int joined = 0;
  const auto length = [](const std::vector<int>& row) { return row[1] - row[0] + 1; };
  for (int j = 0; j < rows.num_rows(); ++j) {
    std::vector<int> row(rows[j], rows[j] + columns);
    const bool ok = decodable(rows, j, members, markers);
    if (ok && !kept.empty() && fits.back() && kept.back()[1] + 1 == row[0] &&
        same_row_model(row_models, origin.back(), j) &&
        (length(row) < kShortRow || length(kept.back()) < kShortRow)) {
      // The short one of the two gives its markers to the other.
      const bool later_short = length(row) < kShortRow;
      std::fprintf(log,
                   "\nChromosome %d: the share row of markers %d to %d is joined to the row %s "
                   "it: it is shorter than %d markers.\n",
                   chromosome, later_short ? row[0] : kept.back()[0],
                   later_short ? row[1] : kept.back()[1], later_short ? "before" : "after",
                   kShortRow);
      if (later_short) {
        kept.back()[1] = row[1];
      } else {
        row[0] = kept.back()[0];
        kept.back() = row;
      }
      ++joined;
      continue;
    }
    kept.push_back(row);
    fits.push_back(ok);
    origin.push_back(j);
  }
  if (joined == 0) return 0;
  if (row_models != nullptr) {
    // Joined rows share one model, so each kept row keeps its first one's.
    std::vector<XModel> models;
    for (int j : origin) models.push_back((*row_models)[static_cast<size_t>(j)]);
    *row_models = std::move(models);
  }
  Matrix<int> out(static_cast<int>(kept.size()), columns, 0);
  for (size_t r = 0; r < kept.size(); ++r)
    std::copy(kept[r].begin(), kept[r].end(), out[static_cast<int>(r)]);
  rows = std::move(out);
  return joined;
}

RelabelResult relabel_share_rows(Matrix<int>& rows, FamilyDecoder& decoder, int all_states,
                                 double lam, const Matrix<double>& lrr, const Matrix<double>& baf,
                                 const Vector<double>& pfb, int markers, int chromosome,
                                 std::FILE* log, std::vector<XModel>* row_models) {
  RelabelResult result;
  if (!decoder.ready()) return result;
  if (row_models != nullptr && static_cast<int>(row_models->size()) != rows.num_rows()) return result;
  const int members = family_members(lrr, baf);
  const Vector<double> weights = PathWeights(lam);
  result.joined = join_short_rows(rows, members, markers, chromosome, log, row_models);
  result.moved = move_boundaries_near_calls(
      rows, calls_of_rows(rows, decoder, weights, lrr, baf, pfb, markers, row_models), decoder,
      all_states, lrr, baf, pfb, markers, chromosome, log, row_models);
  // A boundary moved to a call's end may leave a row of a few markers.
  if (result.moved > 0)
    result.joined += join_short_rows(rows, members, markers, chromosome, log, row_models);
  // The calls of the final rows: one at a row's first marker that continues
  // no call of the row right before it pays for its entry too.
  const std::vector<std::vector<RowCall>> calls =
      calls_of_rows(rows, decoder, weights, lrr, baf, pfb, markers, row_models);
  for (int j = 1; j < rows.num_rows(); ++j) {
    if (rows[j][0] != rows[j - 1][1] + 1) continue;
    const std::vector<RowCall>& before = calls[static_cast<size_t>(j - 1)];
    if (!before.empty() && before.back().last == rows[j - 1][1] - 1) continue;
    for (const RowCall& call : calls[static_cast<size_t>(j)]) {
      if (call.first != rows[j][0] - 1) continue;
      if (static_cast<double>(call.score) > 2 * call.entry_cost * 1e5) continue;
      result.unpaid_starts.push_back(call.first);
      std::fprintf(log,
                   "\nChromosome %d: the call at markers %d to %d, at the start of share row %d, "
                   "is left out: its score %.2f does not pay for entering and leaving it (%.2f).\n",
                   chromosome, call.first + 1, call.last + 1, j + 1, call.score / 1e5,
                   2 * call.entry_cost);
    }
  }
  return result;
}

std::string drop_calls_starting_at(const std::string& lines, const std::vector<int>& unpaid_starts) {
  if (unpaid_starts.empty()) return lines;
  std::string out;
  size_t at = 0;
  while (at < lines.size()) {
    size_t end = lines.find('\n', at);
    end = end == std::string::npos ? lines.size() : end + 1;
    bool drop = false;
    const size_t tab = lines.find('\t', at);
    if (tab != std::string::npos && tab < end) {
      const long first = std::strtol(lines.c_str() + tab + 1, nullptr, 10);
      drop = std::find(unpaid_starts.begin(), unpaid_starts.end(), static_cast<int>(first - 1)) !=
             unpaid_starts.end();
    }
    if (!drop) out.append(lines, at, end - at);
    at = end;
  }
  return out;
}
