// Viterbi decoding of one share segment in cost form: every joint state pays
// its emission costs plus a small prior per abnormal founder haplotype at
// every marker, and every step between adjacent markers pays the change
// penalty per founder haplotype that changes and the de novo penalty per unit
// of de novo change. The lowest total wins.
//
// Scores are plain double sums; a candidate must lie strictly below 1e7 to be
// taken, so a state whose every candidate reaches 1e7 records 1e7 and no back
// pointer.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "FamilyModel.h"
#include "FamilyModel_engine.h"

namespace {

const double kScoreCap = 10000000;  // 1e7
const double kUnreached = 1e10;

bool same_labels(const std::vector<int>& labels, const Vector<int>& share_row) {
  if (static_cast<int>(labels.size()) != share_row.size() - 2) return false;
  for (int i = 2; i < share_row.size(); ++i)
    if (labels[i - 2] != share_row[i]) return false;
  return true;
}

}  // namespace

void ApplyPathWeights(const Vector<double>& path_weights, WeightedSpace& weighted) {
  const StateSpace& space = weighted.space;
  weighted.prior_hap.resize(space.states);
  weighted.prior_denovo.resize(space.states);
  for (int s = 0; s < space.states; ++s) {
    weighted.prior_hap[s] = path_weights[0] * space.hap_dev[s];
    weighted.prior_denovo[s] = path_weights[2] * space.denovo_dev[s];
  }
  // A step's cost depends on its two change counts only, each 0..4 (four
  // founder haplotypes; one child's de novo copy number moving between 0
  // and 4), so the predecessors of a state fall into at most 25 classes.
  weighted.class_start.assign(space.states + 1, 0);
  weighted.classes.clear();
  weighted.pred.clear();
  weighted.pred.reserve(space.pred.size());
  std::vector<std::pair<int, int>> order;  // (class key, entry), by cost
  for (int s = 0; s < space.states; ++s) {
    order.clear();
    for (int e = space.pred_start[s]; e < space.pred_start[s + 1]; ++e)
      order.emplace_back(5 * space.hap_change[e] + space.denovo_change[e], e);
    // Cheapest first; within a cost by key, then by entry, so each class is
    // contiguous and keeps ascending state numbers.
    std::sort(order.begin(), order.end(), [&](const std::pair<int, int>& a, const std::pair<int, int>& b) {
      const double ca = space.hap_change[a.second] * path_weights[1] + space.denovo_change[a.second] * path_weights[3];
      const double cb = space.hap_change[b.second] * path_weights[1] + space.denovo_change[b.second] * path_weights[3];
      if (ca != cb) return ca < cb;
      return a < b;
    });
    for (size_t i = 0; i < order.size(); ++i) {
      const int e = order[i].second;
      if (i == 0 || order[i].first != order[i - 1].first) {
        WeightedSpace::StepClass c;
        c.hap_cost = space.hap_change[e] * path_weights[1];
        c.denovo_cost = space.denovo_change[e] * path_weights[3];
        c.begin = c.end = static_cast<int>(weighted.pred.size());
        weighted.classes.push_back(c);
      }
      weighted.pred.push_back(space.pred[e]);
      weighted.classes.back().end = static_cast<int>(weighted.pred.size());
    }
    weighted.class_start[s + 1] = static_cast<int>(weighted.classes.size());
  }
  weighted.step_class.assign(static_cast<size_t>(space.states) * space.states, -1);
  for (int s = 0; s < space.states; ++s)
    for (int c = weighted.class_start[s]; c < weighted.class_start[s + 1]; ++c)
      for (int e = weighted.classes[c].begin; e < weighted.classes[c].end; ++e)
        weighted.step_class[static_cast<size_t>(s) * space.states + weighted.pred[e]] = c;
  weighted.step_cost_limit = 1;
  for (const WeightedSpace::StepClass& c : weighted.classes)
    weighted.step_cost_limit =
        std::max(weighted.step_cost_limit, std::fabs(c.hap_cost) + std::fabs(c.denovo_cost));
}

void MarkerCosts(const WeightedSpace& w, const double* lrr_cost, const double* baf_cost,
                 double* marker_cost) {
  const StateSpace& space = w.space;
  const int children = space.children;
  for (int v = 0; v < space.states; ++v) {
    const int* cn = space.copy_of(v);
    double cost = lrr_cost[cn[0]] + lrr_cost[5 + cn[1]] + baf_cost[cn[0]] + baf_cost[5 + cn[1]];
    for (int u = 0; u < children; ++u) {
      const int at = 5 * (u + 2) + cn[u + 2];
      cost += lrr_cost[at] + baf_cost[at];
    }
    cost += w.prior_hap[v];
    cost += w.prior_denovo[v];
    marker_cost[v] = cost;
  }
}

void ForwardStep(const WeightedSpace& w, const double* marker_cost, const double* prev,
                 double* cur, int* back) {
  // Every candidate is the lexicographic minimum of (score, state number)
  // over the candidates below the cap, whatever order they are looked at in.
  //
  // Rounded addition never decreases when an operand grows, so a class's
  // candidates are no lower than its bound: the lowest previous score among
  // its members plus the marker cost and the step costs, added in the
  // candidates' order. The state with the lowest previous score, `top`, is
  // looked at first; every other state scores at least `low`, the lowest of
  // the rest, so low + cost + hap_cost + denovo_cost bounds every class but
  // for `top`. A class whose bound lies above the best candidate so far
  // cannot hold the result and is passed over; the result is the same bits
  // as the full scan. A previous score that is not a number is `top` only
  // when it comes first and never lowers `low`; its candidates are never
  // taken, and a bound that is not a number never passes a class over.
  const int states = w.space.states;
  int top = 0;
  for (int p = 1; p < states; ++p)
    if (prev[p] < prev[top]) top = p;
  double low = std::numeric_limits<double>::infinity();
  for (int p = 0; p < states; ++p)
    if (p != top && prev[p] < low) low = prev[p];
  const WeightedSpace::StepClass* classes = w.classes.data();
  const int* pred = w.pred.data();
  const int* step_class = w.step_class.data();
  for (int v = 0; v < states; ++v) {
    const double cost = marker_cost[v];
    double best = kScoreCap;
    int from = -1;
    const int top_class = step_class[static_cast<size_t>(v) * states + top];
    if (top_class >= 0) {
      const WeightedSpace::StepClass& k = classes[top_class];
      const double candidate = prev[top] + cost + k.hap_cost + k.denovo_cost;
      if (candidate < best) {
        best = candidate;
        from = top;
      }
    }
    const double base = low + cost;
    // Bounds of later classes lie no lower than this one's, up to rounding
    // errors far below this margin: once a bound exceeds the best score by
    // the margin, no later class can hold the result either.
    const double margin = 1e-12 * (std::fabs(base) + w.step_cost_limit);
    for (int c = w.class_start[v]; c < w.class_start[v + 1]; ++c) {
      const WeightedSpace::StepClass& k = classes[c];
      const double bound = base + k.hap_cost + k.denovo_cost;
      if (bound > best) {
        if (bound - margin > best) break;
        continue;
      }
      for (int e = k.begin; e < k.end; ++e) {
        const int p = pred[e];
        const double candidate = prev[p] + cost + k.hap_cost + k.denovo_cost;
        // Strictly below, or equal from a lower state number (classes are
        // not in state order). A candidate at the cap is never taken, as
        // no state number lies below -1.
        if (candidate <= best && (candidate < best || p < from)) {
          best = candidate;
          from = p;
        }
      }
    }
    cur[v] = best;
    back[v] = from;
  }
}

FamilyDecoder::FamilyDecoder(const Vector<double>& path_weights,
                             const Vector<double>& lrr_means, const Vector<double>& lrr_sds,
                             const Vector<double>& baf_sds, double pi, int baf_max,
                             int all_states)
    : weights_(path_weights), baf_max_(baf_max), all_states_(all_states) {
  ready_ = path_weights.size() >= 4 && emission_.init(lrr_means, lrr_sds, baf_sds, pi, 0.0001);
  if (ready_) emission_.use_memory();
}

const WeightedSpace* FamilyDecoder::space_for(const Vector<int>& share_row, const XModel* x) {
  // The tables depend only on the children's labels, the model (autosomal,
  // or X with the children's sex) and the all-states flag, fixed for this
  // decoder, so share rows with the same labels and model share them.
  const bool x_row = x != nullptr && x->x;
  for (const CacheEntry& entry : cache_)
    if (entry.x == x_row && same_labels(entry.labels, share_row) &&
        (!x_row || entry.child_male == x->child_male))
      return entry.space.get();
  std::unique_ptr<WeightedSpace> weighted(new WeightedSpace);
  if (!BuildStateSpace(share_row, all_states_, weighted->space, x)) return nullptr;
  ApplyPathWeights(weights_, *weighted);
  CacheEntry entry;
  entry.labels.assign(share_row.begin() + 2, share_row.end());
  entry.x = x_row;
  if (x_row) entry.child_male = x->child_male;
  entry.space = std::move(weighted);
  cache_.push_back(std::move(entry));
  return cache_.back().space.get();
}

bool FamilyDecoder::decode(const Vector<int>& share_row, const Matrix<double>& baf,
                           const Matrix<double>& lrr, const Vector<double>& pfb,
                           Matrix<int>& path, Vector<double>& confidence, const XModel* x) {
  return decode_from(nullptr, share_row, baf, lrr, pfb, path, confidence, x);
}

bool FamilyDecoder::decode_after(const std::vector<double>& start, const Vector<int>& share_row,
                                 const Matrix<double>& baf, const Matrix<double>& lrr,
                                 const Vector<double>& pfb, Matrix<int>& path,
                                 Vector<double>& confidence, const XModel* x) {
  return decode_from(&start, share_row, baf, lrr, pfb, path, confidence, x);
}

bool FamilyDecoder::decode_from(const std::vector<double>* start, const Vector<int>& share_row,
                                const Matrix<double>& baf, const Matrix<double>& lrr,
                                const Vector<double>& pfb, Matrix<int>& path,
                                Vector<double>& confidence, const XModel* x) {
  const int children = share_row.size() / 2 - 1;
  const WeightedSpace* weighted =
      ready_ && share_row.size() >= 2 ? space_for(share_row, x) : nullptr;
  const int first = weighted ? share_row[0] : 0;
  const int last = weighted ? share_row[1] : -1;
  const int m = children + 2;
  if (!weighted || first < 0 || first > last || lrr.num_rows() <= last ||
      baf.num_rows() <= last || lrr.num_cols() < m || baf.num_cols() < m || pfb.size() <= last ||
      (start && (first == 0 || static_cast<int>(start->size()) != weighted->space.states))) {
    path.resize(0, children > 0 ? children + 4 : 4);
    confidence.resize(0, 0.0);
    final_scores_.clear();
    return false;
  }
  MaleXMembers(weighted->space.x ? x : nullptr, m, male_);
  forward_pass(*weighted, first, last, start, baf, lrr, pfb, m);
  back_trace(weighted->space.states, first, last);
  write_path(weighted->space, share_row, first, last, m, x, path, confidence);
  return true;
}

void FamilyDecoder::forward_pass(const WeightedSpace& weighted, int first, int last,
                                 const std::vector<double>* start, const Matrix<double>& baf,
                                 const Matrix<double>& lrr, const Vector<double>& pfb, int m) {
  const int states = weighted.space.states;
  const int length = last - first + 1;
  const size_t per_marker = static_cast<size_t>(10) * m;

  // Buffers keep their room from one share row to the next.
  costs_.resize(per_marker * length);
  back_.resize(static_cast<size_t>(states) * length);
  marker_cost_.resize(states);
  if (start)
    prev_.assign(start->begin(), start->end());
  else
    prev_.assign(states, 0.0);
  cur_.resize(states);
  best_.resize(length);

  for (int t = first; t <= last; ++t) {
    double* lrr_cost = &costs_[per_marker * (t - first)];
    double* baf_cost = lrr_cost + 5 * m;
    emission_.family_x_costs(lrr[t], baf[t], m, baf_max_, pfb[t], male_, lrr_cost, baf_cost);
    MarkerCosts(weighted, lrr_cost, baf_cost, marker_cost_.data());
    if (t < last) emission_.prefetch(lrr[t + 1], baf[t + 1], m);
    int* back = &back_[static_cast<size_t>(states) * (t - first)];
    if (t == 0) {
      // The chromosome's first marker: every state starts from itself.
      for (int v = 0; v < states; ++v) {
        back[v] = v;
        prev_[v] = marker_cost_[v];
      }
      continue;
    }
    ForwardStep(weighted, marker_cost_.data(), prev_.data(), cur_.data(), back);
    std::swap(prev_, cur_);
  }
  // After a segment of the chromosome's first marker alone no step has run
  // and the scores up to the last marker are still unset.
  if (last == 0)
    final_scores_.assign(states, kUnreached);
  else
    final_scores_.assign(prev_.begin(), prev_.end());
}

void FamilyDecoder::back_trace(int states, int first, int last) {
  // Row t of the path is the state recorded for row t + 1 at marker t + 1,
  // starting from the best final state in row E - 1.
  const int length = last - first + 1;
  int best_last = 0;
  for (int v = 1; v < states; ++v)
    if (final_scores_[best_last] > final_scores_[v]) best_last = v;
  best_[length - 1] = best_last;
  // A back pointer of -1 (every candidate reached the 1e7 cap) leads
  // nowhere; from there on the trace keeps the state it has reached for all
  // earlier markers rather than follow it.
  bool stuck = false;
  for (int t = last - 1; t >= first; --t) {
    const int next = best_[t + 1 - first];
    int state = stuck ? -1 : back_[static_cast<size_t>(states) * (t - first) + next];
    if (state < 0) {
      stuck = true;
      state = next;
    }
    best_[t - first] = state;
  }
}

void FamilyDecoder::write_path(const StateSpace& space, const Vector<int>& share_row, int first,
                               int last, int m, const XModel* x, Matrix<int>& path,
                               Vector<double>& confidence) {
  const int children = m - 2;
  const int width = children + 4;
  const size_t per_marker = static_cast<size_t>(10) * m;
  path.resize(last + 1, width);
  for (int t = first; t < last; ++t) {
    const int* digits = space.digits_of(best_[t + 1 - first]);
    for (int c = 0; c < width; ++c) path[t][c] = digits[c];
  }
  for (int c = 0; c < width; ++c) path[last][c] = c < 4 ? 1 : 2;
  if (space.x) path[last][1] = 0;  // the father's Y

  // The marker confidence reuses the emission costs of the forward pass.
  confidence.resize(last + 1, 0.0);
  const int* labels = share_row.data() + 2;
  for (int t = first; t <= last; ++t) {
    const double* lrr_cost = &costs_[per_marker * (t - first)];
    confidence[t] =
        MarkerConfidence(lrr_cost, lrr_cost + 5 * m, path[t], labels, children, space.x ? x : nullptr);
  }
}

void DecodeCNVNuclearFamilyDenovoCNVUpdatedNew(
    const Vector<int>& share_row, const Matrix<double>& baf, const Matrix<double>& lrr,
    const Vector<double>& path_weights, const Vector<double>& lrr_means,
    const Vector<double>& lrr_sds, const Vector<double>& baf_sds, double pi,
    const Vector<double>& pfb, int baf_max, int all_states, Matrix<int>& path,
    Vector<double>& confidence, const XModel* x) {
  FamilyDecoder decoder(path_weights, lrr_means, lrr_sds, baf_sds, pi, baf_max, all_states);
  decoder.decode(share_row, baf, lrr, pfb, path, confidence, x);
}
