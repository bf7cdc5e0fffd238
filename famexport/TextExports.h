// The BED and rawcnv forms of a family's CNVs: one line per member and CNV
// where that member is not at its normal copy number and its data were used.
#ifndef FAMEXPORT_TEXTEXPORTS_H
#define FAMEXPORT_TEXTEXPORTS_H

#include <string>
#include <vector>

#include "ExportInputs.h"
#include "FamilyCnv.h"

namespace famexport {

// BED (0-based start, end exclusive): chromosome, first position - 1, last
// position, "SAMPLE:CN=c", bed_score of the confidence.
std::string bed_text(const std::vector<events::FamilyCnv>& cnvs, const std::vector<Member>& members,
                     const std::string& chr_prefix);

// rawcnv: "chrC:first-last numsnp=N length=L state<s>,cn=c SAMPLE
// startsnp=NAME endsnp=NAME conf=X", length with thousands separators, the
// state numbers of the per-sample callers (cn 0, 1, 3, 4 -> 1, 2, 5, 6) and
// conf the confidence score in the calls' units divided by 100000 (the
// log-likelihood gain over copy number 2 for the whole family).
std::string rawcnv_text(const std::vector<events::FamilyCnv>& cnvs, const std::vector<Member>& members);

// BED score 0..1000 of a confidence score: the log-likelihood gain (score /
// 100000), rounded and capped at 1000; negative gains give 0.
int bed_score(int score);
// 96975 -> "96,975"
std::string with_thousands(long long value);
// The per-sample callers' state number of a copy number (cn 2 -> 3). Where
// the normal copy number is 1 (a male's X) the state goes by the change:
// cn 0 -> 1, 1 -> 3, 2 -> 5, 3 and 4 -> 6.
int rawcnv_state(int cn, int normal = 2);

}  // namespace famexport

#endif
