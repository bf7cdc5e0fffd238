// Transmissions between children, from the truth and from velmora's share
// lists. velmora gives the first child the labels 1 and 3 everywhere, so its
// labels say nothing absolute; what they do say is whether a later child
// carries the same paternal (and the same maternal) founder haplotype as the
// first child. Both sources are turned into that yes/no per SNP of velmora's
// map and compared there.
#ifndef TESTS_E2E_TRANSMISSION_H
#define TESTS_E2E_TRANSMISSION_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FamilyData.h"

namespace e2e {

enum Side { Paternal = 0, Maternal = 1 };

// One later child on one chromosome, per SNP (velmora's map order).
struct Relation {
  std::vector<char> truth[2];  // same founder haplotype as the first child, by the truth
  std::vector<char> agree[2];  // velmora's labels say the same as the truth
};

// The founder haplotype side of a label (1, 2 father; 3, 4 mother); -1 for 0
// (a marker velmora left without labels) and anything else.
int label_side(int label);

// Builds the relation of child `member` (file-list position >= 4) with the
// first child on chromosome chr. Every SNP must lie in a true stretch of
// both children; an SNP that no share line covers, or whose pair lacks a
// label of the side, counts as disagreeing.
bool build_relation(const FamilyData& data, int chr, int member, Relation& out,
                    std::string& error);

// SNP index range [begin, end) of the SNPs whose marker index lies in
// [first, last].
std::pair<size_t, size_t> snp_range(const SnpList& snps, int first, int last);

// Fraction of true entries of v (0 for an empty v), and of v restricted to
// the positions where mask is set (sets counted to the number of them).
double fraction(const std::vector<char>& v);
double fraction(const std::vector<char>& v, const std::vector<char>& mask, size_t& counted);

// The SNPs at which velmora can be held to the truth for this child and
// side: farther than `margin` SNPs from every change of either of the
// child's true relations, and from every deletion of a member whose
// genotypes the comparison of the two children reads (the parent of the
// side, the first child, this child).
std::vector<char> settled_snps(const FamilyData& data, int chr, int member, Side side,
                               const Relation& rel, int margin);

// All relations of a family, and whether velmora's labels are right over a
// stretch of markers.
class Transmissions {
 public:
  bool build(const FamilyData& data, std::string& error);
  const Relation& at(int chr, int member) const { return rel_.at({chr, member}); }
  // True when, for every later child, velmora agrees with the truth at every
  // SNP between marker indices first and last on the given side (both sides
  // when side is -1).
  bool right_over(int chr, int first, int last, int side) const;

 private:
  const FamilyData* data_ = nullptr;
  std::map<std::pair<int, int>, Relation> rel_;
};

}  // namespace e2e

#endif
