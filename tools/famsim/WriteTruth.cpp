// Truth files. Formats (also in famsim --help and the README):
//
// truth_cnv.txt, after '#' comment lines, one line per CNV of one member:
//   member id chr first last markers first_pos last_pos first_name last_name cn origin
//   founder_hap
// member is the 1-based file-list position; first/last are 1-based marker
// indices within the chromosome in the marker map's order (the indices trelvo
// reports); origin is "inherited" or "denovo"; founder_hap is the carrying
// founder haplotype 1..4 of an inherited CNV, 0 for a de novo one.
//
// truth_haplotypes.txt, after '#' comment lines, one line per stretch of a
// child over which its founder haplotypes do not change:
//   member id chr first last first_pos last_pos first_name last_name paternal maternal
// with paternal 1 or 2 (the father's first or second haplotype) and maternal
// 3 or 4 (the mother's).
#include "Famsim.h"
#include "Truth.h"
#include "WriteHelpers.h"

namespace famsim {

namespace {

const char* const kCnvHeader =
    "# famsim CNV truth: one line per CNV of one family member\n"
    "# member: file-list position (1 father, 2 mother, 3.. children); first/last: 1-based\n"
    "# marker indices within the chromosome; origin inherited (on founder haplotype\n"
    "# founder_hap, 1-2 father, 3-4 mother) or denovo (founder_hap 0)\n"
    "#member\tid\tchr\tfirst\tlast\tmarkers\tfirst_pos\tlast_pos\tfirst_name\tlast_name"
    "\tcn\torigin\tfounder_hap\n";

const char* const kHaplotypeHeader =
    "# famsim haplotype truth: founder haplotypes each child carries, one line per stretch\n"
    "# paternal: 1 or 2 (father's haplotypes); maternal: 3 or 4 (mother's)\n"
    "#member\tid\tchr\tfirst\tlast\tfirst_pos\tlast_pos\tfirst_name\tlast_name"
    "\tpaternal\tmaternal\n";

// The columns both truth files start with: member id chr first last, each
// followed by a tab.
void put_member_span(OutFile& out, const Family& family, int member, const SimChromosome& chrom,
                     int first, int last) {
  out.put_int(member + 1);
  out.put('\t');
  out.put(family.member_id(member));
  out.put('\t');
  out.put_int(chrom.number);
  out.put('\t');
  out.put_int(first + 1);
  out.put('\t');
  out.put_int(last + 1);
  out.put('\t');
}

// Writes one truth file: the header, then put_row(out, row) for every row.
template <class Rows, class PutRow>
bool write_table(const std::string& path, const char* header, const Rows& rows, PutRow put_row,
                 std::string& error) {
  OutFile out;
  if (!start_file(out, path, error)) return false;
  out.put(header);
  for (const auto& row : rows) put_row(out, row);
  return finish_file(out, error);
}

}  // namespace

bool write_truth_files(const Family& family, const std::string& dir, std::string& error) {
  const bool cnvs_written = write_table(
      dir + "/" + kTruthCnvName, kCnvHeader, truth_cnvs(family),
      [&](OutFile& out, const TruthCnv& t) {
        const SimChromosome& chrom = family.chroms[t.chr];
        const CnvEvent& ev = family.events[t.event];
        put_member_span(out, family, t.member, chrom, t.first, t.last);
        out.put_int(t.last - t.first + 1);
        out.put('\t');
        put_positions_and_names(out, chrom, t.first, t.last, '\t');
        out.put_int(t.cn);
        out.put(ev.denovo ? "\tdenovo\t0\n" : "\tinherited\t");
        if (!ev.denovo) {
          out.put_int(ev.carrier + 1);
          out.put('\n');
        }
      },
      error);
  if (!cnvs_written) return false;

  return write_table(
      dir + "/" + kTruthHapName, kHaplotypeHeader, haplotype_stretches(family),
      [&](OutFile& out, const HaplotypeStretch& h) {
        const SimChromosome& chrom = family.chroms[h.chr];
        put_member_span(out, family, h.member, chrom, h.first, h.last);
        put_positions_and_names(out, chrom, h.first, h.last, '\t');
        out.put_int(h.paternal + 1);
        out.put('\t');
        out.put_int(h.maternal + 1);
        out.put('\n');
      },
      error);
}

}  // namespace famsim
