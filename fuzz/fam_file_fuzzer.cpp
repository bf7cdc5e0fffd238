// formats' PLINK .fam reader and the choice of one family.
//
// Checks: every record has its six fields, comes by rising line and is
// written back as the six fields it was read from; within a family no
// individual is named twice; the family selected holds only records of
// that family, in file order; a family that passes the pedigree check has
// its parents among its members, listed before their children, and no one
// as its own parent, and one that fails is told why.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FamFile.h"
#include "FuzzInput.h"
#include "TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static fuzz::MemoryFile input("fam");
  const std::string& path = input.set(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<FamRecord> all;
  std::string error;
  if (!read_fam_file(path, all, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  long last_line = 0;
  std::set<std::pair<std::string, std::string>> seen;
  std::vector<std::string_view> words;
  for (const FamRecord& r : all) {
    FUZZ_CHECK(r.line > last_line);
    last_line = r.line;
    FUZZ_CHECK(seen.insert({r.family, r.individual}).second);
    const std::string line = fam_line(r);
    split_words(line, words);
    FUZZ_CHECK(words.size() == 6 && words[0] == r.family && words[1] == r.individual &&
               words[2] == r.father && words[3] == r.mother && words[4] == r.sex &&
               words[5] == r.phenotype);
  }
  if (all.empty()) return 0;
  std::vector<FamRecord> one;
  error.clear();
  if (select_family(all, all.back().family, path, one, error)) {
    long before = 0;
    for (const FamRecord& r : one) {
      FUZZ_CHECK(r.family == all.back().family && r.line > before);
      before = r.line;
    }
    std::string pedigree_error;
    if (check_pedigree(one, path, pedigree_error)) {
      std::set<std::string> listed;
      for (const FamRecord& r : one) {
        for (const std::string* p : {&r.father, &r.mother})
          FUZZ_CHECK(*p == "0" || (*p != r.individual && listed.count(*p) == 1));
        listed.insert(r.individual);
      }
    } else {
      FUZZ_CHECK(!pedigree_error.empty());
    }
  } else {
    FUZZ_CHECK(!error.empty());
  }
  return 0;
}
