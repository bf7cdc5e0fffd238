/*
 * Reads family records, picks out one family and checks it as a pedigree. The three steps are
 * meant to run in that order: read_fam_file makes individual IDs unique within each family,
 * select_family narrows the records to one family, and check_pedigree relies on both when it looks
 * up parents by individual ID alone. The pedigree check turns parent IDs into indices once, and
 * its later tests work on those indices. Each step stops at its first fault and describes it in
 * error.
 */
#include "FamFile.h"

#include <array>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "LineReader.h"
#include "ShownText.h"
#include "TextFile.h"

bool read_fam_file(const std::string& path, std::vector<FamRecord>& out, std::string& error,
                   FamLines lines) {
  out.clear();
  LineReader file;
  if (!file.open(path, true)) {
    error = "family file " + path + " could not be opened";
    return false;
  }
  // The key is the pair of family and individual, so the same individual ID may occur in two
  // families.
  std::set<std::pair<std::string, std::string>> seen;
  std::string_view line;
  // Room for a seventh word, so that a line with more than six fields can be told from one with
  // exactly six.
  std::string_view w[7];
  while (file.next(line)) {
    const int n = split_words(line, w, 7);
    // The count is tested first: a blank line has no first word to look at.
    if (n == 0 || w[0][0] == '#') continue;
    const std::string where = path + " line " + std::to_string(file.line()) + ": ";
    if (n < 6 || (n > 6 && lines == FamLines::Fam)) {
      error = where + (n < 6 ? std::to_string(n) : std::string("more than 6")) +
              (lines == FamLines::Fam
                   ? " fields; a .fam line has 6 (family, individual, father, mother, sex, phenotype)"
                   : " fields; a .fam or PED line begins with 6 (family, individual, father, mother, sex, "
                     "phenotype)");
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
    // A parent field of 0 means no parent, so a member with this ID could never be referred to.
    if (r.individual == "0") {
      error = where + "individual ID 0 means 'none' and cannot name a member";
      return false;
    }
    if (!seen.insert({r.family, r.individual}).second) {
      error = where + "individual " + shown_word(r.individual) + " of family " +
              shown_word(r.family) + " is listed a second time";
      return false;
    }
    out.push_back(std::move(r));
  }
  if (file.failed()) {
    error = "family file " + path + ": " + file.failure();
    return false;
  }
  return true;
}

bool select_family(const std::vector<FamRecord>& all, const std::string& family,
                   const std::string& path, std::vector<FamRecord>& out, std::string& error) {
  out.clear();
  // The distinct family IDs in order of first appearance; the message below quotes the first two.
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
  // Without a requested family the choice must be unambiguous, so it is made only when the file
  // holds a single one.
  if (chosen.empty()) {
    if (families.size() > 1) {
      error = "family file " + path + " holds " + std::to_string(families.size()) + " families (" +
              shown_word(families[0]) + ", " + shown_word(families[1]) +
              (families.size() > 2 ? ", ..." : "") +
              "); pick one with --family ID";
      return false;
    }
    chosen = families[0];
  }
  for (const FamRecord& r : all)
    if (r.family == chosen) out.push_back(r);
  // Happens only for a family named by the caller, since a family chosen above has at least one
  // record.
  if (out.empty()) {
    error = "family file " + path + " has no individual of family " + shown_word(chosen);
    return false;
  }
  return true;
}

namespace {

// parent[k][0], parent[k][1]: the father's and the mother's index, or -1.
using Parents = std::vector<std::array<long, 2>>;

std::string line_of(const std::vector<FamRecord>& family, size_t k) {
  return "line " + std::to_string(family[k].line);
}

// Each member's parents found among the family's individuals, their sexes
// checked.
bool find_parents(const std::vector<FamRecord>& family, const std::string& path, Parents& parent,
                  std::string& error) {
  std::unordered_map<std::string, size_t> index;
  // emplace would keep the first of two equal IDs; records of one family from read_fam_file have
  // none.
  for (size_t k = 0; k < family.size(); ++k) index.emplace(family[k].individual, k);
  const auto at = [&](const FamRecord& r) { return path + " line " + std::to_string(r.line) + ": "; };
  // -1 stays in place for a parent given as 0, and the later checks pass over it.
  parent.assign(family.size(), {-1, -1});
  for (size_t k = 0; k < family.size(); ++k) {
    const FamRecord& r = family[k];
    const std::string who = shown_word(r.individual);
    const std::string* ids[2] = {&r.father, &r.mother};
    const char* role[2] = {"father", "mother"};
    // Two zeros are equal as well but mean two unknown parents, hence the first condition.
    if (r.father != "0" && r.father == r.mother) {
      error = at(r) + who + " has " + shown_word(r.father) + " as both father and mother";
      return false;
    }
    for (int p = 0; p < 2; ++p) {
      const std::string& id = *ids[p];
      if (id == "0") continue;
      if (id == r.individual) {
        error = at(r) + who + " is listed as its own " + role[p];
        return false;
      }
      const auto found = index.find(id);
      if (found == index.end()) {
        error = at(r) + "the " + role[p] + " of " + who + ", " + shown_word(id) +
                ", is not an individual of family " + shown_word(r.family) +
                "; list the parent too, or write 0 for a parent who is not genotyped";
        return false;
      }
      const FamRecord& q = family[found->second];
      // Only the opposite sex is refused: a father with sex 1, 0 or any other text but 2 passes.
      if (q.sex == (p == 0 ? "2" : "1")) {
        error = at(r) + "the " + role[p] + " of " + who + ", " + shown_word(id) + ", has sex " +
                q.sex + (p == 0 ? " (female)" : " (male)") + " on " + line_of(family, found->second) +
                "; are father and mother swapped?";
        return false;
      }
      // An index into family, not a line number: if the father is the family's first record, this
      // stores 0.
      parent[k][static_cast<size_t>(p)] = static_cast<long>(found->second);
    }
  }
  return true;
}

// A cycle of parents: walking up from any individual comes back to it.
bool no_cycle(const std::vector<FamRecord>& family, const std::string& path, const Parents& parent,
              std::string& error) {
  // state 0 not seen, 1 on the walk, 2 done.
  std::vector<int> state(family.size(), 0);
  // Each individual not yet reached starts a walk of its own, so unconnected parts of the family
  // are covered too.
  for (size_t start = 0; start < family.size(); ++start) {
    if (state[start] != 0) continue;
    // Depth-first over parents with an explicit stack of (individual, next parent).
    std::vector<std::pair<size_t, int>> stack = {{start, 0}};
    state[start] = 1;
    while (!stack.empty()) {
      // This reference into the stack is not used after the push_back below, which may move the
      // elements.
      auto& top = stack.back();
      // Both parents have been followed without meeting a cycle, so nobody needs to walk up from
      // this individual again.
      if (top.second == 2) {
        state[top.first] = 2;
        stack.pop_back();
        continue;
      }
      // The counter moves on before the parent is pushed, so that the walk resumes with the other
      // parent when it comes back here.
      const long up = parent[top.first][static_cast<size_t>(top.second++)];
      // A finished ancestor may be reached again by another path, as when two siblings share a
      // father; that is no cycle.
      if (up < 0 || state[static_cast<size_t>(up)] == 2) continue;
      // State 1 means that the parent is still on the stack, so the search for its place below is
      // sure to end. The entries from there to the top form the cycle.
      if (state[static_cast<size_t>(up)] == 1) {
        size_t from = 0;
        while (stack[from].first != static_cast<size_t>(up)) ++from;
        std::string cycle;
        for (size_t i = from; i < stack.size(); ++i)
          cycle += (i == from ? "" : i == from + 1 ? " is a child of " : ", a child of ") +
                   shown_word(family[stack[i].first].individual) + " (" +
                   line_of(family, stack[i].first) + ")";
        cycle += ", a child of " + shown_word(family[static_cast<size_t>(up)].individual);
        error = path + ": the parents form a cycle: " + cycle + "; no one can be their own ancestor";
        return false;
      }
      state[static_cast<size_t>(up)] = 1;
      stack.push_back({static_cast<size_t>(up), 0});
    }
  }
  return true;
}

// Parents first: the order of the members is the order of every file
// written from them, and the father and mother of a nuclear family lead.
bool parents_first(const std::vector<FamRecord>& family, const std::string& path, const Parents& parent,
                   std::string& error) {
  // Indices follow the file order, so a parent index above k means that the parent is listed
  // later. The -1 of an unknown parent is never above k.
  for (size_t k = 0; k < family.size(); ++k)
    for (int p = 0; p < 2; ++p)
      if (parent[k][static_cast<size_t>(p)] > static_cast<long>(k)) {
        const size_t q = static_cast<size_t>(parent[k][static_cast<size_t>(p)]);
        error = path + " line " + std::to_string(family[k].line) + ": " + shown_word(family[k].individual) +
                " is listed before its " + (p == 0 ? "father " : "mother ") +
                shown_word(family[q].individual) + " (" + line_of(family, q) +
                "); list parents before their children";
        return false;
      }
  return true;
}

}  // namespace

bool check_pedigree(const std::vector<FamRecord>& family, const std::string& path,
                    std::string& error) {
  Parents parent;
  // The order matters: find_parents fills the indices the other two read. Cycles are looked for
  // before the listing order, because in any cycle someone is listed before a parent, and the
  // advice to reorder the lines could not help there.
  return find_parents(family, path, parent, error) && no_cycle(family, path, parent, error) &&
         parents_first(family, path, parent, error);
}

std::string fam_line(const FamRecord& r) {
  // The fields are written as they were read, so sex and phenotype codes come back unchanged.
  return r.family + " " + r.individual + " " + r.father + " " + r.mother + " " + r.sex + " " +
         r.phenotype;
}
