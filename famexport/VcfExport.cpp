/*
 * Writes the family's CNVs as a VCF through htslib, one record per CNV and one sample column per
 * member, and indexes it when it is compressed. write_vcf stages the file, builds the header, then
 * fills and writes one reused record for each CNV, closes the file and builds the index from it.
 * Header and records depend on each other: a contig or filter that a record names must already be
 * declared, so make_header and fill_record test the same settings. Genotypes and types are judged
 * against each member's normal copy number, which can be 1 on X.
 */
#include "VcfExport.h"

#include <htslib/hts.h>
#include <htslib/vcf.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ChromosomeX.h"
#include "StagedFile.h"

namespace famexport {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  // The size test comes first because the subtraction would wrap around for a string shorter than
  // tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct HtsCloser {
  void operator()(htsFile* f) const { if (f) hts_close(f); }
};
struct HeaderFree {
  void operator()(bcf_hdr_t* h) const { bcf_hdr_destroy(h); }
};
struct RecordFree {
  void operator()(bcf1_t* r) const { bcf_destroy(r); }
};

std::string format_score(double x) {
  char buf[64];
  // %g drops trailing zeros, so 50000 prints as 50000 and 0.5 as 0.5, with up to 15 significant
  // digits.
  std::snprintf(buf, sizeof buf, "%.15g", x);
  return buf;
}

std::unique_ptr<bcf_hdr_t, HeaderFree> make_header(const ExportSettings& s,
                                                   const std::vector<Member>& members,
                                                   const std::vector<int>& contigs,
                                                   bool any_contradicted) {
  // Mode "w" also declares the PASS filter, whose id fill_record looks up. A null result from this
  // function means that htslib refused something.
  std::unique_ptr<bcf_hdr_t, HeaderFree> hdr(bcf_hdr_init("w"));  // ##fileformat=VCFv4.2
  if (!hdr) return hdr;
  // With X among the contigs a male's normal copy number there is 1; the
  // headers of exports without X stay as they were.
  const bool with_x = std::find(contigs.begin(), contigs.end(), kChromosomeX) != contigs.end();
  const std::string normal = with_x ? "the normal copy number (2; 1 for a male on X outside the "
                                      "pseudo-autosomal regions)"
                                    : "2";
  std::vector<std::string> lines = {
      "##source=famexport (family CNV calls of trelvo)",
      "##ALT=<ID=DEL,Description=\"Deletion: copy number below " + normal + "\">",
      "##ALT=<ID=DUP,Description=\"Duplication: copy number above " + normal + "\">",
      "##ALT=<ID=CNV,Description=\"Copy number change, losses and gains among the members\">",
      "##INFO=<ID=END,Number=1,Type=Integer,Description=\"Position of the last marker\">",
      "##INFO=<ID=SVTYPE,Number=1,Type=String,Description=\"DEL, DUP or CNV\">",
      "##INFO=<ID=SVLEN,Number=1,Type=Integer,Description=\"Length from the first to the last "
      "marker, negative for deletions\">",
      "##INFO=<ID=NMARKERS,Number=1,Type=Integer,Description=\"Number of markers\">",
      "##INFO=<ID=FIRSTMARKER,Number=1,Type=String,Description=\"Name of the first marker\">",
      "##INFO=<ID=LASTMARKER,Number=1,Type=String,Description=\"Name of the last marker\">",
      "##INFO=<ID=SCORE,Number=1,Type=Integer,Description=\"Confidence score of the family call "
      "(the highest of its pieces)\">",
      "##INFO=<ID=ORIGIN,Number=.,Type=String,Description=\"Per child, in sample order from the "
      "third sample: paternal, maternal or biparental (inherited on that parent's haplotype), "
      "denovo, or none; several values joined by + when the pieces differ\">",
      "##INFO=<ID=PIECES,Number=.,Type=String,Description=\"First-last position of each calls "
      "line joined into this record (a CNV reported once per share row)\">",
      "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype against the ALT allele\">",
      "##FORMAT=<ID=CN,Number=1,Type=Integer,Description=\"Copy number (missing: no usable "
      "data for the member)\">",
  };
  // fill_record uses LowScore under the same has_min_score condition, so its id lookup finds this
  // line.
  if (s.has_min_score)
    lines.push_back("##FILTER=<ID=LowScore,Description=\"Confidence score below " +
                    format_score(s.min_score) + "\">");
  // Only where a record carries it, so that other exports stay as they were.
  if (any_contradicted)
    lines.push_back("##FILTER=<ID=SignalContradicts,Description=\"A member's own LRR and BAF "
                    "over the call go the other way than its copy number (see the calls' "
                    ".checks.tsv)\">");
  for (int c : contigs) lines.push_back("##contig=<ID=" + export_chromosome(s.chr_prefix, c) + ">");
  for (const std::string& line : lines) {
    if (bcf_hdr_append(hdr.get(), line.c_str()) != 0) return nullptr;
  }
  // Columns follow the order of members, which is also the order in which fill_record lays out GT
  // and CN.
  for (const Member& m : members) {
    if (bcf_hdr_add_sample(hdr.get(), m.sample.c_str()) != 0) return nullptr;
  }
  // Samples and lines were only appended so far; the sync brings the header's own tables up to
  // date before records use them.
  if (bcf_hdr_sync(hdr.get()) != 0) return nullptr;
  return hdr;
}

std::string origin_field(const std::vector<events::Origin>& origins) {
  std::string out;
  for (events::Origin o : origins) {
    // A plus joins the values within one child because the comma already separates the children in
    // ORIGIN.
    if (!out.empty()) out += '+';
    out += events::origin_name(o);
  }
  return out;
}

// Fills rec from cnv; false when htslib refuses a field.
bool fill_record(const ExportSettings& s, bcf_hdr_t* hdr, const events::FamilyCnv& cnv,
                 const std::vector<Member>& members, bcf1_t* rec) {
  const std::string chrom = export_chromosome(s.chr_prefix, cnv.chr);
  // The id is negative when the header has no such contig, so the contigs given to make_header
  // must cover each CNV's chromosome.
  rec->rid = bcf_hdr_name2id(hdr, chrom.c_str());
  if (rec->rid < 0) return false;
  // htslib keeps positions 0-based and adds 1 when it writes text: a first_pos of 1001 is stored
  // as 1000 and printed as 1001.
  rec->pos = cnv.first_pos - 1;
  // QUAL is printed as a dot; the confidence goes into INFO/SCORE instead.
  bcf_float_set_missing(rec->qual);
  const std::string type = sv_type(cnv);
  const std::string alleles = "N,<" + type + ">";
  if (bcf_update_alleles_str(hdr, rec, alleles.c_str()) != 0) return false;

  // The results of the updates are ORed together, so a single failure keeps ok non-zero up to the
  // test at the end.
  int ok = 0;
  const int32_t end = cnv.last_pos;
  // Only a pure loss is negative: a length of 5000 gives -5000 for DEL but 5000 for DUP and for
  // the mixed CNV type.
  const int32_t svlen = type == "DEL" ? -cnv.length() : cnv.length();
  const int32_t nmarkers = cnv.markers();
  const int32_t score = cnv.score;
  ok |= bcf_update_info_int32(hdr, rec, "END", &end, 1);
  ok |= bcf_update_info_string(hdr, rec, "SVTYPE", type.c_str());
  ok |= bcf_update_info_int32(hdr, rec, "SVLEN", &svlen, 1);
  ok |= bcf_update_info_int32(hdr, rec, "NMARKERS", &nmarkers, 1);
  ok |= bcf_update_info_string(hdr, rec, "FIRSTMARKER", cnv.first_name.c_str());
  ok |= bcf_update_info_string(hdr, rec, "LASTMARKER", cnv.last_name.c_str());
  ok |= bcf_update_info_int32(hdr, rec, "SCORE", &score, 1);
  if (!cnv.origin.empty()) {
    std::string origin;
    for (const std::vector<events::Origin>& o : cnv.origin) origin += (origin.empty() ? "" : ",") + origin_field(o);
    ok |= bcf_update_info_string(hdr, rec, "ORIGIN", origin.c_str());
  }
  // A CNV made of one piece has nothing joined, so the field is left out.
  if (cnv.pieces.size() > 1) {
    std::string pieces;
    for (const events::Piece& p : cnv.pieces)
      pieces += (pieces.empty() ? "" : ",") + std::to_string(p.first_pos) + "-" +
                std::to_string(p.last_pos);
    ok |= bcf_update_info_string(hdr, rec, "PIECES", pieces.c_str());
  }
  std::vector<int> filters;
  // The comparison is strict, so a score equal to the minimum is not filtered. A record can carry
  // both filters, and PASS is set only when it has neither.
  if (s.has_min_score && cnv.score < s.min_score)
    filters.push_back(bcf_hdr_id2int(hdr, BCF_DT_ID, "LowScore"));
  if (cnv.signal_contradicts)
    filters.push_back(bcf_hdr_id2int(hdr, BCF_DT_ID, "SignalContradicts"));
  if (!filters.empty()) {
    ok |= bcf_update_filter(hdr, rec, filters.data(), static_cast<int>(filters.size()));
  } else {
    int id = bcf_hdr_id2int(hdr, BCF_DT_ID, "PASS");
    ok |= bcf_update_filter(hdr, rec, &id, 1);
  }

  // GT takes two slots per member, at 2k and 2k+1, even for a haploid one; CN takes one.
  std::vector<int32_t> gt(2 * members.size()), cn(members.size());
  for (size_t k = 0; k < members.size(); ++k) {
    const bool haploid = cnv.normal_of(k) == 1;
    if (!members[k].used) {
      gt[2 * k] = bcf_gt_missing;
      // The end-of-vector mark cuts the genotype to one allele, so an unused member prints as a
      // single dot where haploid and as ./. elsewhere.
      gt[2 * k + 1] = haploid ? bcf_int32_vector_end : bcf_gt_missing;
      cn[k] = bcf_int32_missing;
      continue;
    }
    cn[k] = cnv.cn[k];
    if (haploid) {
      // One copy is the reference here, so a male with copy number 1 on X gets 0, and 0 or 2
      // copies give 1.
      gt[2 * k] = bcf_gt_unphased(cn_haploid_genotype(cnv.cn[k]));
      gt[2 * k + 1] = bcf_int32_vector_end;
      continue;
    }
    int a = 0, b = 0;
    cn_genotype(cnv.cn[k], a, b);
    gt[2 * k] = bcf_gt_unphased(a);
    gt[2 * k + 1] = bcf_gt_unphased(b);
  }
  // htslib divides the array length by the record's sample count to find the values per sample, so
  // n_sample must equal members.size().
  ok |= bcf_update_genotypes(hdr, rec, gt.data(), static_cast<int>(gt.size()));
  ok |= bcf_update_format_int32(hdr, rec, "CN", cn.data(), static_cast<int>(cn.size()));
  return ok == 0;
}

}  // namespace

const char* sv_type(const events::FamilyCnv& cnv) {
  bool loss = false, gain = false;
  for (size_t m = 0; m < cnv.cn.size(); ++m) {
    // Each member is compared with its own normal: on X outside the pseudo-autosomal regions, 2
    // copies are a gain for a male but no change for a female. Losses and gains together give CNV.
    loss = loss || cnv.cn[m] < cnv.normal_of(m);
    gain = gain || cnv.cn[m] > cnv.normal_of(m);
  }
  if (loss && !gain) return "DEL";
  if (gain && !loss) return "DUP";
  return "CNV";
}

void cn_genotype(int cn, int& allele1, int& allele2) {
  // Copy numbers 0 to 4 become 1/1, 0/1, 0/0, 0/1 and 1/1. A loss and a gain can share a genotype,
  // and the CN field tells them apart.
  allele1 = cn == 0 || cn == 4 ? 1 : 0;
  allele2 = cn == 2 ? 0 : 1;
}

int cn_haploid_genotype(int cn) { return cn == 1 ? 0 : 1; }

std::string export_chromosome(const std::string& prefix, int chr) {
  return prefix + chromosome_label(chr);
}

bool write_vcf(const ExportSettings& s, const std::vector<events::FamilyCnv>& cnvs,
               const std::vector<Member>& members, const std::vector<int>& contigs,
               StagedFile& out, StagedFile& index, std::string& error) {
  // The suffix alone decides both compression and indexing; a plain .vcf gets neither.
  const bool bgzip = ends_with(s.vcf_path, ".gz");
  if (!out.stage(s.vcf_path, error)) return false;
  const auto fail = [&](const std::string& what) {
    error = "VCF " + s.vcf_path + ": " + what;
    return false;
  };
  bool any_contradicted = false;
  // Must be known before the header is built, since the header is written ahead of the records and
  // cannot gain a filter line later.
  for (const events::FamilyCnv& cnv : cnvs) any_contradicted |= cnv.signal_contradicts;
  auto hdr = make_header(s, members, contigs, any_contradicted);
  if (!hdr) return fail("htslib refused the header");
  {
    // The inner block ends the file's life before indexing, as the indexer has to read a completed
    // file.
    std::unique_ptr<htsFile, HtsCloser> fp(hts_open(out.write_path().c_str(), bgzip ? "wz" : "w"));
    if (!fp) return fail("cannot be written");
    if (bcf_hdr_write(fp.get(), hdr.get()) != 0) return fail("the header could not be written");
    std::unique_ptr<bcf1_t, RecordFree> rec(bcf_init());
    for (const events::FamilyCnv& cnv : cnvs) {
      bcf_clear(rec.get());
      // bcf_clear resets the sample count along with the fields, so it is set again for each
      // record.
      rec->n_sample = static_cast<uint32_t>(members.size());
      if (!fill_record(s, hdr.get(), cnv, members, rec.get()))
        return fail("htslib refused the record of calls line " + std::to_string(cnv.line()));
      if (bcf_write(fp.get(), hdr.get(), rec.get()) != 0)
        return fail("the record of calls line " + std::to_string(cnv.line()) +
                    " could not be written");
    }
    // release takes the handle from the smart pointer so that it is closed once and the result is
    // seen; the last buffered data are written here and may fail. On the early returns above, the
    // deleter closes it.
    if (hts_close(fp.release()) != 0) return fail("could not be completed");
  }
  if (bgzip && !out.direct()) {
    if (!index.stage(s.vcf_path + ".tbi", error)) return false;
    // A minimum shift of 0 asks for a .tbi index. Indexing fails on positions that go backwards
    // within a contig, so cnvs must arrive sorted.
    if (bcf_index_build3(out.write_path().c_str(), index.write_path().c_str(), 0, 0) != 0)
      return fail("the tabix index could not be built");
  }
  return true;
}

// hts_version reports the library in use at run time, not the headers the program was built with.
std::string version_detail() { return std::string("(htslib ") + hts_version() + ")"; }

}  // namespace famexport
