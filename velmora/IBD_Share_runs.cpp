/*
 * Converts rows between matrices and vectors, looks up allele numbers and gathers runs of mostly
 * agreeing markers. AgreementRunDetector takes markers in ascending order through Feed or PassOver
 * and appends finished runs to the caller's rows. CleanUpRows stretches and joins such rows in
 * place.
 */
#include "IBD_Share_runs.h"

namespace velmora {

// Fewer than 3 columns gives no rows, which keeps the column reads below in range.
SegRows ToRows(const Matrix<int>& list) {
  SegRows rows;
  if (list.num_cols() < 3) return rows;
  rows.reserve(list.num_rows());
  for (int k = 0; k < list.num_rows(); ++k) rows.push_back({list[k][0], list[k][1], list[k][2]});
  return rows;
}

PairRows ToPairRows(const Matrix<int>& list) {
  PairRows rows;
  if (list.num_cols() < 4) return rows;
  rows.reserve(list.num_rows());
  for (int k = 0; k < list.num_rows(); ++k)
    rows.push_back({list[k][0], list[k][1], list[k][2], list[k][3]});
  return rows;
}

Matrix<int> ToMatrix(const SegRows& rows) {
  Matrix<int> list(static_cast<int>(rows.size()), 3, 0);
  for (int k = 0; k < list.num_rows(); ++k) {
    list[k][0] = rows[k].tag;
    list[k][1] = rows[k].start;
    list[k][2] = rows[k].end;
  }
  return list;
}

Matrix<int> ToMatrix(const PairRows& rows) {
  Matrix<int> list(static_cast<int>(rows.size()), 4, 0);
  for (int k = 0; k < list.num_rows(); ++k) {
    list[k][0] = rows[k].first;
    list[k][1] = rows[k].second;
    list[k][2] = rows[k].start;
    list[k][3] = rows[k].end;
  }
  return list;
}

// haps is held by reference, so it must outlive this object.
AlleleNumbers::AlleleNumbers(const std::map<char, int>& code,
                             const std::vector<std::string> (&haps)[2])
    : haps_(haps) {
  for (const auto& entry : code) {
    // Only allele numbers 0 to 4 have a counter; anything else reads as 0.
    if (entry.second >= 0 && entry.second <= 4)
      table_[static_cast<unsigned char>(entry.first)] = entry.second;
  }
}

int AlleleNumbers::At(int i, int h, int m) const {
  // Individuals without a PED line, and markers past a short allele text,
  // have no allele.
  if (i < 0 || m < 0 || i >= static_cast<int>(haps_[h].size())) return 0;
  const std::string& alleles = haps_[h][i];
  if (m >= static_cast<int>(alleles.size())) return 0;
  return table_[static_cast<unsigned char>(alleles[m])];
}

// Compares counts, so haplotype order does not matter; slot 0 is left out.
bool AlleleNumbers::SameGenotype(int a, int b, int m) const {
  int ca[5] = {0, 0, 0, 0, 0};
  int cb[5] = {0, 0, 0, 0, 0};
  Count(a, m, ca);
  Count(b, m, cb);
  for (int k = 1; k <= 4; ++k)
    if (ca[k] != cb[k]) return false;
  return true;
}

// Tests totals over all three: 4 of allele 1 and 2 of allele 2 pass, 3 and 3 fail.
bool AlleleNumbers::EvenCount(int p, int r, int c, int m) const {
  int counts[5] = {0, 0, 0, 0, 0};
  Count(p, m, counts);
  Count(r, m, counts);
  Count(c, m, counts);
  for (int k = 1; k <= 4; ++k)
    if (counts[k] % 2 != 0) return false;
  return true;
}

// The limit is tested before m is counted: 399 agreeing and 2 disagreeing give 2/400 = 0.005 and
// go on, a third gives 0.0075 and closes the run. Ending at lastSet_ drops trailing disagreements.
void AgreementRunDetector::Feed(int m, bool flag, SegRows& out) {
  if (flag) lastSet_ = m;
  // The marker that ends a run is not counted in it, but it may still be
  // the run's last agreeing marker.
  if (m == end_ || agree_ == 0 || disagree_ / (agree_ + 1.0) > 0.005) {
    if (agree_ > min_) out.push_back({tag_, runStart_, lastSet_ > runStart_ ? lastSet_ : runStart_});
    runStart_ = m;
    agree_ = 0;
    disagree_ = 0;
  }
  if (flag)
    ++agree_;
  else
    ++disagree_;
}

// Counts m neither way, but still closes the open run when m is end_.
void AgreementRunDetector::PassOver(int m, SegRows& out) {
  if (m != end_) return;
  if (agree_ > min_) out.push_back({tag_, runStart_, lastSet_ > runStart_ ? lastSet_ : runStart_});
  runStart_ = m;
  agree_ = 0;
  disagree_ = 0;
}

void CleanUpRows(SegRows& rows, int s, int e) {
  const int k = static_cast<int>(rows.size());
  for (int n = 0; n < k; ++n) {
    if (rows[n].tag == -1) continue;
    if (rows[n].start - s <= 199) rows[n].start = s;
    if (e - rows[n].end <= 199) rows[n].end = e;
    for (int q = n + 1; q < k; ++q) {
      if (rows[q].tag == -1) continue;
      const int gap = rows[q].start - rows[n].end;
      // With equal tags, 0-1000 and 1100-2000 have gap 100 and become 0-2000; later rows are
      // measured from the new end. Absorbed rows stay, tagged -1.
      if (gap >= 1 && gap <= 199 && rows[q].tag == rows[n].tag) {
        rows[n].end = rows[q].end;
        rows[q].tag = -1;
      }
    }
  }
}

}  // namespace velmora
