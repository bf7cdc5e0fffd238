// velmora with the file list (a text table, sample ID in column 2) taken from the fuzzer.
//
// Checks (VelmoraFixture.h): the readers' tables agree in size and every
// index they keep points at the name it stands for; the family-form share
// list tiles the markers from the first to the last; the sample-order share
// list holds one positive label pair per listed member on every line, and is
// written exactly when the job ends with status 0.
#include <cstdint>
#include <string_view>

#include "FuzzInput.h"
#include "VelmoraFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::VelmoraFiles files;
  files.list.set(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::run_velmora(files);
  return 0;
}
