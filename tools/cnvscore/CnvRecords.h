// The two inputs of cnvscore: trelvo's CNV output lines and famsim's CNV
// truth, both turned into one record per member and CNV.
#ifndef CNVSCORE_CNVRECORDS_H
#define CNVSCORE_CNVRECORDS_H

#include <string>
#include <vector>

#include "CallsFile.h"
#include "Ploidy.h"
#include "TruthFiles.h"

namespace cnvscore {

enum class Origin { Inherited, DeNovo };

// One CNV of one member. Members are 0-based file-list positions.
struct MemberCnv {
  int member = 0;
  int chr = 0;
  long long first_pos = 0;  // inclusive base-pair span
  long long last_pos = 0;
  int markers = 0;
  int cn = 2;
  int normal = 2;           // the member's normal copy number there
  Origin origin = Origin::Inherited;
  double score = 0;         // a call's confidence score (the line's last field)
  long line = 0;            // line of the input file, for messages
};

struct CallSet {
  std::vector<MemberCnv> calls;
  int lines = 0;     // CNV lines read
  int members = 0;   // family size seen on the lines (0 when there were none)
  std::vector<CallsLine> raw;  // the lines as read
};

struct TruthSet {
  std::vector<MemberCnv> events;
  std::vector<std::string> ids;  // by member; empty where the truth names nobody
  std::vector<TruthCnvLine> raw;  // the lines as read
};

// Both read their file with the shared readers (CallsFile.h, TruthFiles.h).
// A CNV output line gives one call per member whose copy number is not 2.
// A child's call counts as de novo when its de novo digit is not 2, every
// other call (parents included) as inherited. Blank lines and lines starting
// with '#' are skipped. Returns false with a message naming file and line.
bool read_calls(const std::string& path, CallSet& out, std::string& error);
bool read_truth(const std::string& path, TruthSet& out, std::string& error);

// Makes the member records again from the lines as read, each member's
// normal copy number by ploidy (a call is a member not at it). False with a
// message naming the truth file and line where a true CNV leaves its member
// at the normal copy number (a copy number 2 on X of a member not male).
void apply_ploidy(CallSet& calls, const events::FamilyPloidy& ploidy);
bool apply_ploidy(TruthSet& truth, const std::string& truth_path,
                  const events::FamilyPloidy& ploidy, std::string& error);

}  // namespace cnvscore

#endif
