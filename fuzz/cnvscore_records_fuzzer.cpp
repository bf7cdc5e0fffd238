// cnvscore's two readers, the CNV calls file and the truth file, on the same
// bytes.
//
// Checks: a calls file that reads gives calls of members 0..members-1 with a
// copy number 0, 1, 3 or 4, first position <= last, de novo only for
// children; a truth file that reads gives events of members named in its
// ID table with a CNV copy number; a file that does not read says why.
#include <cstdint>
#include <string>
#include <string_view>

#include "CnvRecords.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("records");
  const std::string& path = input.set(std::string_view(reinterpret_cast<const char*>(data), size));
  using namespace cnvscore;
  std::string error;
  CallSet calls;
  if (read_calls(path, calls, error)) {
    FUZZ_CHECK(calls.lines == 0 ? calls.members == 0 : calls.members >= 2);
    for (const MemberCnv& c : calls.calls) {
      FUZZ_CHECK(c.member >= 0 && c.member < calls.members);
      FUZZ_CHECK(c.cn >= 0 && c.cn <= 4 && c.cn != 2);
      FUZZ_CHECK(c.first_pos <= c.last_pos);
      FUZZ_CHECK(c.origin == Origin::Inherited || c.member >= 2);
    }
  } else {
    FUZZ_CHECK(!error.empty());
  }
  error.clear();
  TruthSet truth;
  if (read_truth(path, truth, error)) {
    for (const MemberCnv& t : truth.events) {
      FUZZ_CHECK(t.member >= 0 && static_cast<std::size_t>(t.member) < truth.ids.size());
      FUZZ_CHECK(t.cn >= 0 && t.cn <= 4 && t.cn != 2);
      FUZZ_CHECK(t.first_pos <= t.last_pos);
    }
  } else {
    FUZZ_CHECK(!error.empty());
  }
  return 0;
}
