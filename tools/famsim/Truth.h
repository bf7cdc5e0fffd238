// The truth of a simulated family, as it is written to the truth files and
// as tests compare it with what the programs infer.
#ifndef FAMSIM_TRUTH_H
#define FAMSIM_TRUTH_H

#include <vector>

#include "Family.h"

namespace famsim {

// One CNV of one member: a maximal run of markers covered by one event.
// Inherited events split where a child's inheritance switches haplotype.
// Copy numbers are absolute; a member at its normal copy number (a male's
// one X) has no CNV there.
struct TruthCnv {
  int member;
  int chr;      // index into Family::chroms
  int first;    // marker indices within the chromosome, inclusive
  int last;
  int cn;
  int event;    // index into Family::events
};

// One stretch of a child's founder haplotypes (0..3 in memory).
struct HaplotypeStretch {
  int member;
  int chr;
  int first;
  int last;
  int paternal;
  int maternal;
};

// All CNVs, by member, then chromosome, then position.
std::vector<TruthCnv> truth_cnvs(const Family& family);
// All children's haplotype stretches, by child, then chromosome, then position.
std::vector<HaplotypeStretch> haplotype_stretches(const Family& family);

}  // namespace famsim

#endif
