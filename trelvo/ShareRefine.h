// Share-row boundaries that the sharing could not place: where the sharing
// tools left a stretch's genotypes out (the family's own losses of a first
// calling), a crossover inside it is put at the stretch's edge, and over the
// rest of the stretch a child carries the wrong haplotype. Each boundary
// inside such a stretch is moved to the marker at which the family model,
// decoding the two rows around it with the first row's labels before the
// marker and the second row's from it, finds the family's signal cheapest.
#ifndef TRELVO_SHAREREFINE_H
#define TRELVO_SHAREREFINE_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FamilyModel_engine.h"
#include "Matrix.h"
#include "RegionsBed.h"
#include "Vector.h"
#include "XModel.h"

// The model of file-form share row j among row_models (one per row, or
// nullptr for the autosomal model throughout): nullptr for an autosomal row.
const XModel* row_model(const std::vector<XModel>* row_models, int j);

// Whether two share rows are decoded with the same model (both autosomal,
// or both X with the same children's sex). Only a boundary between such rows
// is moved: one between a pseudo-autosomal row and an X row stays where the
// region ends.
bool same_row_model(const std::vector<XModel>* row_models, int a, int b);

// One stretch on a chromosome's markers: zero-based first and last marker,
// the flank included, and the line of the file it comes from.
struct MarkerStretch {
  int first = 0;
  int last = 0;
  long line = 0;
};

// Markers on each side of a stretch where a boundary still counts as inside.
constexpr int kRefineFlank = 10;
// Markers of the decoding window on each side of a stretch.
constexpr int kRefineWindow = 200;

// The stretches of `regions` on chromosome `chromosome` (1..22) as marker
// ranges of the chromosome's ascending `positions` (its first `markers`),
// widened by `flank` markers on each side and clipped to the chromosome. A
// stretch holding no marker is left out.
std::vector<MarkerStretch> stretches_on_markers(const std::vector<Region>& regions, int chromosome,
                                                const Vector<int>& positions, int markers,
                                                int flank);

// The boundary search: the cheapest k in [lo, hi] by cost(k), looked for at
// every 10th marker from lo (and at hi), then at every marker within 10 of
// the best found. `current` (within [lo, hi]) is kept unless another marker
// costs less by more than rounding.
int pick_boundary(const std::function<double(int)>& cost, int lo, int hi, int current);

// The decoding cost of markers window_first .. window_last (zero-based)
// with the labels of zero-based share row `before` up to marker k - 1 and
// those of `after` from k (window_first < k <= window_last): the lowest
// final score of the first part plus the second part's final score in the
// all-normal state (the decoder's paths end there). A very large number when
// the model cannot take the rows. x: the two rows' model on X (nullptr:
// autosomal).
double split_decoding_cost(FamilyDecoder& decoder, int all_states, const Vector<int>& before,
                           const Vector<int>& after, const Matrix<double>& lrr,
                           const Matrix<double>& baf, const Vector<double>& pfb, int window_first,
                           int window_last, int k, const XModel* x = nullptr);

// The cost of a split of two zero-based share rows at marker k (as
// split_decoding_cost, over a window the caller chose).
using SplitCost = std::function<double(const Vector<int>& before, const Vector<int>& after, int k)>;

// The boundary before file-form share row j (at zero-based marker boundary,
// row j's first) tried at every marker of [lo, hi] and moved to the one
// pick_boundary finds cheapest by cost. lo and hi are first clipped so that
// both rows keep a marker and a first part of the chromosome's first marker
// alone (it has no final scores) is not tried: with window_first, the
// window's first marker. Returns the boundary found (boundary itself when it
// stays; -1 when nothing is left to try); only the two rows' first and last
// markers change.
int move_row_boundary(Matrix<int>& rows, int j, int boundary, int& lo, int& hi, int window_first,
                      const SplitCost& cost);

// Moves the boundaries of a chromosome's file-form share rows (one-based
// first and last marker, then two labels per member; in marker order) that
// lie inside one of `stretches` or on the marker right after it: the first
// marker of a row whose labels differ from the row before it and which
// begins right after it. The boundary goes to the marker of the stretch or
// the one after it that pick_boundary finds cheapest by
// split_decoding_cost, over the stretch and kRefineWindow markers on each
// side, clipped to the two rows. Only the two rows' first and
// last markers change, and both keep at least one marker. A pair of rows
// the model cannot take (ShareRowProblem, over the first `markers` markers)
// is left as it is; the calling step names it. Each move is told in log.
// Returns the number of boundaries moved. row_models: nullptr (autosomal),
// or one XModel per row; each pair of rows is decoded with its model, a
// pair of different models is left as it is, and models that do not number
// the rows leave every row as it is.
int refine_share_rows(Matrix<int>& rows, const std::vector<MarkerStretch>& stretches,
                      FamilyDecoder& decoder, int all_states, const Matrix<double>& lrr,
                      const Matrix<double>& baf, const Vector<double>& pfb, int markers,
                      int chromosome, const std::string& stretch_file, std::FILE* log,
                      const std::vector<XModel>* row_models = nullptr);

#endif
