// The CNVs of a family: trelvo's calls lines, sorted by chromosome and
// marker, with the touching pieces of one CNV joined. The one joining of
// calls into CNVs: the exports, the scorer and the tools all call it.
//
// trelvo decodes each share row on its own, so a CNV that crosses a row
// boundary comes out as one line per row. Two lines are pieces of one CNV
// when they lie on the same chromosome, the second starts at the marker after
// the last one of the first, and every member has the same copy number on
// both (the exports' rule); the event rule also asks every child that
// carries a change to have the same origin on both. The joined CNV spans all
// pieces and keeps the highest confidence.
#ifndef EVENTS_FAMILYCNV_H
#define EVENTS_FAMILYCNV_H

#include <string>
#include <vector>

#include "CallsFile.h"
#include "Ploidy.h"

namespace events {

// Where a child's change comes from, from the founder haplotype states and
// the child's labels: a changed paternal haplotype (1 or 2), a changed
// maternal one (3 or 4), both, a de novo event, or no change at all.
enum class Origin { None, Paternal, Maternal, Biparental, DeNovo };
const char* origin_name(Origin origin);
// The origin of child k (0-based among the children) on a calls line. A
// founder haplotype is changed where its state is not its normal one: 1,
// but 0 for the father's haplotype 2 on X outside the PARs (his Y, which
// holds no copy of X) when ploidy is given.
Origin child_origin(const CallsLine& line, int child, const FamilyPloidy* ploidy = nullptr);

struct Piece {
  long line = 0;  // line of the calls file
  int first = 0;  // marker indices, 1-based, inclusive
  int last = 0;
  int first_pos = 0;
  int last_pos = 0;
  int score = 0;
};

struct FamilyCnv {
  int chr = 0;
  int first = 0;
  int last = 0;
  int first_pos = 0;
  int last_pos = 0;
  std::string first_name;
  std::string last_name;
  std::vector<int> cn;  // per member, file-list order
  std::vector<int> normal;  // per member: its normal copy number there
  // Per child: the origins of its pieces, each distinct one once, in order.
  std::vector<std::vector<Origin>> origin;
  int score = 0;        // highest confidence among the pieces
  std::vector<Piece> pieces;
  // Set by the exports when a member's own signal contradicts one of the
  // pieces (trelvo's checks file).
  bool signal_contradicts = false;

  int markers() const { return last - first + 1; }
  // Member m's normal copy number (2 where normal does not say).
  int normal_of(size_t m) const { return m < normal.size() ? normal[m] : 2; }
  bool carries(size_t m) const { return cn[m] != normal_of(m); }
  int length() const { return last_pos - first_pos + 1; }
  long line() const { return pieces.front().line; }
};

// The origin of child k as an event sees it: None where the child is at its
// normal copy number (2 without ploidy; it carries nothing there),
// child_origin otherwise.
Origin carried_origin(const CallsLine& line, int child, const FamilyPloidy* ploidy = nullptr);

enum class JoinRule {
  KeepPieces,        // one CNV per calls line
  SameCopyNumbers,   // the exports' CNVs
  SameOrigins,       // events: same copy numbers and same carried origins
};

// The lines in chromosome and marker order; touching pieces joined by rule.
// With ploidy, each CNV's normal copy numbers are the members' at its first
// position, and pieces with different normal copy numbers (the two sides of
// a PAR boundary) are not joined; without, every normal copy number is 2.
std::vector<FamilyCnv> family_cnvs(const std::vector<CallsLine>& lines, JoinRule rule,
                                   const FamilyPloidy* ploidy = nullptr);
// The exports' form: touching pieces joined unless keep_pieces.
std::vector<FamilyCnv> family_cnvs(const std::vector<CallsLine>& lines, bool keep_pieces,
                                   const FamilyPloidy* ploidy = nullptr);

}  // namespace events

#endif
