#include "FamFile.h"

#include <set>
#include <string_view>
#include <utility>

#include "TextFile.h"

bool read_fam_file(const std::string& path, std::vector<FamRecord>& out, std::string& error) {
  out.clear();
  TextFile file;
  if (!file.open(path)) {
    error = "family file " + path + " could not be opened";
    return false;
  }
  std::set<std::pair<std::string, std::string>> seen;
  std::string_view line;
  std::string_view w[7];
  while (file.next_line(line)) {
    const int n = split_words(line, w, 7);
    if (n == 0 || w[0][0] == '#') continue;
    const std::string where = path + " line " + std::to_string(file.line()) + ": ";
    if (n != 6) {
      error = where + (n < 6 ? std::to_string(n) : std::string("more than 6")) +
              " fields; a .fam line has 6 (family, individual, father, mother, sex, phenotype)";
      return false;
    }
    FamRecord r;
    r.family.assign(w[0]);
    r.individual.assign(w[1]);
    r.father.assign(w[2]);
    r.mother.assign(w[3]);
    r.sex.assign(w[4]);
    r.phenotype.assign(w[5]);
    r.line = file.line();
    if (r.individual == "0") {
      error = where + "individual ID 0 means 'none' and cannot name a member";
      return false;
    }
    if (!seen.insert({r.family, r.individual}).second) {
      error = where + "individual " + r.individual + " of family " + r.family +
              " is listed a second time";
      return false;
    }
    out.push_back(std::move(r));
  }
  return true;
}

bool select_family(const std::vector<FamRecord>& all, const std::string& family,
                   const std::string& path, std::vector<FamRecord>& out, std::string& error) {
  out.clear();
  std::vector<std::string> families;
  for (const FamRecord& r : all) {
    bool known = false;
    for (const std::string& f : families) known = known || f == r.family;
    if (!known) families.push_back(r.family);
  }
  if (families.empty()) {
    error = "family file " + path + " lists no individual";
    return false;
  }
  std::string chosen = family;
  if (chosen.empty()) {
    if (families.size() > 1) {
      error = "family file " + path + " holds " + std::to_string(families.size()) + " families (" +
              families[0] + ", " + families[1] + (families.size() > 2 ? ", ..." : "") +
              "); pick one with --family ID";
      return false;
    }
    chosen = families[0];
  }
  for (const FamRecord& r : all)
    if (r.family == chosen) out.push_back(r);
  if (out.empty()) {
    error = "family file " + path + " has no individual of family " + chosen;
    return false;
  }
  return true;
}

std::string fam_line(const FamRecord& r) {
  return r.family + " " + r.individual + " " + r.father + " " + r.mother + " " + r.sex + " " +
         r.phenotype;
}
