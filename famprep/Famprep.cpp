/*
 * Turns one family's genotypes into map, PED and MATCH files per chromosome, in the order of steps
 * that run_famprep sets. Each step fills its part of one FamprepRun: members, then genotypes,
 * which are checked and where needed phased, then shared stretches and sites to leave out, and
 * last the files. The per-chromosome vectors of that struct share one index, so a step that
 * removes a chromosome or a site must keep them in line. A step that fails sets error and returns
 * false, and run_famprep prints the message and returns 1.
 */
#include "Famprep.h"

#include <chrono>
#include <cstdio>

#include "ChromosomeX.h"
#include "ErrorSites.h"
#include "ExcludedSites.h"
#include "IdentityChecks.h"
#include "MatchFile.h"
#include "PlinkBed.h"
#include "PlinkFiles.h"
#include "RegionsBed.h"
#include "SegmentFinder.h"
#include "SegmentSources.h"
#include "SignalGenotypeSources.h"
#include "ShownText.h"
#include "StagedDir.h"
#include "TransmissionPhasing.h"
#include "XSexes.h"

namespace {

// The steady clock never runs backwards, so the times stay right when the system time is changed.
double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Returns the exit status of a failed run, so that a caller can print the message and leave in one
// statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "famprep: error: %s\n", message.c_str());
  return 1;
}

// Builds one line piece by piece: a reason for leaving records out is named only when its count is
// not zero.
void report_source(const char* kind, const std::string& path, const SourceCounts& c) {
  std::fprintf(stderr, "famprep: %s %s: %ld records, %ld used", kind, path.c_str(), c.records,
               c.used);
  if (c.non_members) std::fprintf(stderr, ", %ld with a non-member", c.non_members);
  if (c.same_member) std::fprintf(stderr, ", %ld within one member", c.same_member);
  if (c.other_chromosomes)
    std::fprintf(stderr, ", %ld on chromosomes not converted", c.other_chromosomes);
  if (c.no_snps) std::fprintf(stderr, ", %ld covering no kept SNP", c.no_snps);
  std::fprintf(stderr, "\n");
  if (c.haploid_ids)
    std::fprintf(stderr,
                 "famprep: %ld records name haplotypes (IDs ending in .0/.1, GERMLINE "
                 "-haploid); read as their individuals and joined per pair\n",
                 c.haploid_ids);
  if (c.placed_by_position)
    std::fprintf(stderr,
                 "famprep: %ld records name SNPs not in the VCF's markers; placed by their "
                 "base positions\n",
                 c.placed_by_position);
}

// Phases every chromosome by transmission and reports what was left out.
bool phase_family(const std::vector<FamRecord>& members, const FamprepSettings& s, const XGenotypeRules& x,
                  std::vector<PhasedChromosome>& chroms, long unphased_het, long phased_het,
                  std::vector<std::vector<UnorderedGenotype>>& unordered, std::string& error) {
  NuclearFamily family;
  if (!nuclear_family(members, s.fam, family, error)) {
    // The hint is added only for a VCF with no phased heterozygous genotype and no request for
    // transmission phasing. There the genotypes alone led to this route, and phasing them
    // beforehand avoids it.
    if (phased_het == 0 && unphased_het > 0 && !s.phase_by_transmission && s.bfile.empty() &&
        s.signal_genotypes.empty())
      error += " (the VCF's genotypes are unphased: phase them first for such a family)";
    return false;
  }
  // Tested in the order of the conditions in phase_unphased, so the last reason is left for a VCF
  // that nobody asked to phase.
  const char* why = !s.bfile.empty()              ? "PLINK genotypes are unphased"
                    : !s.signal_genotypes.empty() ? "signal-file genotypes are unphased"
                    : s.phase_by_transmission ? "--phase-by-transmission"
                                              : "no heterozygous genotype of the family is phased";
  std::string parents;
  // A negative index stands for a parent who is not genotyped.
  if (family.father < 0 || family.mother < 0)
    parents = std::string(", one parent (") + (family.father < 0 ? "the father" : "the mother") +
              " is not genotyped: only a homozygous parent tells a heterozygous child's phase)";
  // children[0] is read without a test, so nuclear_family has to deliver at least one child
  // whenever it succeeds.
  std::fprintf(stderr,
               "famprep: phasing by transmission (%s): %zu child%s, haplotypes relative to %s%s\n",
               why, family.children.size(), family.children.size() == 1 ? "" : "ren",
               shown_word(members[family.children[0]].individual).c_str(), parents.c_str());
  PhasingCounts all;
  unordered.assign(chroms.size(), std::vector<UnorderedGenotype>());
  for (size_t k = 0; k < chroms.size(); ++k) {
    PhasedChromosome& c = chroms[k];
    // Fresh counts per chromosome keep its line apart from the family's total in all. With 1000
    // SNPs, 30 unresolved and 5 Mendelian errors, the line says 965 of 1000 phased.
    PhasingCounts one;
    phase_by_transmission(c, family, one, unordered[k], x);
    all.add(one);
    std::fprintf(stderr,
                 "famprep: chromosome %d: %ld of %ld SNPs phased; dropped %ld that no one's "
                 "transmission resolves, %ld with a Mendelian error\n",
                 c.number, one.sites - one.dropped_unresolved - one.dropped_mendelian, one.sites,
                 one.dropped_unresolved, one.dropped_mendelian);
  }
  std::fprintf(stderr,
               "famprep: phased %ld of %ld SNPs; dropped %ld unresolved, %ld with a Mendelian "
               "error\n",
               all.sites - all.dropped_unresolved - all.dropped_mendelian, all.sites,
               all.dropped_unresolved, all.dropped_mendelian);
  for (size_t k = 0; k < members.size(); ++k) {
    // The negative index of a parent who is not genotyped matches no k, so only genotyped parents
    // are told apart from the children here.
    const bool parent = static_cast<int>(k) == family.father || static_cast<int>(k) == family.mother;
    if (k < all.unresolved.size() && all.unresolved[k] > 0)
      std::fprintf(stderr,
                   "famprep: sample %s: %ld heterozygous genotypes whose phase transmission "
                   "leaves open written %s\n",
                   shown_word(members[k].individual).c_str(), all.unresolved[k],
                   parent ? "missing (0 0)" : "unphased, REF allele first");
    if (k < all.mendelian.size() && all.mendelian[k] > 0)
      std::fprintf(stderr, "famprep: sample %s: %ld Mendelian errors (SNPs dropped)\n",
                   shown_word(members[k].individual).c_str(), all.mendelian[k]);
  }
  return true;
}

// The identity checks on the genotypes as read, before phasing drops the
// SNPs of Mendelian errors: false with the message when a figure stops the
// run.
bool check_identity(const std::vector<FamRecord>& members, const std::vector<PhasedChromosome>& chroms,
                    const FamprepSettings& s, std::string& error) {
  // One text serves all three calls and is printed after each, so each call has to replace what
  // the one before left in it. When a check stops the run its text is not printed; only error
  // reaches the user.
  std::string text;
  if (!judge_mendelian(members, mendelian_figures(members, chroms), s.max_mendelian, s.accept_identity, text,
                       error))
    return false;
  std::fputs(text.c_str(), stderr);
  // Without signal files there is no BAF to compare, and the Mendelian check stands alone.
  if (s.signal.empty()) return true;
  std::vector<DiscordanceFigure> figures;
  if (!discordance_figures(s.signal, members, chroms, figures, text, error)) return false;
  std::fputs(text.c_str(), stderr);
  if (!judge_discordance(members, figures, s.max_discordance, s.accept_identity, text, error)) return false;
  std::fputs(text.c_str(), stderr);
  return true;
}

}  // namespace

// The ends of a stretch are site indices into chrom as it is now, so this must run after SNPs are
// dropped and the stretches renumbered.
std::string match_text(const PhasedChromosome& chrom, const std::vector<FamRecord>& members,
                       const std::vector<PairStretch>& stretches) {
  std::string out;
  MatchLine m;
  m.chromosome = chrom.number;
  for (const PairStretch& p : stretches) {
    m.family[0] = members[p.a].family;
    m.individual[0] = members[p.a].individual;
    m.family[1] = members[p.b].family;
    m.individual[1] = members[p.b].individual;
    m.first_bp = chrom.pos[p.first];
    m.last_bp = chrom.pos[p.last];
    m.first_snp = chrom.id[p.first];
    m.last_snp = chrom.id[p.last];
    // Both ends count: sites 10 to 14 are 5 SNPs.
    m.snps = p.last - p.first + 1;
    // Base pairs become cM at 1 cM per Mb: 1000000 to 3500000 gives 2.5.
    m.length = static_cast<double>(m.last_bp - m.first_bp) / 1e6;
    append_match_line(m, out);
  }
  return out;
}

// The share is taken of the called genotypes, not of all: 12 unphased among 400 called is 0.03,
// which stops a run whose limit is 0.02. A member exactly at the limit is only warned about. The
// first member above it ends the check, so later ones are not looked at.
bool check_unphased(const std::vector<FamRecord>& members, const VcfCounts& counts,
                    double max_share, std::string& warnings, std::string& error) {
  warnings.clear();
  for (size_t k = 0; k < members.size() && k < counts.sample.size(); ++k) {
    const VcfSampleCounts& c = counts.sample[k];
    if (c.unphased_het == 0) continue;
    const long called = c.genotypes - c.missing;
    const double share = called > 0 ? static_cast<double>(c.unphased_het) / called : 0;
    // snprintf cuts a longer message to fit the buffer instead of writing past it.
    char text[256];
    std::snprintf(text, sizeof text,
                  "sample %s has %ld unphased heterozygous genotypes (0/1) among %ld called "
                  "(%.3g%%)",
                  shown_word(members[k].individual).c_str(), c.unphased_het, called, 100 * share);
    if (share > max_share) {
      char limit[96];
      std::snprintf(limit, sizeof limit, ", more than the %.3g%% allowed (--max-unphased %g)",
                    100 * max_share, max_share);
      error = std::string(text) + limit + "; phase the genotypes first";
      return false;
    }
    warnings += std::string("famprep: warning: ") + text + "; written in the order given\n";
  }
  return true;
}

std::string unusable_text(const VcfSampleCounts& c) {
  std::string text;
  // missing already includes the four special reasons, so they are taken off to leave the plain
  // ones. With 10 missing, of which 3 haploid, 2 without GT and 1 naming another allele, plain is
  // 4, and the text starts "4 missing, 3 haploid".
  const long plain = c.missing - c.haploid - c.no_gt - c.other_allele - c.male_x_het;
  const std::pair<long, const char*> parts[] = {
      {plain, "missing"},
      {c.haploid, "haploid"},
      {c.no_gt, "at records without a GT field"},
      {c.other_allele, "naming an allele the SNP lacks (0|2 at a biallelic SNP)"},
      {c.male_x_het, "heterozygous on X outside the pseudo-autosomal regions (a male: a genotyping error)"},
  };
  // Reasons with a count of zero are skipped, so a member with nothing missing gets an empty text.
  for (const auto& p : parts)
    if (p.first > 0) text += (text.empty() ? "" : ", ") + std::to_string(p.first) + " " + p.second;
  return text;
}

bool check_called(const std::vector<FamRecord>& members, const VcfCounts& counts,
                  double min_share, std::string& error) {
  for (size_t k = 0; k < members.size() && k < counts.sample.size(); ++k) {
    const VcfSampleCounts& c = counts.sample[k];
    const long usable = c.genotypes - c.missing;
    // With no kept genotypes the share is set to 0 instead of dividing by zero, which fails any
    // limit above 0. Otherwise 950 usable of 1000 is 0.95 and passes a limit of 0.9; a share equal
    // to the limit passes too.
    const double share = c.genotypes > 0 ? static_cast<double>(usable) / c.genotypes : 0;
    if (min_share == 0 || share >= min_share) continue;
    char text[160];
    std::snprintf(text, sizeof text,
                  " has %ld usable genotypes at the %ld kept SNPs (%.3g%%), fewer than the %.3g%% "
                  "needed (--min-called %g): ",
                  usable, c.genotypes, 100 * share, 100 * min_share, min_share);
    // The ID is joined on outside the fixed buffer, so a long one cannot push the figures out of
    // it.
    error = "sample " + shown_word(members[k].individual) + text + unusable_text(c) +
            (c.no_gt == c.genotypes ? "; the VCF holds no genotypes (GT) for it" : "");
    return false;
  }
  return true;
}

namespace {

// What the steps of one run hand on to the next.
struct FamprepRun {
  // Start of the run, from which the progress lines count their seconds.
  std::chrono::steady_clock::time_point t0;
  std::vector<FamRecord> members;
  // From individual ID to position in members; this is how the segment sources turn names into the
  // member numbers of a stretch.
  std::unordered_map<std::string, int> member_index;
  std::vector<std::string> samples;  // the members' individual IDs
  // The index of a chromosome here is also its index in unordered, stretches and excluded.
  std::vector<PhasedChromosome> chroms;
  VcfCounts counts;
  // Set by phase_unphased; when true, run_famprep skips the limit on unphased genotypes.
  bool by_transmission = false;
  // A child's genotypes left unphased, per chromosome: missing for the
  // segment finder, written into the PED as read.
  std::vector<std::vector<UnorderedGenotype>> unordered;
  // Stays empty without --ibd or --match, until write_outputs fills it from the built-in finder.
  std::vector<std::vector<PairStretch>> stretches;  // per chromosome, from the source given
  std::vector<std::vector<char>> excluded;          // per chromosome, the sites left out
  XGenotypeRules x;  // the members' sexes on X and its pseudo-autosomal regions
};

bool read_members(const FamprepSettings& s, FamprepRun& run, std::string& error) {
  std::vector<FamRecord> all;
  // Each call works on what the one before delivered, and the first failure ends the chain with
  // its own message in error.
  if (!read_fam_file(s.fam, all, error) || !select_family(all, s.family, s.fam, run.members, error) ||
      !check_pedigree(run.members, s.fam, error))
    return false;
  const std::vector<FamRecord>& members = run.members;
  for (size_t k = 0; k < members.size(); ++k) {
    // Later lookups go by individual ID alone, without the family, so a repeated ID would make two
    // members share one entry of the index.
    if (run.member_index.count(members[k].individual)) {
      error = s.fam + " line " + std::to_string(members[k].line) + ": individual " +
              shown_word(members[k].individual) + " is listed a second time";
      return false;
    }
    run.member_index[members[k].individual] = static_cast<int>(k);
    // Kept in the order of members, so that one k serves members, samples and the counts per
    // sample.
    run.samples.push_back(members[k].individual);
  }
  std::fprintf(stderr, "famprep: family %s: %zu members in %s\n",
               shown_word(members[0].family).c_str(),
               members.size(), s.fam.c_str());
  // The regions and the ploidies must be in place before the genotypes are read, since all three
  // readers take run.x.
  if (!par_regions(s.par, run.x.par, error)) {
    error = "--par: " + error;
    return false;
  }
  for (const FamRecord& r : members) run.x.ploidy.push_back(x_ploidy_of_sex(r.sex));
  return true;
}

bool read_genotypes(const FamprepSettings& s, FamprepRun& run, std::string& error) {
  // Handed to whichever reader is used, so that progress shows while a large input is still being
  // read.
  const auto chromosome_read = [&](const PhasedChromosome& c) {
    std::fprintf(stderr, "famprep: chromosome %d: %zu SNPs read (%.2f s)\n", c.number,
                 c.sites(), seconds_since(run.t0));
  };
  // Signal files come first, then the VCF when no PLINK prefix is given. The argument parser lets
  // only one source through, so the order hides no second one.
  return !s.signal_genotypes.empty()
             ? read_member_signal_genotypes(s, run.members, run.x, run.chroms, run.counts, error,
                                            chromosome_read)
         : s.bfile.empty()
             ? read_phased_vcf(s.vcf, run.samples, s.chromosomes, run.chroms, run.counts, error,
                               chromosome_read, run.x)
             : read_plink_bed(s.bfile, run.members, s.chromosomes, run.chroms, run.counts, error,
                              chromosome_read, run.x);
}

void report_genotypes(const FamprepSettings& s, const FamprepRun& run) {
  const VcfCounts& counts = run.counts;
  const std::string genotypes = !s.signal_genotypes.empty() ? "signal files of " + s.signal_genotypes
                                : s.bfile.empty()            ? s.vcf
                                                             : s.bfile + ".bed";
  std::fprintf(stderr,
               "famprep: %s: %ld records, %ld biallelic SNPs kept; skipped %ld indels, %ld "
               "multi-allelic sites, %ld other alleles, %ld records on other contigs",
               genotypes.c_str(), counts.records, counts.kept, counts.indels, counts.multiallelic,
               counts.other_alleles, counts.other_contigs);
  if (counts.duplicate_positions)
    std::fprintf(stderr, ", %ld SNPs at the position of the SNP before them",
                 counts.duplicate_positions);
  if (counts.unselected)
    std::fprintf(stderr, ", %ld on chromosomes not asked for", counts.unselected);
  std::fprintf(stderr, "\n");
  if (counts.blank_ids)
    std::fprintf(stderr,
                 "famprep: warning: %ld SNP IDs hold a blank (the first: '%s'); written as C:POS, "
                 "since velmora's files are blank-separated\n",
                 counts.blank_ids, shown_word(counts.first_blank_id).c_str());
  // counts.sample is indexed without a test of its size: the reader must leave one entry per
  // member, also for a member with nothing missing.
  for (size_t k = 0; k < run.members.size(); ++k) {
    const VcfSampleCounts& c = counts.sample[k];
    if (c.missing == 0) continue;
    // Beyond plain "./." the reasons are named.
    const std::string reasons =
        c.haploid + c.no_gt + c.other_allele + c.male_x_het > 0 ? ": " + unusable_text(c) : std::string();
    std::fprintf(stderr, "famprep: sample %s: %ld of %ld genotypes missing (written 0 0)%s\n",
                 shown_word(run.samples[k]).c_str(), c.missing, c.genotypes, reasons.c_str());
  }
}

// Unphased genotypes: PLINK files and signal files always, a VCF when asked
// or when not one heterozygous genotype of the family is phased.
bool phase_unphased(const FamprepSettings& s, FamprepRun& run, std::string& error) {
  // Summed over the whole family, so a single phased heterozygous genotype is enough to keep the
  // VCF's own phase: 5000 unphased and 1 phased leave the matter to check_unphased. A VCF without
  // any heterozygous genotype is not phased either.
  long phased_het = 0, unphased_het = 0;
  for (const VcfSampleCounts& c : run.counts.sample) {
    phased_het += c.phased_het;
    unphased_het += c.unphased_het;
  }
  run.by_transmission = !s.bfile.empty() || !s.signal_genotypes.empty() ||
                        s.phase_by_transmission || (unphased_het > 0 && phased_het == 0);
  if (run.by_transmission &&
      !phase_family(run.members, s, run.x, run.chroms, unphased_het, phased_het, run.unordered, error))
    return false;
  // Without phasing this gives each chromosome an empty list, because later steps index unordered
  // by chromosome without a test. After phase_family the size is already right.
  run.unordered.resize(run.chroms.size());
  return true;
}

// A chromosome without a kept SNP gives velmora nothing to read: it is left
// out, and a run left with none stops.
bool drop_empty_chromosomes(const FamprepSettings& s, FamprepRun& run, std::string& error) {
  // k moves on only when nothing was erased, since the next chromosome slides into the place of
  // the erased one.
  for (size_t k = 0; k < run.chroms.size();) {
    if (run.chroms[k].sites() == 0) {
      std::fprintf(stderr, "famprep: warning: chromosome %d has no biallelic SNP; not written\n",
                   run.chroms[k].number);
      run.chroms.erase(run.chroms.begin() + static_cast<long>(k));
      // Removed together with its chromosome to keep the indices equal. stretches and excluded are
      // not filled yet at this point, which is why they need no such care.
      run.unordered.erase(run.unordered.begin() + static_cast<long>(k));
    } else {
      ++k;
    }
  }
  if (!run.chroms.empty()) return true;
  const bool by_transmission = run.by_transmission;
  const VcfCounts& counts = run.counts;
  // The added words about transmission appear when SNPs were kept on reading but phasing left none
  // of them.
  error = !s.signal_genotypes.empty()
              ? "the signal files of " + s.signal_genotypes +
                    " have no biallelic SNP on the chromosomes asked for" +
                    std::string(by_transmission && counts.kept > 0 ? " that transmission phases" : "")
          : s.bfile.empty()
              ? "VCF file " + s.vcf + " has no biallelic SNP on the chromosomes asked for"
              : "PLINK files " + s.bfile + ".bed/.bim/.fam have no biallelic SNP on the "
                "chromosomes asked for" + std::string(by_transmission && counts.kept > 0
                                                           ? " that transmission phases"
                                                           : "");
  return false;
}

// The shared stretches of an IBD tool's segments or a MATCH file, when one
// is given.
bool read_stretches(const FamprepSettings& s, FamprepRun& run, std::string& error) {
  // With neither file given this succeeds and leaves run.stretches empty; write_outputs then calls
  // the finder.
  SourceCounts source;
  if (!s.ibd.empty()) {
    if (!stretches_from_ibd(s.ibd, run.chroms, run.member_index, run.stretches, source, error))
      return false;
    report_source("IBD segments", s.ibd, source);
  } else if (!s.match.empty()) {
    if (!stretches_from_match(s.match, run.chroms, run.member_index, run.stretches, source, error))
      return false;
    report_source("MATCH file", s.match, source);
  }
  return true;
}

// The family's own CNVs of a first pass: their sites are left out of the
// finder, and the gaps they leave in any source's stretches are joined.
bool exclude_regions(const FamprepSettings& s, FamprepRun& run, std::string& error) {
  std::vector<Region> exclude;
  if (!s.exclude.empty() && !read_regions_bed(s.exclude, exclude, error)) return false;
  // Every chromosome gets an entry even without --exclude, because write_outputs reads excluded by
  // index; an empty entry means that no site is left out.
  run.excluded.assign(run.chroms.size(), std::vector<char>());
  for (size_t k = 0; k < run.chroms.size() && !exclude.empty(); ++k) {
    run.excluded[k] = excluded_sites(run.chroms[k], exclude, s.exclude_flank);
    // Only stretches read from a file are bridged here. The built-in finder has not run yet and
    // receives the flags themselves in write_outputs.
    if (!run.excluded[k].empty() && k < run.stretches.size()) {
      const int joins = bridge_excluded_gaps(run.stretches[k], run.excluded[k]);
      if (joins)
        std::fprintf(stderr, "famprep: chromosome %d: %d gaps over left-out stretches joined\n",
                     run.chroms[k].number, joins);
    }
  }
  return true;
}

// The map, PED and MATCH files of every chromosome and the family file,
// staged and put in place together; the chromosomes written go to the
// standard output.
bool write_outputs(const FamprepSettings& s, FamprepRun& run, std::string& error) {
  StagedDir out;
  if (!out.open(s.out_dir, error)) return false;
  std::string text;
  std::string written;
  for (size_t k = 0; k < run.chroms.size(); ++k) {
    PhasedChromosome& c = run.chroms[k];
    const char* from = s.ibd.empty() ? (s.match.empty() ? "built-in finder" : "MATCH") : "IBD";
    if (s.ibd.empty() && s.match.empty()) {
      run.stretches.resize(run.chroms.size());
      std::vector<char> errors;
      // The finder marks in errors the mismatches it passed over. drop_error_sites then removes
      // those SNPs and renumbers stretches, unordered and excluded with them, before anything
      // below uses a site index.
      run.stretches[k] = find_shared_stretches(c, s.finder, run.excluded[k], &errors);
      drop_error_sites(c, errors, run.stretches[k], run.unordered[k], run.excluded[k]);
    }
    // This has to follow the finder, which must see a child's unphased genotypes as missing, and
    // come before the PED text, which must hold them as read.
    restore_unordered(c, run.unordered[k]);
    const std::string name = "chr" + std::to_string(c.number);
    text.clear();
    append_plink_map(c, text);
    if (!out.write(name + ".map", text, error)) return false;
    text.clear();
    append_phased_ped(c, run.members, text);
    if (!out.write(name + ".ped", text, error)) return false;
    if (!out.write(name + ".match", match_text(c, run.members, run.stretches[k]), error)) return false;
    std::fprintf(stderr, "famprep: chromosome %d: %zu SNPs, %zu shared stretches (%s) (%.2f s)\n",
                 c.number, c.sites(), run.stretches[k].size(), from, seconds_since(run.t0));
    written += (written.empty() ? "" : " ") + std::to_string(c.number);
  }
  text.clear();
  for (const FamRecord& r : run.members) text += fam_line(r) + "\n";
  if (!out.write("family.txt", text, error)) return false;
  // Nothing is put in place until every file of every chromosome has been written; each failure
  // above returns before this.
  if (!out.commit(error)) return false;
  std::fprintf(stderr, "famprep: wrote %zu chromosomes into %s (%.2f s)\n", run.chroms.size(),
               s.out_dir.c_str(), seconds_since(run.t0));
  // Printed only after the commit, so a script that reads it finds the files there, for example "1
  // 2 23" for a run with X.
  std::printf("%s\n", written.c_str());
  return true;
}

}  // namespace

int run_famprep(const FamprepSettings& s) {
  FamprepRun run;
  run.t0 = std::chrono::steady_clock::now();
  std::string error;
  if (!read_members(s, run, error) || !read_genotypes(s, run, error)) return fail(error);
  // Comes before the reports and the phasing, which both work with the sexes in run.x or the
  // counts it is handed.
  settle_unknown_sexes(run.members, run.chroms, run.x, run.counts);
  report_genotypes(s, run);
  warn_of_heterozygous_males(run.members, run.chroms, run.x, run.counts);
  // Identity is judged while the SNPs with Mendelian errors are still there. Chromosomes are
  // dropped only after phasing, which can itself leave one without SNPs.
  if (!check_identity(run.members, run.chroms, s, error) || !phase_unphased(s, run, error) ||
      !drop_empty_chromosomes(s, run, error) || !check_called(run.members, run.counts, s.min_called, error))
    return fail(error);
  std::string warnings;
  // Phasing by transmission expects unphased genotypes, so the limit applies only when the VCF's
  // own phase is used.
  if (!run.by_transmission && !check_unphased(run.members, run.counts, s.max_unphased, warnings, error))
    return fail(error);
  std::fputs(warnings.c_str(), stderr);
  // The sources need the final site numbering to place their segments, and bridging needs their
  // stretches, so these three steps cannot change places.
  if (!read_stretches(s, run, error) || !exclude_regions(s, run, error) || !write_outputs(s, run, error))
    return fail(error);
  return 0;
}
