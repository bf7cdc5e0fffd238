// Family events: a family's CNVs as one record per stretch over which the
// set of carrying members, their copy numbers and the children's origins
// stay the same. Made from the truth (famsim's one line per member and CNV)
// and from the calls (trelvo's lines, touching pieces with the same states
// joined), so that the two can be compared record for record.
#ifndef CNVSCORE_EVENTS_H
#define CNVSCORE_EVENTS_H

#include <string>
#include <vector>

#include "CallsFile.h"
#include "FamilyCnv.h"
#include "TruthFiles.h"

namespace cnvscore {


struct FamilyEvent {
  int chr = 0;
  int first = 0;  // marker indices of the chromosome, 1-based, inclusive
  int last = 0;
  long long first_pos = 0;  // base positions; 0 where the input does not give them
  long long last_pos = 0;
  std::vector<int> cn;          // per member, file-list order
  std::vector<int> normal;      // per member: its normal copy number there (2 where empty)
  std::vector<events::Origin> origin;   // per child; None where the child carries nothing
  int pieces = 1;               // calls lines joined into it
  int score = 0;                // highest confidence of its lines (calls only)
  long line = 0;                // first line of the input, for the lists

  int markers() const { return last - first + 1; }
  int normal_of(int member) const {
    return member < static_cast<int>(normal.size()) ? normal[member] : 2;
  }
  bool carries(int member) const { return cn[member] != normal_of(member); }
  // A loss: fewer copies than the member's normal copy number.
  bool loss(int member) const { return cn[member] < normal_of(member); }
};

// Events of the truth for a family of `members` members (at least as many as
// the truth names). Records of one member that overlap are added up (copy
// numbers relative to the member's normal one: 2, or by ploidy); a child's
// origin is paternal or maternal by the founder haplotype that carries the
// CNV, denovo for a de novo CNV.
std::vector<FamilyEvent> truth_events(const std::vector<TruthCnvLine>& lines, int members,
                                      const events::FamilyPloidy* ploidy = nullptr);

// Events of the calls: touching lines with the same copy numbers and the
// same origins of the carrying children are one event.
std::vector<FamilyEvent> call_events(const std::vector<CallsLine>& lines, int members,
                                     const events::FamilyPloidy* ploidy = nullptr);

// "FAM1_mother CN1, FAM1_child1 CN1 maternal": the carriers of an event.
std::string describe_carriers(const FamilyEvent& e, const std::vector<std::string>& ids);

}  // namespace cnvscore

#endif
