/*
 * Settles the sex of each family member and derives normal copy numbers from sex and place.
 * family_ploidy comes first, as it sizes the vectors that the others index. The PARs and the
 * declared sexes must be in place before take_sexes_from_calls runs: single_x decides which lines
 * show a sex at all, and a sex_line other than 0 is what marks a sex as declared. Members still
 * unknown at the end count as having two copies everywhere.
 */
#include "Ploidy.h"

#include <unordered_map>

#include "FamFile.h"

namespace events {

const char* sex_name(Sex sex) {
  switch (sex) {
    case Sex::Male: return "male";
    case Sex::Female: return "female";
    case Sex::Unknown: return "unknown";
  }
  return "unknown";
}

bool FamilyPloidy::single_x(int chr, long long position) const {
  return chr == kChromosomeX && !par.contains(position);
}

// A member index out of range gives 2, like an unknown sex, so callers need not check it.
int FamilyPloidy::normal_cn(int member, int chr, long long position) const {
  if (!single_x(chr, position)) return 2;
  return member >= 0 && member < members() && sex[member] == Sex::Male ? 1 : 2;
}

std::vector<int> FamilyPloidy::normal_cns(int chr, long long position) const {
  std::vector<int> out(sex.size(), 2);
  if (!single_x(chr, position)) return out;
  for (int m = 0; m < members(); ++m) out[m] = normal_cn(m, chr, position);
  return out;
}

FamilyPloidy family_ploidy(int members) {
  FamilyPloidy p;
  p.sex.assign(members, Sex::Unknown);
  p.sex_line.assign(members, 0);
  // The parents' sexes are preset with sex_line left at 0: they are known from their place in the
  // list, not from a file.
  if (members > 0) p.sex[0] = Sex::Male;
  if (members > 1) p.sex[1] = Sex::Female;
  std::string ignored;
  par_regions(default_par_build(), p.par, ignored);
  return p;
}

bool set_par(const std::string& which, FamilyPloidy& ploidy, std::string& error) {
  // The regions are read into a local first, so that a failure leaves those in ploidy as they
  // were.
  ParRegions par;
  if (!par_regions(which, par, error)) return false;
  ploidy.par = std::move(par);
  return true;
}

bool read_declared_sexes(const std::string& path, const std::vector<std::string>& samples,
                         FamilyPloidy& ploidy, std::string& error) {
  std::vector<FamRecord> records;
  if (!read_fam_file(path, records, error, FamLines::FamOrPed)) return false;
  std::unordered_map<std::string, const FamRecord*> by_id;
  // emplace keeps the first record should an ID occur twice. The map points into records, which
  // must not grow from here on.
  for (const FamRecord& r : records) by_id.emplace(r.individual, &r);
  for (size_t m = 0; m < samples.size() && m < ploidy.sex.size(); ++m) {
    const auto it = by_id.find(samples[m]);
    if (it == by_id.end()) continue;
    const FamRecord& r = *it->second;
    const Sex declared = r.sex == "1" ? Sex::Male : r.sex == "2" ? Sex::Female : Sex::Unknown;
    // Only a clear contradiction is refused. A father with sex code 0 passes and stays male
    // through the test below.
    if ((m == 0 && declared == Sex::Female) || (m == 1 && declared == Sex::Male)) {
      error = path + " line " + std::to_string(r.line) + ": " + samples[m] + " is the " +
              (m == 0 ? "father" : "mother") + " (member " + std::to_string(m + 1) +
              " of the file list) but has sex " + r.sex;
      return false;
    }
    // Skipping leaves sex_line at 0, so a child with an unknown code can still get its sex from
    // the calls.
    if (declared == Sex::Unknown) continue;
    ploidy.sex[m] = declared;
    ploidy.sex_line[m] = r.line;
  }
  return true;
}

Sex shown_sex(const CallsLine& line, int child, const FamilyPloidy& ploidy) {
  if (!ploidy.single_x(line.chr, line.first_pos)) return Sex::Unknown;
  // Two labels per member, parents first: child 0 has its labels at 4 and 5. A line with too few
  // labels shows no sex.
  const size_t at = 2 * static_cast<size_t>(child + 2);
  if (at + 1 >= line.labels.size()) return Sex::Unknown;
  // The paternal label is looked for on both sides, and labels 3 and 4 are passed over: 3 and 2
  // give male, 1 and 4 female.
  for (size_t side = 0; side < 2; ++side) {
    const int label = line.labels[at + side];
    if (label == 1) return Sex::Female;
    if (label == 2) return Sex::Male;
  }
  return Sex::Unknown;
}

bool take_sexes_from_calls(const std::vector<CallsLine>& lines, const std::string& calls_path,
                           const std::vector<std::string>& samples, FamilyPloidy& ploidy,
                           std::vector<std::string>& notes, std::string& error) {
  const auto name = [&](int m) {
    return m < static_cast<int>(samples.size()) && !samples[m].empty()
               ? samples[m]
               : "member " + std::to_string(m + 1);
  };
  // What the lines show is gathered apart from ploidy and copied only after the last line, so a
  // conflict returns with ploidy unchanged.
  std::vector<Sex> shown(ploidy.sex.size(), Sex::Unknown);
  std::vector<long> shown_line(ploidy.sex.size(), 0);
  std::vector<char> noted(ploidy.sex.size(), 0);
  for (const CallsLine& l : lines) {
    for (int k = 0; k < l.children(); ++k) {
      const int m = k + 2;
      // Later children have higher member numbers still, so none of them would fit either.
      if (m >= ploidy.members()) break;
      const Sex s = shown_sex(l, k, ploidy);
      if (s == Sex::Unknown) continue;
      const bool declared = ploidy.sex_line[m] != 0;
      // Two lines that disagree are fatal only without a declared sex, since nothing else could
      // settle it. With label 2 on one line and 1 on a later one, an undeclared child stops the
      // run here, while a declared one gets at most a note.
      if (shown[m] != Sex::Unknown && shown[m] != s && !declared) {
        error = calls_path + " line " + std::to_string(l.line) + ": " + name(m) + " is a " +
                (s == Sex::Male ? "son" : "daughter") + " on X (paternal label), but line " +
                std::to_string(shown_line[m]) + " makes it a " +
                (shown[m] == Sex::Male ? "son" : "daughter");
        return false;
      }
      shown[m] = s;
      shown_line[m] = l.line;
      if (declared && ploidy.sex[m] != s && !noted[m]) {
        noted[m] = 1;
        notes.push_back(calls_path + " line " + std::to_string(l.line) + ": the labels make " +
                        name(m) + " a " + (s == Sex::Male ? "son" : "daughter") +
                        ", but the sex file (line " + std::to_string(ploidy.sex_line[m]) +
                        ") gives " + sex_name(ploidy.sex[m]) + "; the declared sex is used");
      }
    }
  }
  // Starts at the first child. One that no line shows stays Unknown.
  for (int m = 2; m < ploidy.members(); ++m)
    if (ploidy.sex[m] == Sex::Unknown) ploidy.sex[m] = shown[m];
  return true;
}

bool any_on_x(const std::vector<CallsLine>& lines) {
  for (const CallsLine& l : lines)
    if (l.chr == kChromosomeX) return true;
  return false;
}

}  // namespace events
