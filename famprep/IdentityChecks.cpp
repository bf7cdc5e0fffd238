/*
 * Counts, for each member with a genotyped parent, the genotypes its parents could not have given,
 * and, for each member with a readable signal file, the SNPs where signal and genotype disagree on
 * zygosity. Two judging functions then compare those figures with a limit and turn them into
 * message text. Counting applies no limit, and judging reads only the figures and the member
 * names, so the figures must be made first. Members travel as indices, so the member list, the
 * haplotype rows and the figures must all keep one member order.
 */
#include "IdentityChecks.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "ChromosomeX.h"
#include "FileList.h"
#include "ShownText.h"
#include "SignalFile.h"

namespace {

// One member's two alleles at one SNP. A default object is uncalled, which is how an absent parent
// is represented below. The other tests compare raw codes, so callers check called() first: two
// missing alleles would pass as homozygous.
struct Genotype {
  uint8_t a = kMissingAllele, b = kMissingAllele;
  bool called() const { return a != kMissingAllele && b != kMissingAllele; }
  bool has(uint8_t allele) const { return a == allele || b == allele; }
  bool homozygous() const { return a == b; }
};

// A member's haplotypes are adjacent rows, so member 3 reads rows 6 and 7. A negative index must
// be ruled out before the call, since the cast would turn it into a huge one.
Genotype genotype(const PhasedChromosome& c, int member, size_t site) {
  return Genotype{c.hap[2 * static_cast<size_t>(member)][site], c.hap[2 * static_cast<size_t>(member) + 1][site]};
}

// Gives -1 both for the unknown parent "0" and for a parent who is not among the members. Only the
// individual ID is compared, and the first match wins.
int member_named(const std::vector<FamRecord>& members, const std::string& id) {
  if (id == "0") return -1;
  for (size_t k = 0; k < members.size(); ++k)
    if (members[k].individual == id) return static_cast<int>(k);
  return -1;
}

// Takes a share, not a percentage, and keeps three significant digits: 0.12345 gives "12.3%".
std::string percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g%%", 100 * share);
  return text;
}

std::string name_of(const std::vector<FamRecord>& members, int k) { return shown_word(members[k].individual); }

// The BAF class of a value: 0 homozygous, 1 heterozygous, -1 not counted.
int baf_class(double baf) {
  // Exactly 0.15 or 0.85 is not counted, while exactly 0.35 or 0.65 is heterozygous.
  if (baf < 0.15 || baf > 0.85) return 0;
  if (baf >= 0.35 && baf <= 0.65) return 1;
  return -1;
}

}  // namespace

std::vector<MendelianFigure> mendelian_figures(const std::vector<FamRecord>& members,
                                               const std::vector<PhasedChromosome>& chroms) {
  std::vector<MendelianFigure> figures;
  for (size_t k = 0; k < members.size(); ++k) {
    MendelianFigure f;
    f.child = static_cast<int>(k);
    f.father = member_named(members, members[k].father);
    f.mother = member_named(members, members[k].mother);
    if (f.father < 0 && f.mother < 0) continue;
    std::vector<double> stretches;
    // Declared outside the chromosome loop, so a stretch left open at the end of one chromosome
    // goes on into the next.
    long stretch_errors = 0;
    for (const PhasedChromosome& c : chroms) {
      // A son's X is not his father's: X stays out of the figures.
      if (c.number == kChromosomeX) continue;
      for (size_t s = 0; s < c.sites(); ++s) {
        const Genotype child = genotype(c, f.child, s);
        if (!child.called()) continue;
        const Genotype father = f.father >= 0 ? genotype(c, f.father, s) : Genotype();
        const Genotype mother = f.mother >= 0 ? genotype(c, f.mother, s) : Genotype();
        // Opposite homozygotes: the child carries no allele of the parent.
        const bool off_father = father.called() && !father.has(child.a) && !father.has(child.b);
        const bool off_mother = mother.called() && !mother.has(child.a) && !mother.has(child.b);
        // Each parent has its own denominator, because one may be called at a SNP where the other
        // is not.
        f.checked_father += father.called();
        f.checked_mother += mother.called();
        f.opposite_father += off_father;
        f.opposite_mother += off_mother;
        if (!father.called() && !mother.called()) continue;
        ++f.checked;
        bool error = off_father || off_mother;
        // With both parents called, each must supply a different allele of the child. A 0/1 child
        // of two 0/0 parents is no opposite homozygote with either, yet nobody can give the 1, so
        // it is an error. The two opposite counts therefore need not add up to the errors.
        if (father.called() && mother.called())
          error = !((father.has(child.a) && mother.has(child.b)) || (father.has(child.b) && mother.has(child.a)));
        f.errors += error;
        stretch_errors += error;
        // Only full stretches enter the median. With 450 checked SNPs there are two, and the last
        // 50 count in errors and share() alone.
        if (f.checked % kMendelianStretch == 0) {
          stretches.push_back(static_cast<double>(stretch_errors) / kMendelianStretch);
          stretch_errors = 0;
        }
      }
    }
    if (stretches.empty()) {
      f.median = f.share();
    } else {
      std::sort(stretches.begin(), stretches.end());
      const size_t n = stretches.size();
      // An even count averages the middle two: shares 0.01, 0.02, 0.04 and 0.30 give 0.03, so the
      // one bad stretch hardly matters.
      f.median = n % 2 ? stretches[n / 2] : (stretches[n / 2 - 1] + stretches[n / 2]) / 2;
    }
    figures.push_back(f);
  }
  return figures;
}

bool discordance_figures(const std::string& filelist, const std::vector<FamRecord>& members,
                         const std::vector<PhasedChromosome>& chroms, std::vector<DiscordanceFigure>& out,
                         std::string& notes, std::string& error) {
  out.clear();
  notes.clear();
  FileList list;
  if (!read_usable_file_list(filelist, list, error)) {
    error = "--signal: " + error;
    return false;
  }
  // The genotypes' SNPs by ID (the signal files' marker names).
  std::unordered_map<std::string_view, std::pair<size_t, size_t>> sites;
  // The map's keys are views into the chromosomes' IDs, so chroms must stay unchanged while it is
  // in use. The loop condition ends at once for X, and emplace keeps the first site of a repeated
  // ID.
  for (size_t k = 0; k < chroms.size(); ++k)
    for (size_t s = 0; s < chroms[k].sites() && chroms[k].number != kChromosomeX; ++s)
      sites.emplace(chroms[k].id[s], std::make_pair(k, s));
  for (size_t m = 0; m < members.size(); ++m) {
    const FileListRecord* record = nullptr;
    // There is no break, so the last line for a sample ID wins.
    for (const FileListRecord& r : list.records)
      if (r.sample_id == members[m].individual) record = &r;
    if (!record) {
      notes += "famprep: sample " + name_of(members, static_cast<int>(m)) + " has no line in file list " +
               filelist + "; its signal is not checked against its genotypes\n";
      continue;
    }
    SignalFile file;
    // A file that opens but lacks needed columns is also only noted; the function still returns
    // true and the member gets no figure.
    if (!file.open(record->path, record->sample_id) || !file.missing_columns().empty()) {
      notes += "famprep: sample " + name_of(members, static_cast<int>(m)) + ": signal file " + record->path +
               " (file list " + filelist + " line " + std::to_string(record->line) + ") cannot be read" +
               (file.error().empty() ? std::string() : ": " + file.error()) +
               "; its signal is not checked against its genotypes\n";
      continue;
    }
    DiscordanceFigure f;
    f.member = static_cast<int>(m);
    f.path = record->path;
    SignalRecord r;
    while (file.next(r)) {
      if (r.missing) continue;
      const auto at = sites.find(r.name);
      if (at == sites.end()) continue;
      const int signal = baf_class(r.baf);
      if (signal < 0) continue;
      const Genotype g = genotype(chroms[at->second.first], f.member, at->second.second);
      if (!g.called()) continue;
      ++f.compared;
      // A BAF of 0.98 agrees with 0/0 and with 1/1, and is discordant with 0/1.
      f.discordant += signal != (g.homozygous() ? 0 : 1);
    }
    out.push_back(f);
  }
  return true;
}

bool judge_mendelian(const std::vector<FamRecord>& members, const std::vector<MendelianFigure>& figures,
                     double limit, bool accept, std::string& warnings, std::string& error) {
  warnings.clear();
  error.clear();
  for (const MendelianFigure& f : figures) {
    // Both conditions must hold for a verdict, and a median equal to the limit passes.
    if (f.errors < kMinMendelianErrors || !(f.median > limit)) continue;
    std::string parents;
    for (const auto& [parent, opposite, checked] :
         {std::make_tuple(f.father, f.opposite_father, f.checked_father),
          std::make_tuple(f.mother, f.opposite_mother, f.checked_mother)}) {
      if (parent < 0) continue;
      // A parent never called together with the child shows 0% instead of dividing by zero.
      const double share = checked > 0 ? static_cast<double>(opposite) / checked : 0;
      parents += std::string(parents.empty() ? "" : ", ") + name_of(members, parent) + " " +
                 std::to_string(opposite) + " (" + percent(share) + ")";
    }
    char limit_text[96];
    std::snprintf(limit_text, sizeof limit_text, "more than the %s allowed (--max-mendelian %g)",
                  percent(limit).c_str(), limit);
    const std::string text = "sample " + name_of(members, f.child) + " has " + std::to_string(f.errors) +
                             " Mendelian errors at the " + std::to_string(f.checked) +
                             " SNPs called in it and its parents (" + percent(f.share()) + "; " +
                             percent(f.median) + " in the median stretch of " +
                             std::to_string(kMendelianStretch) + "), " + limit_text +
                             "; opposite homozygotes with each parent: " + parents +
                             ": a swapped sample or a wrong parent in the .fam file";
    // Refusals are joined by "; " into one line, while accepted ones each become a warning line of
    // their own.
    if (!accept) error += (error.empty() ? "" : "; ") + text;
    else warnings += "famprep: warning: " + text + "; going on (--accept-identity)\n";
  }
  // With accept set nothing is added to error, so the result is true whatever the figures.
  if (error.empty()) return true;
  error += " (--accept-identity goes on)";
  return false;
}

bool judge_discordance(const std::vector<FamRecord>& members, const std::vector<DiscordanceFigure>& figures,
                       double limit, bool accept, std::string& report, std::string& error) {
  report.clear();
  error.clear();
  for (const DiscordanceFigure& f : figures) {
    const std::string figure = std::to_string(f.discordant) + " of " + std::to_string(f.compared) + " SNPs (" +
                               percent(f.share()) + ")";
    // Tested before the limit, so a high share from a few SNPs, say 30 of 60, is reported but
    // never stops the run.
    if (f.compared < kMinComparedSnps) {
      report += "famprep: sample " + name_of(members, f.member) + ": only " + std::to_string(f.compared) +
                " SNPs of signal file " + f.path + " match its called genotypes; too few to check its identity\n";
      continue;
    }
    if (!(f.share() > limit)) {
      report += "famprep: sample " + name_of(members, f.member) + ": genotypes and the BAF of signal file " +
                f.path + " disagree at " + figure + "\n";
      continue;
    }
    char limit_text[96];
    std::snprintf(limit_text, sizeof limit_text, "more than the %s allowed (--max-discordance %g)",
                  percent(limit).c_str(), limit);
    const std::string text = "sample " + name_of(members, f.member) + ": its genotypes and the BAF of signal file " +
                             f.path + " disagree at " + figure + ", " + limit_text +
                             ": the file holds another sample's signal (files swapped in the file list?)";
    if (!accept) error += (error.empty() ? "" : "; ") + text;
    else report += "famprep: warning: " + text + "; going on (--accept-identity)\n";
  }
  // Report lines of the other members stay filled in even when this returns false.
  if (error.empty()) return true;
  error += " (--accept-identity goes on)";
  return false;
}
