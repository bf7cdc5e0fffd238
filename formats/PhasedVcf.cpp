#include "PhasedVcf.h"

#include <htslib/vcf.h>

#include <cstdlib>
#include <cstring>
#include <memory>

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

bool read_phased_vcf(const std::string& path, const std::vector<std::string>& samples,
                     const std::array<bool, 23>& keep, std::vector<PhasedChromosome>& out,
                     VcfCounts& counts, std::string& error,
                     const std::function<void(const PhasedChromosome&)>& chromosome_done) {
  out.clear();
  counts = VcfCounts();
  counts.sample.assign(samples.size(), VcfSampleCounts());
  // A device or folder is no input; refuse_as_input says so.
  std::unique_ptr<htsFile, HtsCloser> file(refuse_as_input(path) ? nullptr : bcf_open(path.c_str(), "r"));
  if (!file) {
    error = "VCF file " + path + " could not be opened";
    return false;
  }
  std::unique_ptr<bcf_hdr_t, HtsCloser> hdr(bcf_hdr_read(file.get()));
  if (!hdr) {
    error = "VCF file " + path + ": no VCF or BCF header could be read";
    return false;
  }
  std::string wanted;
  for (const std::string& s : samples) {
    if (bcf_hdr_id2int(hdr.get(), BCF_DT_SAMPLE, s.c_str()) < 0) {
      error = "VCF file " + path + ": sample " + s + " of the family is not in the file (" +
              std::to_string(bcf_hdr_nsamples(hdr.get())) + " samples)";
      return false;
    }
    if (!wanted.empty()) wanted += ',';
    wanted += s;
  }
  // Parsing only the family's columns keeps a cohort file cheap to read.
  if (!samples.empty() && bcf_hdr_set_samples(hdr.get(), wanted.c_str(), 0) != 0) {
    error = "VCF file " + path + ": could not select the family's samples";
    return false;
  }
  std::vector<int> column(samples.size());
  for (size_t k = 0; k < samples.size(); ++k)
    column[k] = bcf_hdr_id2int(hdr.get(), BCF_DT_SAMPLE, samples[k].c_str());
  const int nsamples = bcf_hdr_nsamples(hdr.get());

  std::unique_ptr<bcf1_t, HtsCloser> rec(bcf_init());
  std::array<bool, 23> seen{};
  int32_t* gt = nullptr;
  int ngt_alloc = 0;
  PhasedChromosome* current = nullptr;
  int last_rid = -1;
  bool ok = true;
  auto finish = [&]() {
    if (current && chromosome_done) chromosome_done(*current);
    current = nullptr;
  };
  auto where = [&](const bcf1_t* r) {
    return "VCF file " + path + " record " + std::to_string(counts.records) + " (" +
           bcf_seqname_safe(hdr.get(), r) + ":" + std::to_string(r->pos + 1) + "): ";
  };

  int status;
  while ((status = bcf_read(file.get(), hdr.get(), rec.get())) == 0) {
    ++counts.records;
    bcf1_t* r = rec.get();
    if (r->errcode) {
      error = where(r) + "malformed record (htslib error code " + std::to_string(r->errcode) + ")";
      ok = false;
      break;
    }
    if (r->rid != last_rid) {
      last_rid = r->rid;
      finish();
      const int chr = autosome_number(bcf_seqname_safe(hdr.get(), r));
      if (chr > 0 && keep[chr]) {
        if (seen[chr]) {
          error = where(r) + "chromosome " + std::to_string(chr) +
                  " appears again after other contigs; the file must be sorted";
          ok = false;
          break;
        }
        seen[chr] = true;
        out.emplace_back();
        current = &out.back();
        current->number = chr;
        current->hap.assign(2 * samples.size(), std::vector<uint8_t>());
      }
    }
    if (!current) {
      const int chr = autosome_number(bcf_seqname_safe(hdr.get(), r));
      (chr > 0 ? counts.unselected : counts.other_contigs)++;
      continue;
    }
    bcf_unpack(r, BCF_UN_STR);
    switch (site_kind(r)) {
      case SiteKind::Snp:
        break;
      case SiteKind::Indel:
        ++counts.indels;
        continue;
      case SiteKind::Multiallelic:
        ++counts.multiallelic;
        continue;
      case SiteKind::Other:
        ++counts.other_alleles;
        continue;
    }
    const long pos = static_cast<long>(r->pos) + 1;
    if (!current->pos.empty() && pos < current->pos.back()) {
      error = where(r) + "position " + std::to_string(pos) + " comes after position " +
              std::to_string(current->pos.back()) + "; the file must be sorted";
      ok = false;
      break;
    }
    if (!current->pos.empty() && pos == current->pos.back()) {
      // A second SNP at one position (a split multi-allelic site): the map
      // could not tell the two apart.
      ++counts.duplicate_positions;
      continue;
    }
    const int ngt = bcf_get_genotypes(hdr.get(), r, &gt, &ngt_alloc);
    const int ploidy = ngt > 0 && nsamples > 0 ? ngt / nsamples : 0;
    current->pos.push_back(pos);
    const char* id = r->d.id;
    if (!id || std::strcmp(id, ".") == 0)
      current->id.push_back(std::to_string(current->number) + ":" + std::to_string(pos));
    else
      current->id.emplace_back(id);
    current->ref.push_back(upper(r->d.allele[0][0]));
    current->alt.push_back(upper(r->d.allele[1][0]));
    for (size_t k = 0; k < samples.size(); ++k) {
      uint8_t a[2] = {kMissingAllele, kMissingAllele};
      VcfSampleCounts& c = counts.sample[k];
      ++c.genotypes;
      if (ploidy >= 2) {
        const int32_t* g = gt + static_cast<size_t>(column[k]) * ploidy;
        const bool diploid = ploidy == 2 || g[2] == bcf_int32_vector_end;
        if (diploid && g[1] != bcf_int32_vector_end && !bcf_gt_is_missing(g[0]) &&
            !bcf_gt_is_missing(g[1])) {
          a[0] = static_cast<uint8_t>(bcf_gt_allele(g[0]) != 0);
          a[1] = static_cast<uint8_t>(bcf_gt_allele(g[1]) != 0);
          if (a[0] != a[1] && !bcf_gt_is_phased(g[1])) ++c.unphased_het;
        }
      }
      if (a[0] == kMissingAllele) ++c.missing;
      current->hap[2 * k].push_back(a[0]);
      current->hap[2 * k + 1].push_back(a[1]);
    }
    ++counts.kept;
  }
  if (ok && status < -1) {
    error = "VCF file " + path + ": read error after record " + std::to_string(counts.records) +
            " (truncated or corrupt file?)";
    ok = false;
  }
  if (ok) finish();
  std::free(gt);
  return ok;
}
