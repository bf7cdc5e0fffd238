// The family CNV model: joint copy-number states of a nuclear family, the
// emission costs of one marker, Viterbi decoding of one share segment, the
// marker confidence of a decoded path and the CNV segments it yields.
//
// A share row in zero-based form is (first marker F, last marker E, then two
// founder haplotype labels 0..3 per child); the father carries founder
// haplotypes 0 and 1, the mother 2 and 3. A joint state is a pair
// (haplotype-state index j = h0 + 3 h1 + 9 h2 + 27 h3, de novo index
// k = d0 + 5 d1 + 25 d2 + ...), h in {0, 1, 2} copies per founder haplotype and
// d in {0..4} the de novo copy number of each child (2: no de novo event).
//
// The functions take their vectors by const reference; none of them changes
// its inputs. Inputs outside the model (labels outside 0..3, more than
// kMaxChildren children, F above E, matrices that do not cover the segment)
// are refused without touching memory out of range: see each function.
//
// The model functions take an optional XModel (XModel.h) for a share row on
// chromosome X outside the pseudo-autosomal regions. Left out, or with x
// false, they are the autosomal model. With it, a row whose children's
// labels do not match their sex (a daughter carries the father's label 0, a
// son his label 1, each with a mother's label 2 or 3), or whose sexes do not
// cover its children, is refused as a row outside the model.
#ifndef TRELVO_FAMILYMODEL_H
#define TRELVO_FAMILYMODEL_H

#include <string>

#include "Matrix.h"
#include "Vector.h"
#include "XModel.h"

// De novo indices run up to 5^n - 1, taken from the powers 5^0 .. 5^9.
constexpr int kMaxChildren = 9;

// ---- joint state space (model_state_space.cpp) ---------------------------

// base^digits rows, digits columns; row r holds the digits of r, least
// significant in column 0. Tables of more than 2^26 entries (and a base
// below 1 or negative digit count) give an empty matrix.
Matrix<int> getIndexMatrix(int base, int digits);

// Whether the children of zero-based share row share_row carry the father's
// haplotypes as x says their sex is: a daughter his X (label 0), a son his
// Y (label 1), each with one of the mother's (2 or 3), in either column.
// 0 when they do (or x is nullptr or not X), -1 when x gives the sex of
// another number of children, else the first child (1-based) that does not.
int XLabelMismatch(const Vector<int>& share_row, const XModel* x);

// 1 when (a, b) is (0, 2) or (2, 0): one haplotype deleted, the other doubled.
int isZeroAndTwo(int a, int b);

// The allowed-state list of a share row: S rows of (j, k), ascending in j
// and then k. A share row that is not of the form 2 + 2n (n <= 9) or that
// has a label outside 0..3 gives a 0 x 2 matrix. On X only states with
// h1 = 0 and every member's copy number within 0..4 are listed, and the
// zero-and-two test (without all_states) looks at the mother and daughters.
Matrix<int> getCurrentAllowedStateDenovoCNV(const Vector<int>& share_row, int max_denovo,
                                            int all_states, const XModel* x = nullptr);

// The S x S predecessor table of an allowed-state list (ascending state
// numbers, then -1), with the haplotype-change counts and de novo change sums
// of every admitted step in hap_changes and denovo_changes.
Matrix<int> getPriviousAllowedStateDenovoCNV(const Matrix<int>& allowed, int max_hap_change,
                                             int children, Matrix<int>& hap_changes,
                                             Matrix<int>& denovo_changes);

// ---- emission model (model_emission.cpp) ---------------------------------

// BAF cost (negative log density) of genotype (copy number c, b B alleles).
double ComputeProbBAF(double baf, double sd, int copy, int b_alleles);

// Emission costs of one marker for every member, relative to copy number 2,
// in the population-frequency form. lrr_cost and baf_cost are m x 5 (resized
// when smaller). lrr_means and lrr_sds need 5 entries and baf_sds 4; with
// fewer, every cost is set to 0.
void ComputeLogLikelihood(const Vector<double>& lrr_row, const Vector<double>& lrr_means,
                          const Vector<double>& lrr_sds, const Vector<double>& baf_sds,
                          const Vector<double>& baf_row, double pi, double pi0, double pfb,
                          Matrix<double>& lrr_cost, Matrix<double>& baf_cost);

// The same in the best-genotype form; cn_only nonzero marks a marker whose
// BAF carries no information.
void ComputeLogLikelihoodMax(const Vector<double>& lrr_row, const Vector<double>& lrr_means,
                             const Vector<double>& lrr_sds, const Vector<double>& baf_sds,
                             const Vector<double>& baf_row, double pi, double pi0, int cn_only,
                             Matrix<double>& lrr_cost, Matrix<double>& baf_cost);

// Running minimum of the arguments, first argument first: the smallest of
// them (a NaN after the first is passed over). The name is the one the
// emission step and its tests have always used for it.
double myminfunction(double a, double b);
double myminfunction(double a, double b, double c);
double myminfunction(double a, double b, double c, double d);
double myminfunction(double a, double b, double c, double d, double e);

// ---- decoding, confidence, segments --------------------------------------

// Viterbi decoding of one share row (model_decode.cpp). path becomes
// (E + 1) x (n + 4): rows F..E hold h0..h3 and the de novo digits; row E is
// always the all-normal state ((1, 0, 1, 1) on X). confidence becomes the
// marker confidence of that path (E + 1 entries, 0 below F). A share row the
// model cannot take leaves path with 0 rows and confidence empty.
void DecodeCNVNuclearFamilyDenovoCNVUpdatedNew(
    const Vector<int>& share_row, const Matrix<double>& baf, const Matrix<double>& lrr,
    const Vector<double>& path_weights, const Vector<double>& lrr_means,
    const Vector<double>& lrr_sds, const Vector<double>& baf_sds, double pi,
    const Vector<double>& pfb, int baf_max, int all_states, Matrix<int>& path,
    Vector<double>& confidence, const XModel* x = nullptr);

// Marker confidence of a decoded path (model_confidence.cpp): per marker the
// log-likelihood ratio of the decoded copy numbers against each member's
// normal copy number (2 for everybody on an autosome; on X 1 for the father
// and sons). E + 1 entries; empty when the inputs do not cover F..E.
Vector<double> ComputeConfidenceScoreDenovoCNV(
    const Vector<int>& share_row, const Matrix<double>& baf, const Matrix<double>& lrr,
    const Vector<double>& lrr_means, const Vector<double>& lrr_sds,
    const Vector<double>& baf_sds, double pi, const Vector<double>& pfb,
    const Matrix<int>& path, int baf_max, const XModel* x = nullptr);

// The CNV segment table of a decoded path (model_segments.cpp): one row of
// 2a + 1 columns (a = n + 4) per retained segment - first and last marker,
// the joint state, the members' copy numbers, the confidence score - or one
// row of -1000 values when none is retained. The confidence score is a sum of
// per-marker integers and is held in 64 bits so that long segments cannot
// overflow it. file_name is not used: the table is returned, not written.
// On X a segment is a stretch away from the normal state (1, 0, 1, 1), the
// copy numbers are absolute (h[a] + h[b] + d - 2 for a child), and a segment
// that leaves every member at its normal copy number is not retained.
Matrix<long long> SaveCNVSegments(const Vector<int>& share_row, const Matrix<int>& path,
                                  const Vector<double>& confidence,
                                  const std::string& file_name, const XModel* x = nullptr);

// ---- share rows of the calling step (model_share_rows.cpp) ----------------

// 0.001 (haplotype prior), lam (haplotype change), 0 (de novo prior),
// lam + 1 (de novo change).
Vector<double> PathWeights(double lam);

// Why file-form share row j (first marker, last marker, two labels 1..4 per
// member, both markers one-based) cannot be decoded against family matrices
// of `members` columns and `markers` rows; empty when it can.
std::string ShareRowProblem(const Matrix<int>& share_rows, int j, int members, int markers);

// File-form share row j in zero-based form: F - 1, E - 1, the children's
// labels - 1 (the parents' label columns are dropped).
Vector<int> ZeroBasedShareRow(const Matrix<int>& share_rows, int j);

#endif
