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

void put_span(OutFile& out, const SimChromosome& chrom, int first, int last) {
  out.put_int(chrom.number);
  out.put('\t');
  out.put_int(first + 1);
  out.put('\t');
  out.put_int(last + 1);
  out.put('\t');
}

void put_positions_and_names(OutFile& out, const SimChromosome& chrom, int first, int last) {
  out.put_int(chrom.pos[first]);
  out.put('\t');
  out.put_int(chrom.pos[last]);
  out.put('\t');
  put_marker_name(out, chrom, first);
  out.put('\t');
  put_marker_name(out, chrom, last);
  out.put('\t');
}

}  // namespace

bool write_truth_files(const Family& family, const std::string& dir, std::string& error) {
  OutFile out;
  if (!start_file(out, dir + "/" + kTruthCnvName, error)) return false;
  out.put(
      "# famsim CNV truth: one line per CNV of one family member\n"
      "# member: file-list position (1 father, 2 mother, 3.. children); first/last: 1-based\n"
      "# marker indices within the chromosome; origin inherited (on founder haplotype\n"
      "# founder_hap, 1-2 father, 3-4 mother) or denovo (founder_hap 0)\n"
      "#member\tid\tchr\tfirst\tlast\tmarkers\tfirst_pos\tlast_pos\tfirst_name\tlast_name"
      "\tcn\torigin\tfounder_hap\n");
  for (const TruthCnv& t : truth_cnvs(family)) {
    const SimChromosome& chrom = family.chroms[t.chr];
    const CnvEvent& ev = family.events[t.event];
    out.put_int(t.member + 1);
    out.put('\t');
    out.put(family.member_id(t.member));
    out.put('\t');
    put_span(out, chrom, t.first, t.last);
    out.put_int(t.last - t.first + 1);
    out.put('\t');
    put_positions_and_names(out, chrom, t.first, t.last);
    out.put_int(t.cn);
    out.put(ev.denovo ? "\tdenovo\t0\n" : "\tinherited\t");
    if (!ev.denovo) {
      out.put_int(ev.carrier + 1);
      out.put('\n');
    }
  }
  if (!finish_file(out, error)) return false;

  if (!start_file(out, dir + "/" + kTruthHapName, error)) return false;
  out.put(
      "# famsim haplotype truth: founder haplotypes each child carries, one line per stretch\n"
      "# paternal: 1 or 2 (father's haplotypes); maternal: 3 or 4 (mother's)\n"
      "#member\tid\tchr\tfirst\tlast\tfirst_pos\tlast_pos\tfirst_name\tlast_name"
      "\tpaternal\tmaternal\n");
  for (const HaplotypeStretch& h : haplotype_stretches(family)) {
    const SimChromosome& chrom = family.chroms[h.chr];
    out.put_int(h.member + 1);
    out.put('\t');
    out.put(family.member_id(h.member));
    out.put('\t');
    put_span(out, chrom, h.first, h.last);
    put_positions_and_names(out, chrom, h.first, h.last);
    out.put_int(h.paternal + 1);
    out.put('\t');
    out.put_int(h.maternal + 1);
    out.put('\n');
  }
  return finish_file(out, error);
}

}  // namespace famsim
