// formats' readers of the IBD segment files (.ibd of hap-IBD and Refined IBD)
// and GERMLINE's MATCH files, plain or gzipped (LineReader), on the same bytes.
//
// Checks: every IBD segment has haplotypes 1 or 2, samples and a chromosome
// that are not empty, first <= last, and comes by rising line; every MATCH
// record has its nine leading fields and comes by rising line; a file that
// does not read says why.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "IbdFile.h"
#include "MatchFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("segments");
  const std::string& path = input.set(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string error;
  long last_line = 0;
  const bool ibd = read_ibd_file(
      path,
      [&](const IbdSegment& s) {
        FUZZ_CHECK(s.line > last_line);
        last_line = s.line;
        for (int k = 0; k < 2; ++k) FUZZ_CHECK(!s.sample[k].empty() && (s.hap[k] == 1 || s.hap[k] == 2));
        FUZZ_CHECK(!s.chromosome.empty() && s.first <= s.last);
      },
      error);
  if (!ibd) FUZZ_CHECK(!error.empty());
  error.clear();
  last_line = 0;
  const bool match = read_match_file(
      path,
      [&](const MatchRecord& m) {
        FUZZ_CHECK(m.line > last_line);
        last_line = m.line;
        for (int k = 0; k < 2; ++k) FUZZ_CHECK(!m.family[k].empty() && !m.individual[k].empty());
        FUZZ_CHECK(!m.chromosome.empty() && !m.first_snp.empty() && !m.last_snp.empty());
      },
      error);
  if (!match) FUZZ_CHECK(!error.empty());
  return 0;
}
