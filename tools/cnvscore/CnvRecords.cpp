/*
 * Turns the parsed lines of a calls file and a truth file into one record per member and CNV, and
 * judges them again once the members' ploidy is known. The readers come first, since apply_ploidy
 * works on what they stored. Calls start out judged against a normal copy number of 2 and are then
 * rebuilt from the raw lines, because a member skipped at first may become a call and the reverse.
 * Truth events are updated in place instead, and one found to be normal is an error.
 */
#include "CnvRecords.h"

#include <climits>
#include <utility>

#include "CallsFile.h"
#include "TruthFiles.h"

namespace cnvscore {

namespace {

void member_calls(CallSet& out, const std::vector<CallsLine>& lines,
                  const events::FamilyPloidy* ploidy) {
  out.calls.clear();
  for (const CallsLine& line : lines) {
    MemberCnv base;
    base.line = line.line;
    base.chr = line.chr;
    base.first_pos = line.first_pos;
    base.last_pos = line.last_pos;
    // The reader lets first and last be any whole numbers (last >= first);
    // their span is counted wide, so that it cannot overflow.
    const long long span = static_cast<long long>(line.last) - line.first + 1;
    base.markers = span > INT_MAX ? INT_MAX : static_cast<int>(span);
    base.score = line.score;
    for (int k = 0; k < line.members(); ++k) {
      // The CNV's first position alone decides the normal number. Where ploidy gives 1, a copy
      // number of 1 is skipped and a 2 becomes a call.
      const int normal = ploidy ? ploidy->normal_cn(k, line.chr, line.first_pos) : 2;
      if (line.cn[k] == normal) continue;
      MemberCnv call = base;
      call.member = k;
      call.cn = line.cn[k];
      call.normal = normal;
      // Members 0 and 1 are the parents and have no de novo digit, so child k reads digit k - 2.
      if (k >= 2 && line.denovo[k - 2] != 2) call.origin = Origin::DeNovo;
      out.calls.push_back(call);
    }
  }
}

}  // namespace

bool read_calls(const std::string& path, CallSet& out, std::string& error) {
  out = CallSet();
  CallsFile file;
  if (!read_calls_file(path, file, error)) return false;
  out.members = file.members;
  out.lines = static_cast<int>(file.lines.size());
  member_calls(out, file.lines, nullptr);
  // The move comes last, as member_calls above still reads file.lines.
  out.raw = std::move(file.lines);
  return true;
}

void apply_ploidy(CallSet& calls, const events::FamilyPloidy& ploidy) {
  member_calls(calls, calls.raw, &ploidy);
}

bool apply_ploidy(TruthSet& truth, const std::string& truth_path,
                  const events::FamilyPloidy& ploidy, std::string& error) {
  for (MemberCnv& t : truth.events) {
    const std::string id = t.member < static_cast<int>(truth.ids.size()) ? truth.ids[t.member] : "";
    // Asked before normal_cn, since on this part of X the normal number depends on the sex.
    if (ploidy.single_x(t.chr, t.first_pos) &&
        (t.member >= ploidy.members() || ploidy.sex[t.member] == events::Sex::Unknown)) {
      error = truth_path + " line " + std::to_string(t.line) + ": the CNV of " + id +
              " lies on X outside the pseudo-autosomal regions (" + ploidy.par.source +
              "), but its sex is not known; give it with --sex FILE (a .fam)";
      return false;
    }
    t.normal = ploidy.normal_cn(t.member, t.chr, t.first_pos);
    if (t.cn != t.normal) continue;
    error = truth_path + " line " + std::to_string(t.line) + ": copy number " +
            std::to_string(t.cn) + " is the normal copy number of " + id + " (" +
            events::sex_name(t.member < ploidy.members() ? ploidy.sex[t.member]
                                                         : events::Sex::Unknown) +
            ") there, not a CNV";
    return false;
  }
  return true;
}

bool read_truth(const std::string& path, TruthSet& out, std::string& error) {
  out = TruthSet();
  std::vector<TruthCnvLine> lines;
  if (!read_truth_cnv_file(path, lines, error)) return false;
  for (const TruthCnvLine& line : lines) {
    MemberCnv t;
    t.line = line.line;
    t.member = line.member - 1;
    t.chr = line.chr;
    t.first_pos = line.first_pos;
    t.last_pos = line.last_pos;
    t.markers = line.markers;
    t.cn = line.cn;
    t.origin = line.denovo ? Origin::DeNovo : Origin::Inherited;
    // ids grows to the highest member number seen: a first line for member 3 gives three entries,
    // two of them empty.
    if (static_cast<int>(out.ids.size()) < line.member) out.ids.resize(line.member);
    out.ids[line.member - 1] = line.id;
    out.events.push_back(t);
  }
  out.raw = std::move(lines);
  return true;
}

}  // namespace cnvscore
