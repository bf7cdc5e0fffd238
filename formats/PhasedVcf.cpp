#include "PhasedVcf.h"

#include <htslib/kseq.h>
#include <htslib/kstring.h>
#include <htslib/vcf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "BgzfEnd.h"
#include "ChromosomeX.h"
#include "GenotypeSites.h"
#include "LineReader.h"
#include "ShownText.h"
#include "TextFile.h"

namespace {

struct HtsCloser {
  void operator()(htsFile* f) const { hts_close(f); }
  void operator()(bcf_hdr_t* h) const { bcf_hdr_destroy(h); }
  void operator()(bcf1_t* r) const { bcf_destroy(r); }
};

bool is_base(char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

enum class SiteKind { Snp, Indel, Multiallelic, Other };

SiteKind site_kind(const bcf1_t* rec) {
  if (rec->n_allele > 2) return SiteKind::Multiallelic;
  if (rec->n_allele < 2) return SiteKind::Other;
  const char* ref = rec->d.allele[0];
  const char* alt = rec->d.allele[1];
  const size_t lr = std::strlen(ref), la = std::strlen(alt);
  if (lr == 1 && la == 1) {
    return is_base(upper(ref[0])) && is_base(upper(alt[0])) ? SiteKind::Snp : SiteKind::Other;
  }
  // Sequence alleles of different lengths (or several bases each) are
  // indels and complex variants; symbolic and breakend alleles are neither.
  for (const char* a : {ref, alt})
    for (const char* p = a; *p; ++p)
      if (!is_base(upper(*p)) && upper(*p) != 'N') return SiteKind::Other;
  return SiteKind::Indel;
}

// Why htslib could not read the header of a text VCF, as far as reading
// it again tells (htslib's own word is on stderr above); empty when it
// does not. Only a regular file is read again: a stream is gone.
std::string header_fault(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  LineReader in;
  if (!in.open(path, true)) return std::string();
  std::string_view line;
  while (in.next(line)) {
    if (line.rfind("##", 0) == 0) continue;
    if (line.rfind("#CHROM", 0) != 0) return std::string();
    std::unordered_map<std::string_view, size_t> column;
    size_t field = 0, start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      const std::string_view name =
          line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      ++field;
      if (field > 9) {
        const auto seen = column.emplace(name, field);
        if (!seen.second)
          return "sample " + shown_word(name) + " is named twice in the #CHROM line (columns " +
                 std::to_string(seen.first->second) + " and " + std::to_string(field) +
                 "); every sample needs its own name";
      }
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    return std::string();
  }
  if (in.failed()) return "the header could not be read: " + in.failure();
  return "the header has no #CHROM line";
}

// htslib's record faults that it mends as bcftools does: a contig, INFO,
// FORMAT or FILTER name that the header does not declare is defined on the
// spot (with a warning).
constexpr int kMendedFaults = BCF_ERR_CTG_UNDEF | BCF_ERR_TAG_UNDEF;

// The next record of a VCF or BCF file: 0, -1 at the end, -2 on a read error
// (htslib says which), -3 when a text record could not be parsed and -4
// when it has other than columns tab-separated fields (fields says how
// many). A line is counted before htslib parses it, since htslib takes a
// line cut before its genotypes as a record without them.
int read_record(htsFile* file, bcf_hdr_t* hdr, bcf1_t* rec, kstring_t& line, long columns,
                long& fields) {
  if (file->format.format != vcf) {
    const int got = bcf_read(file, hdr, rec);
    return got < -1 ? -2 : got;
  }
  const int got = hts_getline(file, KS_SEP_LINE, &line);
  if (got < 0) return got < -1 ? -2 : -1;
  // A read error can hand out the line it cut before it is reported.
  const bool read_error = file->is_bgzf && file->fp.bgzf->errcode != 0;
  fields = 1 + std::count(line.s, line.s + line.l, '\t');
  if (fields != columns) return read_error ? -2 : -4;
  if (vcf_parse(&line, hdr, rec) != 0) return read_error ? -2 : -3;
  return 0;
}

}  // namespace

int autosome_number(const std::string& contig) {
  size_t at = 0;
  if (contig.size() > 3 && (contig[0] == 'c' || contig[0] == 'C') &&
      (contig[1] == 'h' || contig[1] == 'H') && (contig[2] == 'r' || contig[2] == 'R'))
    at = 3;
  if (contig.size() - at < 1 || contig.size() - at > 2 || contig[at] == '0') return 0;
  int n = 0;
  for (size_t i = at; i < contig.size(); ++i) {
    if (contig[i] < '0' || contig[i] > '9') return 0;
    n = n * 10 + (contig[i] - '0');
  }
  return n >= 1 && n <= 22 ? n : 0;
}

namespace {

// The VCF opened with the family's samples selected: column[k] is the
// column of samples[k] among those selected; columns is the number of
// tab-separated fields of a text record.
struct FamilyVcf {
  std::unique_ptr<htsFile, HtsCloser> file;
  std::unique_ptr<bcf_hdr_t, HtsCloser> hdr;
  long columns = 0;
  std::vector<int> column;
  int nsamples = 0;
};

bool open_family_vcf(const std::string& path, const std::vector<std::string>& samples, FamilyVcf& in,
                     std::string& error) {
  // A device or folder is no input; refuse_as_input says so.
  in.file.reset(refuse_as_input(path) ? nullptr : bcf_open(path.c_str(), "r"));
  if (!in.file) {
    error = "VCF file " + path + " could not be opened";
    return false;
  }
  in.hdr.reset(bcf_hdr_read(in.file.get()));
  bcf_hdr_t* hdr = in.hdr.get();
  if (!hdr) {
    const std::string why = in.file->format.format == vcf ? header_fault(path) : std::string();
    error = "VCF file " + path + ": " +
            (why.empty() ? std::string("no VCF or BCF header could be read") : why);
    return false;
  }
  // The fields of a text record: eight fixed, then FORMAT and one per
  // sample when there are samples.
  in.columns = 8 + (bcf_hdr_nsamples(hdr) > 0 ? 1 + bcf_hdr_nsamples(hdr) : 0);
  std::string wanted;
  for (const std::string& s : samples) {
    if (bcf_hdr_id2int(hdr, BCF_DT_SAMPLE, s.c_str()) < 0) {
      error = "VCF file " + path + ": sample " + shown_word(s) + " of the family is not in the file (" +
              std::to_string(bcf_hdr_nsamples(hdr)) + " samples)";
      return false;
    }
    if (!wanted.empty()) wanted += ',';
    wanted += s;
  }
  // Parsing only the family's columns keeps a cohort file cheap to read.
  if (!samples.empty() && bcf_hdr_set_samples(hdr, wanted.c_str(), 0) != 0) {
    error = "VCF file " + path + ": could not select the family's samples";
    return false;
  }
  in.column.resize(samples.size());
  for (size_t k = 0; k < samples.size(); ++k)
    in.column[k] = bcf_hdr_id2int(hdr, BCF_DT_SAMPLE, samples[k].c_str());
  in.nsamples = bcf_hdr_nsamples(hdr);
  return true;
}

// The two alleles of a sample's genotype g (ploidy values; null without a GT
// field) at a site of alleles alleles: 0 REF, 1 ALT, kMissingAllele for both
// when the genotype is missing, counted by its reason. sex is the sample's
// rule at the site (Diploid but on X outside the PARs).
void take_genotype(const int32_t* g, int ploidy, int alleles, XPloidy sex, VcfSampleCounts& c,
                   uint8_t a[2]) {
  a[0] = a[1] = kMissingAllele;
  ++c.genotypes;
  if (!g) {
    ++c.no_gt;
  } else {
    const bool second = ploidy >= 2 && g[1] != bcf_int32_vector_end;
    const bool diploid = second && (ploidy == 2 || g[2] == bcf_int32_vector_end);
    if (!second && g[0] != bcf_int32_vector_end && !bcf_gt_is_missing(g[0])) {
      // A male's one X (or one of unknown sex) is its allele twice.
      const int allele = bcf_gt_allele(g[0]);
      if (sex == XPloidy::Diploid)
        ++c.haploid;
      else if (allele >= alleles)
        ++c.other_allele;
      else
        a[0] = a[1] = static_cast<uint8_t>(allele != 0);
    } else if (diploid && !bcf_gt_is_missing(g[0]) && !bcf_gt_is_missing(g[1])) {
      const int first_allele = bcf_gt_allele(g[0]), second_allele = bcf_gt_allele(g[1]);
      if (first_allele >= alleles || second_allele >= alleles) {
        ++c.other_allele;
      } else {
        a[0] = static_cast<uint8_t>(first_allele != 0);
        a[1] = static_cast<uint8_t>(second_allele != 0);
        if (a[0] != a[1] && sex == XPloidy::Male) {
          ++c.male_x_het;
          a[0] = a[1] = kMissingAllele;
        } else if (a[0] != a[1]) {
          ++(bcf_gt_is_phased(g[1]) ? c.phased_het : c.unphased_het);
        }
      }
    }
  }
  if (a[0] == kMissingAllele) ++c.missing;
}

// The fault that ended the reading of records with status (see
// read_record), or the file's missing end-of-file block; empty when the file
// was read whole.
std::string end_fault(const std::string& path, int status, const VcfCounts& counts, const kstring_t& line,
                      long fields, long columns, htsFile* file) {
  const std::string next = " record " + std::to_string(counts.records + 1) + ": ";
  if (status == -2)
    return "VCF file " + path + ": read error after record " + std::to_string(counts.records) +
           " (truncated or corrupt file?)";
  if (status == -3) return "VCF file " + path + next + "malformed record (htslib's message above says why)";
  if (status == -4)
    return "VCF file " + path + next +
           (line.l == 0 ? std::string("an empty line")
                        : std::to_string(fields) + " tab-separated field" + (fields == 1 ? "" : "s")) +
           " where the #CHROM line has " + std::to_string(columns) +
           (fields < columns && line.l > 0 ? "; is the file cut short?" : "");
  if (bgzf_cut_short(file->is_bgzf ? file->fp.bgzf : nullptr))
    return "VCF file " + path + ": the file ends after record " + std::to_string(counts.records) +
           kBgzfCutShort;
  return std::string();
}

// Appends the site of SNP record r to chrom, with the genotypes of the
// family's samples.
void take_snp(const bcf1_t* r, const FamilyVcf& vcf, const int32_t* gt, int ngt, const XGenotypeRules& x,
              PhasedChromosome& chrom, VcfCounts& counts) {
  const long pos = static_cast<long>(r->pos) + 1;
  const bool by_sex = x.by_sex(chrom.number, pos);
  const int ploidy = ngt > 0 && vcf.nsamples > 0 ? ngt / vcf.nsamples : 0;
  chrom.pos.push_back(pos);
  const char* id = r->d.id;
  const bool blank = id && std::any_of(id, id + std::strlen(id), is_space);
  if (blank && counts.blank_ids++ == 0) counts.first_blank_id = id;
  if (!id || blank || std::strcmp(id, ".") == 0)
    chrom.id.push_back(std::to_string(chrom.number) + ":" + std::to_string(pos));
  else
    chrom.id.emplace_back(id);
  chrom.ref.push_back(upper(r->d.allele[0][0]));
  chrom.alt.push_back(upper(r->d.allele[1][0]));
  for (size_t k = 0; k < vcf.column.size(); ++k) {
    uint8_t a[2];
    const int32_t* g = ploidy > 0 ? gt + static_cast<size_t>(vcf.column[k]) * ploidy : nullptr;
    take_genotype(g, ploidy, r->n_allele, by_sex ? x.of(k) : XPloidy::Diploid, counts.sample[k], a);
    chrom.hap[2 * k].push_back(a[0]);
    chrom.hap[2 * k + 1].push_back(a[1]);
  }
  ++counts.kept;
}

// False (counted) for a site that is not a biallelic SNP.
bool count_if_not_snp(const bcf1_t* r, VcfCounts& counts) {
  switch (site_kind(r)) {
    case SiteKind::Snp:
      return true;
    case SiteKind::Indel:
      ++counts.indels;
      break;
    case SiteKind::Multiallelic:
      ++counts.multiallelic;
      break;
    case SiteKind::Other:
      ++counts.other_alleles;
      break;
  }
  return false;
}

}  // namespace

bool read_phased_vcf(const std::string& path, const std::vector<std::string>& samples,
                     const ChromosomeSet& keep, std::vector<PhasedChromosome>& out,
                     VcfCounts& counts, std::string& error,
                     const std::function<void(const PhasedChromosome&)>& chromosome_done,
                     const XGenotypeRules& x) {
  out.clear();
  counts = VcfCounts();
  counts.sample.assign(samples.size(), VcfSampleCounts());
  FamilyVcf vcf;
  if (!open_family_vcf(path, samples, vcf, error)) return false;
  bcf_hdr_t* hdr = vcf.hdr.get();

  std::unique_ptr<bcf1_t, HtsCloser> rec(bcf_init());
  GenotypeSites sites(keep, samples.size(), out, counts, chromosome_done);
  int32_t* gt = nullptr;
  int ngt_alloc = 0;
  kstring_t line = KS_INITIALIZE;
  long fields = 0;
  int last_rid = -1, contig_chr = 0;
  auto where = [&](const bcf1_t* r) {
    return "VCF file " + path + " record " + std::to_string(counts.records) + " (" +
           shown_word(bcf_seqname_safe(hdr, r)) + ":" + std::to_string(r->pos + 1) + "): ";
  };

  int status = 0;
  while (error.empty() &&
         (status = read_record(vcf.file.get(), hdr, rec.get(), line, vcf.columns, fields)) == 0) {
    ++counts.records;
    bcf1_t* r = rec.get();
    if (r->errcode & ~kMendedFaults) {
      error = where(r) + "malformed record (htslib error code " + std::to_string(r->errcode) + ")";
      break;
    }
    if (r->rid != last_rid) {
      last_rid = r->rid;
      contig_chr = chromosome_number_with_x(bcf_seqname_safe(hdr, r));
      if (!sites.begin_contig(contig_chr)) {
        error = where(r) + "chromosome " + chromosome_label(contig_chr) +
                " appears again after other contigs; the file must be sorted";
        break;
      }
    }
    PhasedChromosome* current = sites.site_chromosome(contig_chr);
    if (!current) continue;
    bcf_unpack(r, BCF_UN_STR);
    if (!count_if_not_snp(r, counts)) continue;
    const long pos = static_cast<long>(r->pos) + 1;
    switch (sites.place(pos)) {
      case GenotypeSites::Place::Unsorted:
        error = where(r) + "position " + std::to_string(pos) + " comes after position " +
                std::to_string(current->pos.back()) + "; the file must be sorted";
        continue;
      case GenotypeSites::Place::SamePosition:
        // A second SNP at one position (a split multi-allelic site): the map
        // could not tell the two apart.
        continue;
      case GenotypeSites::Place::New:
        break;
    }
    // htslib ends the process on a GT field of no type (an empty FORMAT key
    // before GT leaves one): such a record holds no genotypes.
    const bcf_fmt_t* gt_field = bcf_get_fmt(hdr, r, "GT");
    const int ngt = gt_field != nullptr && gt_field->type == BCF_BT_NULL
                        ? -1
                        : bcf_get_genotypes(hdr, r, &gt, &ngt_alloc);
    take_snp(r, vcf, gt, ngt, x, *current, counts);
  }
  if (error.empty()) error = end_fault(path, status, counts, line, fields, vcf.columns, vcf.file.get());
  if (error.empty()) sites.finish();
  std::free(gt);
  ks_free(&line);
  return error.empty();
}
