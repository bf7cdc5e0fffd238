// formats' GC model reader, plain or gzipped, on the fuzzer's bytes.
//
// Checks: a model that reads has every value a fraction from 0 to 1 and no
// more names than records; the record-by-record reading hands out as many
// records as it counts and agrees on the counts; a file that does not read
// says why.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "GcModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("gc_model");
  const std::string& path = input.set(std::string_view(reinterpret_cast<const char*>(data), size));
  GcModel model;
  std::string error;
  const bool read = read_gc_model(path, model, error);
  if (!read) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  FUZZ_CHECK(static_cast<long>(model.gc.size()) <= model.records - model.without_value);
  for (const auto& entry : model.gc) {
    FUZZ_CHECK(!entry.first.empty());
    FUZZ_CHECK(entry.second >= 0 && entry.second <= 1);
  }
  long handed = 0, missing = 0;
  GcModelCounts counts;
  std::string second_error;
  const bool again = read_gc_model_records(
      path,
      [&](std::string_view name, double value) {
        FUZZ_CHECK(!name.empty());
        ++handed;
        if (std::isnan(value)) ++missing;
        else FUZZ_CHECK(value >= 0 && value <= 100);
      },
      counts, second_error);
  FUZZ_CHECK(again);
  FUZZ_CHECK(handed == counts.records && missing == counts.without_value);
  FUZZ_CHECK(counts.records == model.records && counts.percentages == model.percentages);
  return 0;
}
