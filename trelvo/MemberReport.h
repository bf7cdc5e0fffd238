// What became of every file-list record of a run, and <outfile>.members.tsv
// written from it: per record its sample, whether it was used (or why not),
// its SNP-probe spread, its quality figures, the figure that set it aside,
// and its number of calls as the calls are counted.
#ifndef TRELVO_MEMBERREPORT_H
#define TRELVO_MEMBERREPORT_H

#include <string>
#include <vector>

#include "ChromosomeX.h"
#include "FileList.h"
#include "SampleQuality.h"
#include "SexCheck.h"

// A figure as the members file gives it: "." when not measured.
std::string FigureText(double value);

class MemberReport {
 public:
  // Every one of `records` records outside the subject range, not measured.
  void Reset(size_t records);
  // Per member (column of the family matrices), no calls yet.
  void StartCounting(int members);
  // Counts the member calls of CNV lines (in calling order) into MemberCalls.
  // A member at its normal copy number has no call: 2, but 1 for a male
  // (x_male, per member) on X outside the regions x_par (when given).
  void CountMemberCalls(const std::string& lines);
  void SetX(const ParRegions* x_par, const std::vector<char>& x_male) {
    XPar = x_par;
    XMale = x_male;
  }
  // The members at one copy (1 per member, the males) at a position of a
  // chromosome: on X outside the regions, when X is called; else none.
  const std::vector<char>& OneCopyMembers(int chromosome, long long position) const;
  // Writes the members file at path; the calls column when calls_counted,
  // and the waviness after the GC adjustment when gc_model.
  int WriteMembers(const std::string& path, const std::vector<FileListRecord>& records,
                   const QualityLimits& limits, bool gc_model, bool calls_counted) const;
  // Whether record r's sample was used.
  bool Used(size_t r) const { return r < MemberStatus.size() && MemberStatus[r] == "used"; }

  // Per file-list record, what became of it ("used", or why not) and its
  // SNP-probe spread (not a number when it was not normalised).
  std::vector<std::string> MemberStatus;
  std::vector<double> MemberSpread;
  // Per file-list record: whether its sample was read and measured, its
  // quality figures, and the figure that set it aside ("." when none did).
  std::vector<char> MemberMeasured;
  std::vector<SampleQuality> MemberQuality;
  std::vector<std::string> MemberSetAsideBy;
  // Per file-list record, its X sex figures when X is called (SexCheck.h).
  std::vector<XSexFigures> MemberXSex;
  // Per member, its calls so far: touching pieces of one copy number count
  // once, so the last call's end is kept.
  struct MemberCallEnd {
    int chromosome = 0, last = 0, copy_number = 2;
  };
  std::vector<long> MemberCalls;
  std::vector<MemberCallEnd> MemberLastCall;

 private:
  const ParRegions* XPar = nullptr;
  std::vector<char> XMale;
};

#endif
