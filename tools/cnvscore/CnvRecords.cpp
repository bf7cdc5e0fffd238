#include "CnvRecords.h"

#include <climits>
#include <utility>

#include "CallsFile.h"
#include "TruthFiles.h"

namespace cnvscore {

bool read_calls(const std::string& path, CallSet& out, std::string& error) {
  out = CallSet();
  CallsFile file;
  if (!read_calls_file(path, file, error)) return false;
  out.members = file.members;
  out.lines = static_cast<int>(file.lines.size());
  for (const CallsLine& line : file.lines) {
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
      if (line.cn[k] == 2) continue;
      MemberCnv call = base;
      call.member = k;
      call.cn = line.cn[k];
      if (k >= 2 && line.denovo[k - 2] != 2) call.origin = Origin::DeNovo;
      out.calls.push_back(call);
    }
  }
  out.raw = std::move(file.lines);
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
    if (static_cast<int>(out.ids.size()) < line.member) out.ids.resize(line.member);
    out.ids[line.member - 1] = line.id;
    out.events.push_back(t);
  }
  out.raw = std::move(lines);
  return true;
}

}  // namespace cnvscore
