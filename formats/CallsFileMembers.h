// The members file trelvo writes beside its calls, "<calls>.members.tsv": one
// tab-separated row per file-list member saying whether its data were used
// and, if not, why (file missing, data quality, no marker found, outside the
// subject range), with the member's SNP-probe LRR spread.
//
// The reader goes by the title row, the first row when it starts with '#' or
// has a field "sample", "sample_id" or "id" (any case): the sample is the
// column whose title holds "sample" or "id" (else the first), the use the
// column whose title holds "used" or "status" (else the second), the spread
// one whose title holds "spread" or "sd" (else none), and a reason for not
// using the member the column whose title holds "reason" or "why" when that
// is not the use column (else the use field itself). Without a title row
// every row is data, in the order sample, use, spread. A member counts as
// used when its use field is "used", "yes", "true" or "1" (any case); any
// other text says it was not used. Later '#' rows are comments.
#ifndef FORMATS_CALLSFILEMEMBERS_H
#define FORMATS_CALLSFILEMEMBERS_H

#include <string>
#include <vector>

struct MemberUse {
  long line = 0;
  std::string sample;
  bool used = true;
  std::string why_not;  // the use field when not used
  std::string spread;   // as written; empty when the file has none
};

// The path of the members file of a calls file.
std::string members_file_path(const std::string& calls_path);

// False with a message naming file and line when the file cannot be read or
// a row lacks the sample or use field.
bool read_members_file(const std::string& path, std::vector<MemberUse>& out, std::string& error);

#endif
