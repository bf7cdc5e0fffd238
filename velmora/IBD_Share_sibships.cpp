// Sibships: every later sibling is coded against the first one (the
// reference) and the whole sibship is stored at once. With ungenotyped
// parents only the sib-pair sharing is known; with one or two genotyped
// parents, runs of genotype tests inside each shared stretch decide through
// which parent the sibling shares with the reference.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "IBD_Share.h"
#include "IBD_Share_ready.h"
#include "IBD_Share_runs.h"

using velmora::AgreementRunDetector;
using velmora::AlleleNumbers;
using velmora::HasSegments;
using velmora::ParentsReady;
using velmora::SegRow;
using velmora::SegRows;

namespace {

std::string RowsText(const SegRows& rows) {
  std::string text;
  for (const SegRow& row : rows)
    text += std::to_string(row.tag) + "\t" + std::to_string(row.start) + "\t" +
            std::to_string(row.end) + "\n";
  return text;
}

void DumpRows(const SegRows& rows) {
  if (rows.empty()) return;
  std::string text;
  for (const SegRow& row : rows) {
    text += "\n Temp seg1:  ";
    for (int value : {row.tag, row.start, row.end}) text += "\t  " + std::to_string(value);
  }
  text += "\n";
  std::cerr << text;
}

// Sets codes[s][j] = codes[s][from] ^ mask for s in lo..hi, kept inside the
// matrix.
void SetCodes(Matrix<int>& codes, int j, int from, int mask, int lo, int hi) {
  lo = std::max(lo, 0);
  hi = std::min(hi, codes.num_rows() - 1);
  for (int s = lo; s <= hi; ++s) codes[s][j] = codes[s][from] ^ mask;
}

// One per-marker test of the genotyped-parent routines, fed to its own
// agreement run detector.
struct SibTest {
  int parent;    // individual whose alleles join the even-count test; -1 for same genotype
  int minCount;  // a run needs more agreeing markers than this
  int tag;       // XOR applied to the reference's code over the run
};

// The tests of a sibship with one or two genotyped parents, and the codes
// that go with them.
struct SibTestPlan {
  bool two;         // both parents genotyped
  int mask;         // XOR switching the genotyped parent's haplotype (one parent)
  int defaultXor;   // code XOR over a shared stretch before any run is found
  SibTest tests[3] = {};
  size_t count;

  SibTestPlan(bool bothGenotyped, int f, int m, int sampleNum)
      : two(bothGenotyped), mask(f < sampleNum ? 2 : 1), defaultXor(two ? 2 : 3 - mask) {
    if (two) {
      tests[0] = {f, 100, 2};
      tests[1] = {m, 100, 1};
      tests[2] = {-1, 150, 0};
      count = 3;
    } else {
      tests[0] = {mask == 2 ? f : m, 100, mask};
      tests[1] = {-1, 200, 0};
      count = 2;
    }
  }
  // Tags of the rows that cut earlier rows short in the overlap pass.
  bool Truncating(int tag) const { return two ? (tag == 2 || tag == 1) : tag == mask; }
};

// Runs every test of the plan over the shared stretch s0..e0 of the
// reference r and the sibling c; the candidate rows, in detector order.
SegRows DetectRuns(const IBD_Share& share, const SibTestPlan& plan, const AlleleNumbers& alleles,
                   int r, int c, int s0, int e0) {
  SegRows V;
  std::vector<AgreementRunDetector> detectors;
  for (size_t d = 0; d < plan.count; ++d)
    detectors.emplace_back(s0, e0, plan.tests[d].minCount, plan.tests[d].tag);
  for (int s = s0; s <= e0; ++s) {
    if (share.PassedOver(s)) {
      for (size_t d = 0; d < plan.count; ++d) detectors[d].PassOver(s, V);
      continue;
    }
    for (size_t d = 0; d < plan.count; ++d) {
      const SibTest& test = plan.tests[d];
      const bool flag = test.parent < 0 ? alleles.SameGenotype(r, c, s)
                                        : alleles.EvenCount(test.parent, r, c, s);
      detectors[d].Feed(s, flag, V);
    }
  }
  return V;
}

// Rows lying inside a longer one are dropped; equal ends keep both.
void DropNestedRows(SegRows& V) {
  const int rows = static_cast<int>(V.size());
  for (int p = 0; p + 1 < rows; ++p) {
    if (V[p].tag == -1) continue;
    for (int q = p + 1; q < rows; ++q) {
      if (V[q].tag == -1) continue;
      if (V[p].start >= V[q].start && V[p].end < V[q].end) V[p].tag = -1;
      if (V[p].start <= V[q].start && V[p].end > V[q].end) V[q].tag = -1;
    }
  }
}

// A later switching row cuts the earlier row short; a later IBD2 row and an
// earlier row meet in the middle of their overlap.
void SettleOverlaps(SegRows& V, const SibTestPlan& plan) {
  const int rows = static_cast<int>(V.size());
  for (int p = 0; p < rows; ++p) {
    if (V[p].tag == -1) continue;
    for (int q = p + 1; q < rows; ++q) {
      if (V[q].tag == -1) continue;
      if (V[q].start < V[p].end && plan.Truncating(V[q].tag)) V[p].end = V[q].start;
      if (V[q].start < V[p].end && V[q].tag == 0) {
        const int mid = (V[p].end + V[q].start) / 2;
        V[p].end = mid;
        V[q].start = mid;
      }
    }
  }
}

// A short row far from the row before it is taken as noise.
void DropStrayShortRows(SegRows& V) {
  const int rows = static_cast<int>(V.size());
  for (int q = 1; q < rows; ++q) {
    if (V[q].tag == -1) continue;
    if (V[q].end - V[q].start <= 199 && V[q].start - V[q - 1].end > 200) V[q].tag = -1;
  }
}

}  // namespace

int IBD_Share::IBD_Offsprings(int a) {
  const int f = ParentIndex(a, 1);
  const int m = ParentIndex(a, 2);
  std::cerr << "\n...................................................OF"
            << "\nComputing: " << PedInfo[a].ID << "  ";
  // Added parents are founders with segments; a parent without any would
  // leave its children without labels to copy, so they wait.
  if (!ParentsReady(*this, a, f, m)) return 1;

  const Vector<int> sibs = GetOffspring(PedInfo[a].Father, PedInfo[a].Mother);
  const int n = sibs.size();
  const Matrix<int> F = HapSegToHapSeq(f);
  const Matrix<int> Mo = HapSegToHapSeq(m);
  const int M = SNPNum > 0 ? SNPNum : 0;
  // The reference sibling carries both parents' first haplotypes (code 0).
  Matrix<int> S(M, n, 3);
  for (int s = 0; s < M; ++s) S[s][0] = 0;

  for (int j = 1; j < n; ++j) {
    Matrix<int> D = IBD_getmatch(sibs[0], sibs[j], 3);
    for (int k = 0; k < j; ++k) {
      const Matrix<int> Q = SibpairIBD2(sibs[k], sibs[j]);
      const SegRows ibd2 = velmora::ToRows(Q);
      std::cerr << "\nThere are " << Q.num_rows() << " IBD=2 segment.\n" << RowsText(ibd2);
      // Sharing both haplotypes with sibling k, j takes k's code there.
      for (const SegRow& row : ibd2)
        if (row.tag != -1) SetCodes(S, j, k, row.tag, row.start, row.end - 1);
      D = Subtraction(D, Q);
      std::cerr << "\nThere are " << D.num_rows() << " undetected segment.\n"
                << RowsText(velmora::ToRows(D));
      if (D.num_rows() == 0) break;
    }
    // Sharing exactly one haplotype with the reference is read as sharing
    // the father's: code 1.
    for (const SegRow& row : velmora::ToRows(D)) {
      const int lo = std::max(row.start, 0);
      const int hi = std::min(row.end - 1, M - 1);
      for (int s = lo; s <= hi; ++s) S[s][j] = 1;
    }
  }
  SaveShareSeqToSeg(F, Mo, S, sibs);
  return 0;
}

int IBD_Share::IBD_OneParentOffsprings(int a) { return IBD_GenotypedParentOffsprings(a, 1); }

int IBD_Share::IBD_TwoParentsOffsprings(int a) { return IBD_GenotypedParentOffsprings(a, 2); }

int IBD_Share::IBD_GenotypedParentOffsprings(int a, int genotypedParents) {
  const bool two = genotypedParents == 2;
  const int f = ParentIndex(a, 1);
  const int m = ParentIndex(a, 2);
  std::cerr << (two ? "\n....................................................PPO"
                    : "\n....................................................PO")
            << "\nComputing: " << PedInfo[a].ID << "  ";
  if (!ParentsReady(*this, a, f, m)) return 1;

  const Vector<int> sibs = GetOffspring(PedInfo[a].Father, PedInfo[a].Mother);
  const Matrix<int> F = HapSegToHapSeq(f);
  const Matrix<int> Mo = HapSegToHapSeq(m);
  const int n = sibs.size();
  if (n == 0) return 1;
  const int r = sibs[0];
  if (!HasSegments(Haps, r)) {
    std::cerr << " Brother: " << PedInfo[r].ID << " First! \n";
    return 1;
  }
  const Matrix<int> R = HapSegToHapSeq(r);
  const int M = SNPNum > 0 ? SNPNum : 0;
  const SibTestPlan plan(two, f, m, SampleNum);
  const AlleleNumbers alleles(AlleleCode, HapAllele);

  // The reference's code says which haplotype of each parent it carries.
  Matrix<int> S(M, n, 3);
  for (int i = 0; i < M; ++i)
    S[i][0] = 2 * (F[i][1] == R[i][0] ? 1 : 0) + (Mo[i][1] == R[i][1] ? 1 : 0);

  for (int j = 1; j < n; ++j) {
    const int c = sibs[j];
    SegRows accepted;
    const SegRows shared = velmora::ToRows(IBD_getmatch(r, c, 0));
    if (two) std::cerr << "\n" << r << " " << c;
    for (const SegRow& stretch : shared) {
      const int s0 = stretch.start;
      const int e0 = stretch.end;
      std::cerr << "SNP id :" << s0 << " to " << e0 << "\n";
      SetCodes(S, j, 0, plan.defaultXor, s0, e0);

      SegRows V = DetectRuns(*this, plan, alleles, r, c, s0, e0);
      if (!two) DumpRows(V);
      velmora::CleanUpRows(V, s0, e0);
      DropNestedRows(V);
      SettleOverlaps(V, plan);
      DropStrayShortRows(V);
      if (!two) DumpRows(V);
      for (const SegRow& row : V)
        if (row.tag != -1) accepted.push_back(row);
    }
    for (const SegRow& row : accepted) SetCodes(S, j, 0, row.tag, row.start, row.end - 1);
  }
  SaveShareSeqToSeg(F, Mo, S, sibs);
  return 0;
}
