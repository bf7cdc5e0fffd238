// formats' signal file reader (SignalFile) in both layouts, three fields
// (name, BAF, LRR) and named columns, and a VCF's FORMAT fields LRR and BAF
// (VcfSignal); the input picks the layout by its first line (a VCF by its
// contents), and is read both without and with a sample ID.
//
// Checks: a missing marker has LRR -1000 and BAF 0; no value read is
// not-a-number, and in the named layout every value kept is finite; names
// are not empty; records come by rising line; a title line that lacks a
// column yields no record.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "FuzzInput.h"
#include "SignalFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("signal");
  const std::string& path = input.set(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const char* sample : {"", "S1"}) {
    SignalFile file;
    SignalRecord record;
    if (!file.open(path, sample)) {
      // Only a file whose contents cannot be taken: the sample absent from
      // a table of many, a header block without data, broken compression.
      FUZZ_CHECK(!file.error().empty());
      FUZZ_CHECK(!file.next(record));
      continue;
    }
    long last_line = 0;
    long records = 0;
    while (file.next(record)) {
      ++records;
      FUZZ_CHECK(!record.name.empty());
      FUZZ_CHECK(file.line() > last_line);
      last_line = file.line();
      if (record.missing) {
        FUZZ_CHECK(record.lrr == -1000.0 && record.baf == 0.0);
      } else {
        FUZZ_CHECK(!std::isnan(record.lrr) && !std::isnan(record.baf));
        if (file.layout() == SignalLayout::Named) FUZZ_CHECK(std::isfinite(record.lrr) && std::isfinite(record.baf));
      }
    }
    if (!file.missing_columns().empty()) FUZZ_CHECK(records == 0);
  }
  return 0;
}
