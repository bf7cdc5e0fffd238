/*
 * Matches the lines of the signal file list to the family's members and has read_signal_genotypes
 * fill the chromosomes from the files found. The list may be in any order: sources is filled by
 * member index, so it follows the order of members. Every listed sample must be a member and every
 * member must be listed exactly once, and this is settled before any genotype is read. Warnings,
 * notes and a summary go to stderr, the last two only after a successful read.
 */
#include "SignalGenotypeSources.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "FileList.h"
#include "ShownText.h"
#include "SignalGenotypes.h"

bool read_member_signal_genotypes(const FamprepSettings& s, const std::vector<FamRecord>& members,
                                  const XGenotypeRules& x, std::vector<PhasedChromosome>& chroms,
                                  VcfCounts& counts,
                                  std::string& error,
                                  const std::function<void(const PhasedChromosome&)>& chromosome_done) {
  FileList list;
  if (!read_usable_file_list(s.signal_genotypes, list, error)) return false;
  for (const std::string& m : list.messages) std::fprintf(stderr, "famprep: warning: %s\n", m.c_str());
  std::unordered_map<std::string, size_t> member_of;
  for (size_t k = 0; k < members.size(); ++k) member_of[members[k].individual] = k;
  // The list line that named each member; 0 means none yet, which serves both the duplicate check
  // and the check for members left over. This needs line numbers that start at 1.
  std::vector<long> line_of(members.size(), 0);
  std::vector<SignalGenotypeSource> sources(members.size());
  for (const FileListRecord& r : list.records) {
    const std::string where = s.signal_genotypes + " line " + std::to_string(r.line) + ": ";
    const auto found = member_of.find(r.sample_id);
    if (found == member_of.end()) {
      error = where + "sample " + shown_word(r.sample_id) + " is no member of the family in " +
              s.fam;
      return false;
    }
    if (line_of[found->second]) {
      error = where + "sample " + shown_word(r.sample_id) + " is listed a second time (first at line " +
              std::to_string(line_of[found->second]) + ")";
      return false;
    }
    line_of[found->second] = r.line;
    sources[found->second] = SignalGenotypeSource{r.path, r.sample_id};
  }
  // The loop above has ruled out strangers and duplicates, so a 0 left here is a member without a
  // source.
  for (size_t k = 0; k < members.size(); ++k)
    if (!line_of[k]) {
      error = s.signal_genotypes + ": member " + shown_word(members[k].individual) + " of " + s.fam +
              " (line " + std::to_string(members[k].line) + ") has no line in the file list";
      return false;
    }
  SignalGenotypeCounts extra;
  if (!read_signal_genotypes(sources, s.pfb, s.chromosomes, chroms, counts, extra, error,
                             chromosome_done, x))
    return false;
  for (const std::string& note : extra.notes) std::fprintf(stderr, "famprep: note: %s\n", note.c_str());
  // Samples may share one file, so distinct paths are counted: three members in one file are
  // reported as 1 signal file.
  std::unordered_set<std::string> files;
  for (const SignalGenotypeSource& source : sources) files.insert(source.path);
  std::fprintf(stderr, "famprep: genotypes from the %s columns of %zu signal file%s%s\n",
               genotype_coding_name(extra.coding), files.size(), files.size() == 1 ? "" : "s",
               extra.coding == GenotypeCoding::GType || extra.coding == GenotypeCoding::AlleleAB
                   ? " (allele A as REF, B as ALT; written 1 and 2)"
                   : " (the family's two bases in alphabetical order as REF and ALT)");
  if (extra.no_call_markers)
    std::fprintf(stderr, "famprep: %ld markers with no call in any member (copy-number probes) left out\n",
                 extra.no_call_markers);
  return true;
}
