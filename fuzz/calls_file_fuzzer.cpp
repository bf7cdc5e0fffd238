// formats' readers of trelvo's outputs: the CNV calls file, its members file
// ("<calls>.members.tsv") and famsim's truth files, on the same bytes.
//
// Checks: every calls line has as many members as the file (at least two),
// two labels 1..4 per member, one de novo digit 0..4 per child, copy numbers
// 0..4, founder states 0..2, and last marker and position not before the
// first; a file read for a fixed family size holds only lines of that size;
// members rows have a sample and come in file order; truth lines name a
// member 1 or more with a CNV copy number, stretches a paternal 1/2 and a
// maternal 3/4 label; a file that does not read says why.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CallsFile.h"
#include "CallsFileMembers.h"
#include "FuzzInput.h"
#include "TruthFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("calls");
  const std::string& path = input.set(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string error;
  CallsFile calls;
  if (read_calls_file(path, calls, error)) {
    FUZZ_CHECK(calls.lines.empty() ? calls.members == 0 : calls.members >= 2);
    long last_line = 0;
    for (const CallsLine& c : calls.lines) {
      FUZZ_CHECK(c.line > last_line);
      last_line = c.line;
      FUZZ_CHECK(c.members() == calls.members && c.children() == calls.members - 2);
      FUZZ_CHECK(static_cast<int>(c.labels.size()) == 2 * calls.members);
      for (int label : c.labels) FUZZ_CHECK(label >= 1 && label <= 4);
      for (int digit : c.denovo) FUZZ_CHECK(digit >= 0 && digit <= 4);
      for (int cn : c.cn) FUZZ_CHECK(cn >= 0 && cn <= 4);
      for (int state : c.hap_state) FUZZ_CHECK(state >= 0 && state <= 2);
      FUZZ_CHECK(c.first <= c.last && c.first_pos <= c.last_pos);
      FUZZ_CHECK(calls_line_members(20 + 4 * static_cast<std::size_t>(c.children())) == c.members());
    }
    CallsFile again;
    const bool same_size = read_calls_file(path, again, error, calls.members == 0 ? 3 : calls.members);
    FUZZ_CHECK(same_size || calls.members == 0);
    if (same_size) FUZZ_CHECK(again.lines.size() == calls.lines.size());
  } else {
    FUZZ_CHECK(!error.empty());
  }

  error.clear();
  std::vector<MemberUse> members;
  if (read_members_file(path, members, error)) {
    long last_line = 0;
    for (const MemberUse& m : members) {
      FUZZ_CHECK(m.line > last_line);
      last_line = m.line;
      FUZZ_CHECK(!m.sample.empty());
    }
  } else {
    FUZZ_CHECK(!error.empty());
  }

  error.clear();
  std::vector<TruthCnvLine> cnvs;
  if (read_truth_cnv_file(path, cnvs, error)) {
    for (const TruthCnvLine& t : cnvs) {
      FUZZ_CHECK(t.member >= 1);
      FUZZ_CHECK(t.cn >= 0 && t.cn <= 4 && t.cn != 2);
    }
  } else {
    FUZZ_CHECK(!error.empty());
  }
  error.clear();
  std::vector<TruthStretchLine> stretches;
  if (read_truth_haplotypes_file(path, stretches, error)) {
    for (const TruthStretchLine& t : stretches) {
      FUZZ_CHECK(t.member >= 1);
      FUZZ_CHECK((t.paternal == 1 || t.paternal == 2) && (t.maternal == 3 || t.maternal == 4));
    }
  } else {
    FUZZ_CHECK(!error.empty());
  }
  return 0;
}
