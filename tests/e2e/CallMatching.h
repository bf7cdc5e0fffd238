// trelvo's CNV lines as calls of single members, matched against the truth,
// and the test of whether a true CNV is one the caller can report at all.
#ifndef TESTS_E2E_CALLMATCHING_H
#define TESTS_E2E_CALLMATCHING_H

#include <string>
#include <vector>

#include "FamilyData.h"
#include "Transmission.h"

namespace e2e {

// One member's copy number on one CNV line, where it is not 2.
struct MemberCall {
  int member = 0;  // file-list position
  int chr = 0;
  int first = 0;
  int last = 0;
  int cn = 2;
  bool denovo = false;  // a child whose de novo digit is not 2
};

std::vector<MemberCall> member_calls(const std::vector<CallLine>& lines);

// Same member and chromosome, both losses or both gains, at least one marker
// in common; the size of the common part (0 when they do not match).
int matching_overlap(const MemberCall& call, const TrueCnv& cnv);

// The matching call with the largest common part, or nullptr.
const MemberCall* best_call(const std::vector<MemberCall>& calls, const TrueCnv& cnv);

// Why a true CNV cannot be asked of the caller on this run.
enum class Uncallable {
  No,            // it can
  Short,         // fewer markers than the minimum
  WrongLabels,   // velmora's labels are wrong somewhere over it
  SplitByRows,   // no share row holds three of its markers
};

// The caller decodes each share row on its own. An inherited CNV sits on a
// founder haplotype, so the copy numbers of every child follow the labels:
// where velmora's labels for the CNV's side are wrong for some child, no
// joint state explains the family's data and the call breaks up or moves to
// other members. A segment needs three markers within one share row to be
// reported; a CNV that spans a row boundary is reported from the part in a
// row that holds three of its markers (from the row's first marker, when it
// runs across the row's start).

Uncallable why_uncallable(const FamilyData& data, const Transmissions& tx, const TrueCnv& cnv,
                          int min_markers);

}  // namespace e2e

#endif
