#include "MemberReport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "OutputFile.h"

std::string FigureText(double value) {
  if (std::isnan(value)) return ".";
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

void MemberReport::Reset(size_t records) {
  MemberStatus.assign(records, "outside_range");
  MemberSpread.assign(records, std::nan(""));
  MemberQuality.assign(records, SampleQuality());
  MemberSetAsideBy.assign(records, ".");
  MemberMeasured.assign(records, 0);
  MemberXSex.assign(records, XSexFigures());
}

void MemberReport::StartCounting(int members) {
  MemberCalls.assign(static_cast<size_t>(members), 0);
  MemberLastCall.assign(static_cast<size_t>(members), MemberCallEnd());
}

void MemberReport::CountMemberCalls(const std::string& lines) {
  const size_t members = MemberCalls.size();
  // Tab-separated: 9 fields of place and names, the labels, the four founder
  // states, a de novo digit per child, then a copy number per member.
  const size_t copy_numbers_at = 14 + (members - 2);
  std::vector<std::string_view> fields;
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    const std::string_view line(lines.data() + at, end - at);
    at = end + 1;
    fields.clear();
    for (size_t f = 0; f <= line.size();) {
      size_t tab = line.find('\t', f);
      if (tab == std::string_view::npos) tab = line.size();
      fields.push_back(line.substr(f, tab - f));
      f = tab + 1;
    }
    if (fields.size() < copy_numbers_at + members) continue;
    const int chromosome = std::atoi(std::string(fields[0]).c_str());
    const int first = std::atoi(std::string(fields[1]).c_str());
    const int last = std::atoi(std::string(fields[2]).c_str());
    const std::vector<char>& one_copy =
        OneCopyMembers(chromosome, std::atoll(std::string(fields[4]).c_str()));
    for (size_t k = 0; k < members; ++k) {
      const int cn = std::atoi(std::string(fields[copy_numbers_at + k]).c_str());
      const int normal = k < one_copy.size() && one_copy[k] ? 1 : 2;
      if (cn == normal) continue;
      MemberCallEnd& previous = MemberLastCall[k];
      // A piece that goes on where the member's last call ended, with its
      // copy number, is part of that call (a CNV across share stretches).
      if (!(previous.chromosome == chromosome && previous.last + 1 == first &&
            previous.copy_number == cn))
        ++MemberCalls[k];
      previous = {chromosome, last, cn};
    }
  }
}

int MemberReport::WriteMembers(const std::string& path, const std::vector<FileListRecord>& records,
                               const QualityLimits& limits, bool gc_model, bool calls_counted) const {
  // The first three columns are those of earlier versions, in place.
  std::string text =
      "sample\tstatus\tsnp_lrr_spread\tsnp_lrr_dlrs\tset_aside_by\tlrr_mean\tlrr_sd\tbaf_mean\t"
      "baf_sd\tbaf_drift\twf\tgcwf\tcalls\tqc";
  // With a GC model, the waviness after the adjustment follows the columns
  // of a run without one; when X is called, the sex it is called with and
  // the figures that show it come last.
  const bool x = XPar != nullptr;
  text += gc_model ? "\twf_adjusted" : "";
  text += x ? "\tx_sex\tx_lrr\tx_het\n" : "\n";
  for (size_t r = 0; r < records.size(); ++r) {
    const SampleQuality& q = MemberQuality[r];
    const bool measured = MemberMeasured[r] != 0;
    std::string calls = ".";
    if (calls_counted && r < MemberCalls.size()) calls = std::to_string(MemberCalls[r]);
    text += records[r].sample_id + "\t" + MemberStatus[r] + "\t" + FigureText(MemberSpread[r]) + "\t" +
            FigureText(q.snp_lrr_dlrs) + "\t" + MemberSetAsideBy[r] + "\t" + FigureText(q.lrr_mean) +
            "\t" + FigureText(q.lrr_sd) + "\t" + FigureText(q.baf_mean) + "\t" + FigureText(q.baf_sd) +
            "\t" + FigureText(q.baf_drift) + "\t" + FigureText(q.wf) + "\t" + FigureText(q.gcwf) + "\t" +
            calls + "\t" + (measured ? quality_outside(q, limits) : std::string("."));
    if (gc_model) text += "\t" + FigureText(q.wf_adjusted);
    if (x) {
      const XSexFigures figures = r < MemberXSex.size() ? MemberXSex[r] : XSexFigures();
      text += std::string("\t") + (r >= XMale.size() ? "." : XMale[r] ? "male" : "female") + "\t" +
              FigureText(figures.mean_lrr) + "\t" + FigureText(figures.heterozygous);
    }
    text += "\n";
  }
  // famexport reads it to mark members without data: it appears whole or not
  // at all.
  std::string problem;
  if (!write_output_file(path, text, problem)) {
    std::fprintf(stderr, "\nMembers file %s could not be written.\n", path.c_str());
    return 1;
  }
  return 0;
}

const std::vector<char>& MemberReport::OneCopyMembers(int chromosome, long long position) const {
  static const std::vector<char> kNone;
  if (chromosome != kChromosomeX || !XPar || XPar->contains(position)) return kNone;
  return XMale;
}
