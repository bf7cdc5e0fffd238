/*
 * Turns one family's CNV calls into VCF, BED and rawcnv outputs in a single run. run_famexport
 * compares the output paths with the inputs, loads the members, calls and marker map, settles each
 * member's ploidy, and then groups the calls into the CNVs that the writers share. The order in
 * members is shared state: one index stands for the same person in the sexes, the copy numbers and
 * the VCF columns. Writers only fill StagedFile objects, and a single publish at the end moves
 * them into place. Steps report through one error string, which fail prints before giving exit
 * status 1.
 */
#include "Famexport_Main.h"

#include <cstdio>
#include <string>
#include <vector>

#include "CallsFile.h"
#include "CallsFileMembers.h"
#include "ExportInputs.h"
#include "ChecksFile.h"
#include "FamilyCnv.h"
#include "Ploidy.h"
#include "StagedFile.h"
#include "TextExports.h"
#include "VcfExport.h"

namespace famexport {

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "famexport: %s\n", message.c_str());
  return 1;
}

// An output that names an input, or another output, would destroy it.
bool outputs_are_safe(const ExportSettings& s, const std::string& members_path,
                      std::string& error) {
  struct Named {
    const char* what;
    std::string path;
  };
  // Two inputs here have no option of their own: the members file and the checks file have paths
  // derived from --calls. An unset --sex stays in the list as an empty path, which names no file.
  const std::vector<Named> inputs = {{"--calls", s.calls_path},
                                     {"--filelist", s.filelist_path},
                                     {"--pfb", s.map_path},
                                     {"--sex", s.sex_path},
                                     {"the members file", members_path},
                                     {"the checks file", checks_file_path(s.calls_path)}};
  std::vector<Named> outputs;
  // The index has no option either, but it would overwrite whatever has its name. With --vcf
  // a.vcf.gz, a --bed of a.vcf.gz.tbi is therefore refused.
  if (!s.vcf_path.empty()) {
    outputs.push_back({"--vcf", s.vcf_path});
    outputs.push_back({"the VCF index", s.vcf_path + ".tbi"});
  }
  if (!s.bed_path.empty()) outputs.push_back({"--bed", s.bed_path});
  if (!s.rawcnv_path.empty()) outputs.push_back({"--rawcnv", s.rawcnv_path});
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (const Named& in : inputs) {
      if (same_file(outputs[i].path, in.path)) {
        error = std::string(outputs[i].what) + " " + outputs[i].path + " is also " + in.what +
                "; the output would destroy an input";
        return false;
      }
    }
    // Stopping j before i compares each pair of outputs once and no output with itself.
    for (size_t j = 0; j < i; ++j) {
      if (outputs[i].path == outputs[j].path) {
        error = std::string(outputs[i].what) + " and " + outputs[j].what + " name the same file " +
                outputs[i].path;
        return false;
      }
    }
  }
  return true;
}

// Each member's normal copy number: the sexes of --sex, else those the
// calls show, and the PARs of --par. Every member of a CNV on X outside the
// PARs must have a known sex.
bool family_ploidy_of(const ExportSettings& s, const CallsFile& calls,
                      const std::vector<Member>& members, events::FamilyPloidy& ploidy,
                      std::string& error) {
  std::vector<std::string> samples;
  for (const Member& m : members) samples.push_back(m.sample);
  ploidy = events::family_ploidy(static_cast<int>(members.size()));
  // The regions must be set before the loop below, because single_x needs them to tell where a
  // male has one copy of X.
  if (!events::set_par(s.par_choice, ploidy, error)) {
    error = "option --par: " + error;
    return false;
  }
  // Declared sexes go into ploidy first, so the step that reads the calls receives them along with
  // the sample names.
  if (!s.sex_path.empty() && !events::read_declared_sexes(s.sex_path, samples, ploidy, error))
    return false;
  std::vector<std::string> notes;
  if (!events::take_sexes_from_calls(calls.lines, s.calls_path, samples, ploidy, notes, error))
    return false;
  for (const std::string& n : notes) std::fprintf(stderr, "famexport: note: %s\n", n.c_str());
  // An unknown sex matters only where it changes the normal copy number, so it is an error only
  // once a call's first position satisfies single_x. A family without such a call is exported even
  // when no sex is known.
  for (const CallsLine& l : calls.lines) {
    if (!ploidy.single_x(l.chr, l.first_pos)) continue;
    for (int m = 0; m < ploidy.members(); ++m) {
      if (ploidy.sex[m] != events::Sex::Unknown) continue;
      error = s.calls_path + " line " + std::to_string(l.line) + ": the call lies on X outside "
              "the pseudo-autosomal regions (" + ploidy.par.source + "), but the sex of " +
              samples[m] + " is not known; give it with --sex FILE (a .fam)";
      return false;
    }
  }
  return true;
}

}  // namespace

int run_famexport(const ExportSettings& s) {
  const std::string members_path = members_file_path(s.calls_path);
  std::string error;
  // Runs before any reader or writer, so a clash of paths ends the run while all files are
  // untouched.
  if (!outputs_are_safe(s, members_path, error)) return fail(error);

  std::vector<Member> members;
  if (!read_file_list_samples(s.filelist_path, members, error)) return fail(error);
  if (members.size() < 3)
    return fail("file list " + s.filelist_path + " names " + std::to_string(members.size()) +
                " members; a family is father, mother and at least one child");
  CallsFile calls;
  // The member count is passed in, so the file list has to be read before the calls.
  if (!read_calls_file(s.calls_path, calls, error, static_cast<int>(members.size()))) {
    return fail(error + " (file list " + s.filelist_path + ": " + std::to_string(members.size()) +
                " members)");
  }
  MapMarkers map;
  // The || chain stops at the first failure, so error holds that step's message. The map must be
  // loaded before the calls can be checked against it.
  if (!read_marker_map(s.map_path, s.all_names, map, error) ||
      !check_calls_against_map(s.calls_path, calls, map, s.map_path, error) ||
      !apply_members_file(members_path, members, error))
    return fail(error);

  events::FamilyPloidy ploidy;
  if (!family_ploidy_of(s, calls, members, ploidy, error)) return fail(error);
  std::vector<events::FamilyCnv> cnvs = events::family_cnvs(calls.lines, s.keep_pieces, &ploidy);
  // Needs the grouped CNVs and must come before the writers: write_vcf reads signal_contradicts
  // for both the header and the records.
  if (!apply_checks_file(checks_file_path(s.calls_path), cnvs, error)) return fail(error);
  // X is listed only when a CNV lies on it, so that the autosomal exports of
  // a map that holds X stay as they were.
  std::vector<int> contigs;
  // An autosome is listed when the map has markers on it, even if no CNV lies there. Going up from
  // 1 and adding X last fixes the contig order of the VCF header.
  for (int c = 1; c <= kLastAutosome; ++c)
    if (!map.chr[c].names.empty()) contigs.push_back(c);
  if (events::any_on_x(calls.lines)) contigs.push_back(kChromosomeX);

  // Every output is written beside its place and all are moved into place
  // once all are written: a failure leaves the old files, not new halves,
  // and the index moves last.
  StagedFile vcf, index, bed, rawcnv;
  // An output that was not asked for stays unstaged, and publish skips it. On an early return the
  // destructors discard whatever was staged so far.
  if (!s.vcf_path.empty() && !write_vcf(s, cnvs, members, contigs, vcf, index, error))
    return fail(error);
  if (!s.bed_path.empty() &&
      !write_text_file(s.bed_path, bed_text(cnvs, members, s.chr_prefix), bed, error))
    return fail(error);
  if (!s.rawcnv_path.empty() &&
      !write_text_file(s.rawcnv_path, rawcnv_text(cnvs, members), rawcnv, error))
    return fail(error);
  // The two lists run in parallel, so the single true must stay at the position of the index.
  if (!publish({&vcf, &index, &bed, &rawcnv}, {false, true, false, false}, error))
    return fail(error);

  std::fprintf(stderr, "famexport: %zu calls lines, %zu CNVs%s for %zu members\n",
               calls.lines.size(), cnvs.size(), s.keep_pieces ? " (pieces kept)" : "",
               members.size());
  return 0;
}

int Famexport_Main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  ExportSettings s;
  std::string error;
  const ParseResult outcome = parse_export_arguments(args, s, error);
  if (outcome != ParseResult::Run)
    return report_command_line(outcome, "famexport", usage_text(), error, true,
                               version_detail());
  return run_famexport(s);
}

}  // namespace famexport
