/*
 * Settles which sex each family member's X is called with and whether the run may go on. A
 * sample's X signal is reduced to a mean LRR difference and a heterozygous share, the sex file's
 * records give the declared sex, and decide_sexes weighs one against the other. The caller fills
 * both into the members beforehand, in file-list order. Problems come back as message text and a
 * stop flag, so printing and ending the run are left to the caller.
 */
#include "SexCheck.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

const char* sex_name(Sex sex) {
  return sex == Sex::Male ? "male" : sex == Sex::Female ? "female" : "unknown";
}

XSexFigures measure_x_sex(const Vector<double>& lrr, const Vector<double>& baf, const Vector<int>& cn_probe,
                          const Vector<int>& chr_start, const Vector<int>& x_positions, const ParRegions& par,
                          double autosomal_mean) {
  XSexFigures f;
  // X's range needs chr_start[24], hence 25 entries. The early return leaves both figures NaN and
  // snps 0, which inferred_sex reads as Unknown.
  if (chr_start.size() < 25) return f;
  const int first = chr_start[kChromosomeX];
  const int end = std::min(chr_start[kChromosomeX + 1], lrr.size());
  double sum = 0;
  long measured = 0, heterozygous = 0;
  for (int g = first; g < end; ++g) {
    const int index = g - first;
    // x_positions counts from X's first marker while lrr, baf and cn_probe use the global index. A
    // marker without a position cannot be placed in or out of the regions, so it is left out.
    if (index >= x_positions.size() || par.contains(x_positions[index])) continue;
    const double v = lrr[g];
    // Written as a negation so that NaN is dropped too: a comparison with NaN is false.
    if (!(v > -100)) continue;
    sum += v;
    ++measured;
    // A marker with a nonzero cn_probe has already counted towards the mean LRR but has no part in
    // the BAF share. Beyond the end of cn_probe a marker is taken as a SNP.
    if (g < cn_probe.size() && cn_probe[g] != 0) continue;
    const double b = g < baf.size() ? baf[g] : std::nan("");
    if (!(b >= 0 && b <= 1)) continue;
    ++f.snps;
    if (b >= 0.2 && b <= 0.8) ++heterozygous;
  }
  // The difference removes a sample's overall LRR offset: a sum of -60 over 100 markers is -0.6,
  // and with an autosomal mean of 0.05 the figure is -0.65. Without a finite autosomal mean it
  // stays NaN.
  if (measured > 0 && std::isfinite(autosomal_mean)) f.mean_lrr = sum / measured - autosomal_mean;
  if (f.snps > 0) f.heterozygous = static_cast<double>(heterozygous) / f.snps;
  return f;
}

Sex inferred_sex(const XSexFigures& f, double lrr_threshold) {
  // NaN must be caught here: it compares as neither low nor homozygous, and would otherwise come
  // out as Female.
  if (f.snps < kSexMarkers || std::isnan(f.mean_lrr) || std::isnan(f.heterozygous)) return Sex::Unknown;
  const bool low = f.mean_lrr < lrr_threshold;
  const bool homozygous = f.heterozygous < kMaleHeterozygousShare;
  // Both figures must agree. With a threshold of -0.3, a mean of -0.65 and a share of 0.01 give
  // Male, but -0.65 with a share of 0.3 gives Unknown.
  if (low && homozygous) return Sex::Male;
  if (!low && !homozygous) return Sex::Female;
  return Sex::Unknown;
}

bool read_sex_file(const std::string& path, std::vector<FamRecord>& out, std::string& error) {
  if (read_fam_file(path, out, error, FamLines::FamOrPed)) return true;
  // "family file P could not be opened" or "P line N: ..." from the reader.
  const std::string kind = "family file ";
  error = "sex file " + (error.compare(0, kind.size(), kind) == 0 ? error.substr(kind.size()) : error);
  return false;
}

DeclaredSex declared_sex(const std::vector<FamRecord>& records, const std::string& sex_path,
                         const std::string& sample_id) {
  DeclaredSex d;
  if (sex_path.empty()) {
    d.source = "no -sex file";
    return d;
  }
  for (const FamRecord& r : records) {
    if (r.individual != sample_id) continue;
    d.sex = r.sex == "1" ? Sex::Male : r.sex == "2" ? Sex::Female : Sex::Unknown;
    d.source = "sex file " + sex_path + " line " + std::to_string(r.line);
    return d;
  }
  d.source = "not in sex file " + sex_path;
  return d;
}

namespace {

std::string figures_text(const XSexFigures& f) {
  char text[200];
  std::snprintf(text, sizeof text,
                "mean LRR %.3f against the autosomes, heterozygous BAF share %.3f of %ld SNPs", f.mean_lrr,
                f.heterozygous, f.snps);
  return text;
}

}  // namespace

SexDecision decide_sexes(const std::vector<SexMember>& members, double lrr_threshold, bool accept,
                         const std::string& par_source) {
  SexDecision d;
  const std::string where = " on X outside the pseudo-autosomal regions (" + par_source + ")";
  // The loop goes on after a stop, so one run reports the problems of all members, and male gets
  // one entry per member either way.
  for (size_t k = 0; k < members.size(); ++k) {
    const SexMember& m = members[k];
    const Sex inferred = m.measured ? inferred_sex(m.figures, lrr_threshold) : Sex::Unknown;
    const std::string signal =
        !m.measured ? "it has no X signal (its data are not used)"
        : inferred == Sex::Unknown
            ? "its signal" + where + " is unclear (" + figures_text(m.figures) + ")"
            : "its signal" + where + " is a " + sex_name(inferred) + "'s (" + figures_text(m.figures) + ")";
    const std::string declared =
        std::string("declared ") + sex_name(m.declared.sex) + " (" + m.declared.source + ")";
    const std::string who = "Sex of " + m.id + (k == 0 ? " (the father)" : k == 1 ? " (the mother)" : "");
    if (k < 2) {
      // The model places the father's X and Y and the mother's two X.
      const Sex role = k == 0 ? Sex::Male : Sex::Female;
      d.male.push_back(k == 0 ? 1 : 0);
      // Unknown contradicts nothing: a parent with no declaration and an unclear signal passes on
      // file-list position alone.
      const bool declared_other = m.declared.sex != Sex::Unknown && m.declared.sex != role;
      const bool signal_other = inferred != Sex::Unknown && inferred != role;
      if (declared_other || signal_other) {
        d.stop = true;
        d.messages += "\n" + who + ": " + declared + "; " + signal + "; the " +
                      (k == 0 ? "father must be male" : "mother must be female") +
                      ". X is not called: check the file list's order and the sex file.";
      }
      continue;
    }
    Sex used = m.declared.sex;
    // A child declared male with a clear female signal enters here, as does one with no declared
    // sex. A known sex with an unclear signal goes to the warning below.
    if (m.declared.sex == Sex::Unknown || (inferred != Sex::Unknown && inferred != m.declared.sex)) {
      if (inferred == Sex::Unknown) {
        d.stop = true;
        d.messages += "\n" + who + ": " + declared + ", and " + signal +
                      "; X cannot be called without the sex. Give it in the sex file (-sex).";
      } else if (accept) {
        used = inferred;
        d.messages += "\nWarning: " + who + ": " + declared + ", but " + signal + "; X is called with " + m.id +
                      " as " + sex_name(inferred) + " (-acceptsex).";
      } else {
        d.stop = true;
        d.messages += "\n" + who + ": " + declared + ", but " + signal + " (inferred " + sex_name(inferred) +
                      "); no CNV is called (-acceptsex calls X with the inferred sex).";
      }
    } else if (m.measured && inferred == Sex::Unknown) {
      d.messages += "\nWarning: " + who + ": " + declared + ", but " + signal + "; X is called with " + m.id +
                    " as declared.";
    }
    // An Unknown sex is stored as 0, like a female, but it gets this far only when stop has been
    // set.
    d.male.push_back(used == Sex::Male ? 1 : 0);
  }
  return d;
}
