// The working parts behind the family CNV model's functions, shaped so that a
// chromosome of tens of thousands of markers is decoded without allocating
// per marker: parameters prepared once, state tables built once per label
// set, and buffers that are reused from one share row to the next.
//
// Every routine here computes exactly what the functions of FamilyModel.h
// compute, in the same order of operations, so both give the same bits.
#ifndef TRELVO_FAMILYMODEL_ENGINE_H
#define TRELVO_FAMILYMODEL_ENGINE_H

#include <memory>
#include <vector>

#include "FamilyModel.h"
#include "Matrix.h"
#include "Vector.h"

// ---- emission ------------------------------------------------------------

// The model parameters of the emission costs with their logarithms taken
// once. sd[c] and mean[c] are the LRR spread and mean of copy number c;
// baf_sd[c][b] the BAF spread of genotype (c, b).
struct EmissionModel {
  double mean[5] = {};
  double sd[5] = {};
  double log_sd[5] = {};
  double baf_sd[5][5] = {};
  double log_baf_sd[5][5] = {};
  double pi = 0;
  double pi0 = 0;
  // ln((1 - pi0) * 1 + pi0): copy number 0's BAF likelihood is always 1.
  double log_baf_zero = 0;

  // False (and nothing set) when lrr_means or lrr_sds hold fewer than 5
  // entries or baf_sds fewer than 4.
  bool init(const Vector<double>& lrr_means, const Vector<double>& lrr_sds,
            const Vector<double>& baf_sds, double pi, double pi0);

  // Costs of one marker for members 0..m-1: lrr_cost and baf_cost are m x 5,
  // row-major. The population-frequency form with frequency pfb:
  void costs_pfb(const double* lrr, const double* baf, int m, double pfb, double* lrr_cost,
                 double* baf_cost) const;
  // The best-genotype form:
  void costs_max(const double* lrr, const double* baf, int m, int cn_only, double* lrr_cost,
                 double* baf_cost) const;
  // The decoder's choice between the two: the best-genotype form when
  // baf_max is 1 (BAF ignored where pfb is 1.5 or more), else the
  // population-frequency form.
  void costs(const double* lrr, const double* baf, int m, int baf_max, double pfb,
             double* lrr_cost, double* baf_cost) const;

  // Turns the costs costs() gave one member with two copies into those of a
  // male's marker on X outside the pseudo-autosomal regions (lrr, baf,
  // baf_max and pfb as there; a missing BAF leaves the costs as they are,
  // zero, and a BAF that carries no information leaves the BAF costs so):
  // - every copy number, 0 included, is costed against one reference, copy
  //   number 2's likelihood with the outlier weight pi. costs() takes copy
  //   number 0's against copy number 2's with pi0, which is the same where
  //   copy number 2 fits and up to ln(pi / pi0) = 2.3 in copy number 0's
  //   favour where it does not: at every marker of a male's normal X;
  // - all his copies come from his one X, so at every copy number from 1 up
  //   the genotype is all-A (1 - pfb) or all-B (pfb), never mixed, and the
  //   BAF tells copy number 0 from the others alone.
  void male_x_costs(double lrr, double baf, int baf_max, double pfb, double* lrr_cost,
                    double* baf_cost) const;
  // costs(), then male_x_costs() for each member i with male[i] set (male
  // from MaleXMembers; empty off X).
  void family_x_costs(const double* lrr, const double* baf, int m, int baf_max, double pfb,
                      const std::vector<char>& male, double* lrr_cost, double* baf_cost) const;
  // The LRR costs of copy numbers 0..4 at LRR value x.
  void lrr_costs(double x, double* cost) const;
  // The densities of the seven distinct BAF genotypes (1, 0), (1, 1), (2, 1),
  // (3, 1), (3, 2), (4, 1), (4, 3) at BAF value x, which the other genotypes
  // share.
  void baf_densities(double x, double* d) const;
  // Signal files give LRR and BAF values with a few decimals, so the same
  // values come again and again within a sample. After use_memory() both of
  // the above keep their results for recent values (about 4 MB) and give
  // them again instead of computing them anew, the same bits either way. A
  // memory that finds fewer than one value in four among its first
  // kMemoryTrial lookups (values of full precision rarely come again) is no
  // longer looked in. A model with its memory is for one thread at a time.
  void use_memory();
  // Whether the LRR and BAF memories are still looked in.
  bool keeps_lrr() const { return lrr_use.on; }
  bool keeps_baf() const { return baf_use.on; }
  // Asks the processor to bring in the memory slots of the m members' values
  // of a marker still to come, so that its costs need not wait for them.
  void prefetch(const double* lrr, const double* baf, int m) const;

 private:
  static const int kBafMemoryBits = 14;
  static const int kLrrMemoryBits = 16;
  static const long kMemoryTrial = 1L << 15;
  static std::size_t memory_slot(double x, int bits);
  // Lookups and finds of one memory; `on` until its trial shows it of no use.
  struct MemoryUse {
    bool on = false;
    long lookups = 0;
    long found = 0;
    void count(bool hit) {
      found += hit;
      if (++lookups == kMemoryTrial && found < lookups / 4) on = false;
    }
  };
  mutable MemoryUse baf_use, lrr_use;
  struct BafDensities {
    double x;
    double d[7];
  };
  struct LrrCosts {
    double x;
    double cost[5];
  };
  mutable std::vector<BafDensities> baf_memory;
  mutable std::vector<LrrCosts> lrr_memory;
};

// The members (father, mother, children) whose X is one copy under a share
// row's model: the father and the sons on X outside the pseudo-autosomal
// regions; none (male empty) on an autosome or in the regions.
void MaleXMembers(const XModel* x, int members, std::vector<char>& male);

// ---- joint state space ---------------------------------------------------

// The allowed states of one label set with everything the decoder reads per
// state, and the predecessor lists in compact form.
struct StateSpace {
  int children = 0;
  int states = 0;           // S
  bool x = false;           // built for chromosome X (XModel.h)
  int normal_state = -1;    // state number of the all-normal state
  Matrix<int> allowed;      // S x 2: (j, k)
  std::vector<int> digits;  // S x (4 + n): h0..h3, d0..d(n-1)
  std::vector<int> copy;    // S x (n + 2): father, mother, children
  std::vector<int> hap_dev;     // sum |h_x - normal h_x|
  std::vector<int> denovo_dev;  // sum |d_u - 2|
  // Predecessors of state s: entries pred_start[s] .. pred_start[s+1]-1, in
  // ascending state number, with the step's haplotype-change count and de
  // novo change sum.
  std::vector<int> pred_start;
  std::vector<int> pred;
  std::vector<int> hap_change;
  std::vector<int> denovo_change;

  const int* digits_of(int s) const { return &digits[static_cast<size_t>(s) * (4 + children)]; }
  const int* copy_of(int s) const { return &copy[static_cast<size_t>(s) * (2 + children)]; }
};

// Builds the state space of a zero-based share row (labels 0..3, at most
// kMaxChildren children) with maximum de novo count 1 and maximum haplotype
// change 4, as the decoder uses it. False when the row is not of that form
// (or, with an X model, its labels do not match the children's sex).
bool BuildStateSpace(const Vector<int>& share_row, int all_states, StateSpace& space,
                     const XModel* x = nullptr);

// Whether joint state (hp, dp) may precede (hs, ds) at the next marker, with
// the step's haplotype-change count and de novo change sum.
bool AdmitPredecessor(const int* hs, const int* ds, const int* hp, const int* dp, int children,
                      int max_hap_change, int& hap_change, int& denovo_change);

// ---- Viterbi steps -------------------------------------------------------

// A state space with the path weights applied: per state its prior terms,
// and its predecessors grouped by the cost of the step from them.
struct WeightedSpace {
  StateSpace space;
  std::vector<double> prior_hap;     // weight[0] * hap_dev
  std::vector<double> prior_denovo;  // weight[2] * denovo_dev
  // The predecessors of one state whose steps cost the same: hap_change *
  // weight[1] and denovo_change * weight[3]; entries pred[begin..end) in
  // ascending state number.
  struct StepClass {
    double hap_cost;
    double denovo_cost;
    int begin;
    int end;
  };
  // Classes of state s: classes[class_start[s] .. class_start[s+1]-1], the
  // cheapest steps first.
  std::vector<int> class_start;
  std::vector<StepClass> classes;
  std::vector<int> pred;
  // At least 1 and at least every class's |hap_cost| + |denovo_cost|.
  double step_cost_limit = 1;
  // step_class[v * S + p]: the class of state v that holds predecessor p,
  // or -1 when p may not precede v.
  std::vector<int> step_class;
};

void ApplyPathWeights(const Vector<double>& path_weights, WeightedSpace& weighted);

// Marker cost of every state from the marker's emission costs (m x 5 each,
// m = n + 2).
void MarkerCosts(const WeightedSpace& w, const double* lrr_cost, const double* baf_cost,
                 double* marker_cost);

// One forward step at a marker other than the chromosome's first: cur[v] is
// the lowest candidate prev[p] + marker_cost[v] + hap_cost + denovo_cost
// (added in this order) below the 1e7 cap, back[v] its predecessor (-1 when
// none was below the cap). Equal candidates keep the lower state number.
void ForwardStep(const WeightedSpace& w, const double* marker_cost, const double* prev,
                 double* cur, int* back);

// Marker confidence of one marker from its emission costs and the decoded
// path row (h0..h3, de novo digits) under the children's labels, against
// each member's normal copy number (x: XModel.h; its child_male must cover
// the children).
double MarkerConfidence(const double* lrr_cost, const double* baf_cost, const int* path_row,
                        const int* labels, int children, const XModel* x = nullptr);

// ---- the decoder ----------------------------------------------------------

// Decodes share row after share row with fixed parameters, keeping the state
// tables of every label set met and its buffers between rows.
class FamilyDecoder {
 public:
  // False from ready() when the parameter vectors are too short or
  // path_weights holds fewer than 4 entries.
  FamilyDecoder(const Vector<double>& path_weights, const Vector<double>& lrr_means,
                const Vector<double>& lrr_sds, const Vector<double>& baf_sds, double pi,
                int baf_max, int all_states);
  bool ready() const { return ready_; }

  // As DecodeCNVNuclearFamilyDenovoCNVUpdatedNew. Returns false (path with
  // 0 rows, confidence empty) for a share row the model cannot take. x:
  // the row's model on chromosome X (nullptr: autosomal).
  bool decode(const Vector<int>& share_row, const Matrix<double>& baf,
              const Matrix<double>& lrr, const Vector<double>& pfb, Matrix<int>& path,
              Vector<double>& confidence, const XModel* x = nullptr);

  // As decode, but going on from an earlier segment: the scores before the
  // first marker are `start` (one per state of share_row's label set, by
  // state number; 1e10 or more for a state that cannot be reached) instead of
  // 0 for every state, so that the step into the segment is paid. False, as
  // for a row the model cannot take, when start holds another number of
  // scores or the segment begins at the chromosome's first marker.
  bool decode_after(const std::vector<double>& start, const Vector<int>& share_row,
                    const Matrix<double>& baf, const Matrix<double>& lrr,
                    const Vector<double>& pfb, Matrix<int>& path, Vector<double>& confidence,
                    const XModel* x = nullptr);

  // Scores up to the last marker of the latest decode, by state number.
  const std::vector<double>& final_scores() const { return final_scores_; }
  // Number of distinct label sets whose tables have been built.
  int tables_built() const { return static_cast<int>(cache_.size()); }

 private:
  const WeightedSpace* space_for(const Vector<int>& share_row, const XModel* x);
  bool decode_from(const std::vector<double>* start, const Vector<int>& share_row,
                   const Matrix<double>& baf, const Matrix<double>& lrr,
                   const Vector<double>& pfb, Matrix<int>& path, Vector<double>& confidence,
                   const XModel* x);
  // The steps of decode_from over markers first..last: the forward pass
  // (emission costs kept in costs_, back pointers in back_, final_scores_),
  // the back-trace into best_, and the path and marker confidence written.
  void forward_pass(const WeightedSpace& weighted, int first, int last, const std::vector<double>* start,
                    const Matrix<double>& baf, const Matrix<double>& lrr, const Vector<double>& pfb, int m);
  void back_trace(int states, int first, int last);
  void write_path(const StateSpace& space, const Vector<int>& share_row, int first, int last, int m,
                  const XModel* x, Matrix<int>& path, Vector<double>& confidence);

  bool ready_ = false;
  EmissionModel emission_;
  Vector<double> weights_;
  int baf_max_ = 0;
  std::vector<char> male_;  // the decoded row's one-copy members (MaleXMembers)
  int all_states_ = 0;

  struct CacheEntry {
    std::vector<int> labels;
    bool x = false;                 // tables of the X model
    std::vector<char> child_male;   // with x: the children's sex
    std::unique_ptr<WeightedSpace> space;
  };
  std::vector<CacheEntry> cache_;

  std::vector<double> costs_;  // per marker of the segment: m x 5 LRR, m x 5 BAF
  std::vector<int> back_;      // per marker of the segment: S back pointers
  std::vector<double> marker_cost_, prev_, cur_, final_scores_;
  std::vector<int> best_;
};

#endif
