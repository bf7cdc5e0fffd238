// Share-row labels tried again around the calls themselves. The sharing
// places a child's crossover from genotypes, and inside a CNV these say
// little: a lost copy leaves the other allele twice, a gained one shows
// both. So a crossover that falls inside a call, or a few markers beside
// it, is often drawn some markers off, and the child then carries the wrong
// haplotype over part of the call: the decoder explains the difference as
// a de novo piece or gives the call to the wrong members. Three repairs,
// each decided by the family model's own costs:
//   - a row of fewer than kShortRow markers is joined to its neighbour: it
//     can hold no call, and as the decoder ends every row in the all-normal
//     state it cuts a call that runs through it in two;
//   - a boundary between two rows with a call inside either of them at most
//     kRelabelReach markers from it is moved to the marker, anywhere inside
//     those calls or at their ends, where the two rows' labels decode the
//     family's signal cheapest (the boundary stays unless another marker
//     costs less);
//   - a call that begins at a row's first marker, where the row before
//     ends without a call, entered its state for free (every row's decoding
//     starts free); it is kept only when its evidence also pays for the
//     entry, as a call inside a row must.
#ifndef TRELVO_SHARERELABEL_H
#define TRELVO_SHARERELABEL_H

#include <cstdio>
#include <string>
#include <vector>

#include "FamilyModel_engine.h"
#include "Matrix.h"
#include "Vector.h"
#include "XModel.h"

// Rows of fewer markers are joined to a neighbour.
constexpr int kShortRow = 5;
// Markers between a call and a boundary that still make it the call's.
constexpr int kRelabelReach = 100;
// Markers of the decoding window on each side of the searched stretch.
constexpr int kRelabelWindow = 200;

// A call of one decoded share row: zero-based first and last marker, and
// the cost of entering its state from the all-normal one (change weights of
// the decoder: the haplotype change weight per copy of a founder haplotype
// away from one, the de novo weight per unit of a child's de novo copy
// number away from two) against its evidence (the confidence score, in
// units of 1e-5).
struct RowCall {
  int first = 0;
  int last = 0;
  double entry_cost = 0;
  long long score = 0;
};

// The calls that the calling step writes for zero-based share row `row`
// (segments of at least three markers), as `decoder` decodes it; none for a
// row the model cannot take. x: the row's model on X (nullptr: autosomal);
// the entry cost is then counted from the normal state (1, 0, 1, 1).
std::vector<RowCall> decode_row_calls(FamilyDecoder& decoder, const Vector<double>& path_weights,
                                      const Vector<int>& row, const Matrix<double>& lrr,
                                      const Matrix<double>& baf, const Vector<double>& pfb,
                                      const XModel* x = nullptr);

// Joins each row of a chromosome's file-form share rows (one-based first
// and last marker, two labels per member; in marker order) that holds fewer
// than kShortRow markers to the row right before it (the first row to the
// one right after it), when both can be decoded (ShareRowProblem over
// `members` and `markers`) and no marker lies between them. Each join is
// told in log; returns their number. row_models: nullptr (autosomal), or one
// XModel per row, kept in step with the rows: only rows of the same model
// (ShareRefine.h same_row_model) are joined, and with models that do not
// number the rows nothing is joined.
int join_short_rows(Matrix<int>& rows, int members, int markers, int chromosome, std::FILE* log,
                    std::vector<XModel>* row_models = nullptr);

// What relabel_share_rows did.
struct RelabelResult {
  int joined = 0;  // short rows joined to a neighbour
  int moved = 0;   // boundaries moved
  // Zero-based first markers of the calls to leave out: calls at a row's
  // first marker whose evidence does not pay for their entry.
  std::vector<int> unpaid_starts;
};

// The three repairs above on a chromosome's file-form share rows, with the
// decoder and change weights of the calling (`lam`): short rows joined, the
// boundaries near the calls of a first decoding moved (and short rows that
// leaves joined too), and the final rows decoded for the calls at their
// first markers. Rows the model cannot take are left as they are. Each
// change is told in log. row_models: nullptr (autosomal), or one XModel per
// row, kept in step with the rows as they are joined; each row is decoded
// with its model, and a boundary between rows of different models (the
// end of a pseudo-autosomal region) is neither moved nor joined across.
// Models that do not number the rows leave the rows as they are.
RelabelResult relabel_share_rows(Matrix<int>& rows, FamilyDecoder& decoder, int all_states,
                                 double lam, const Matrix<double>& lrr, const Matrix<double>& baf,
                                 const Vector<double>& pfb, int markers, int chromosome,
                                 std::FILE* log, std::vector<XModel>* row_models = nullptr);

// The calls lines (tab-separated, the call's one-based first marker in the
// second field) without those whose first marker is one of
// `unpaid_starts` (zero-based).
std::string drop_calls_starting_at(const std::string& lines, const std::vector<int>& unpaid_starts);

#endif
