// The family's phased genotypes as a bgzipped VCF, and the true IBD segments
// between its members' haplotypes in the hap-IBD layout, for the tools that
// start from a phasing and an IBD tool's output.
//
// The VCF holds the SNP probes with the genotypes of the PED file (a lost
// copy shows the other allele twice, no copy is ".|."), REF the probe's
// allele A and ALT its allele B, the first allele of each genotype the
// member's first haplotype (father 1, mother 3, a child's paternal one).
// With --switch-error-mb each member's two haplotypes swap at switch errors
// placed with exponential gaps. After each chromosome's first SNP come an
// insertion and a multi-allelic site at the same position (ID "."), which a
// reader has to skip.
//
// truth_segments.ibd.gz: sample1 hap1 sample2 hap2 chromosome first last cM,
// one line per maximal stretch of SNPs over which haplotype hap1 of sample1
// and hap2 of sample2 carry the same founder haplotype (true haplotypes,
// switch errors left out); positions of the first and last SNP.
//
// With --vcf-signal the VCF holds every marker, as array-to-VCF converters
// write an array: FORMAT GT:BAF:LRR with each member's values as its
// intensity file gives them (the same text; '.' for a missing value), and
// the copy-number probes as records with REF N, ALT <CNV> and genotype ./.,
// which a genotype reader passes over. The decoy sites keep their GT alone.
#include <htslib/bgzf.h>

#include <cmath>
#include <cstdio>
#include <utility>

#include "Famsim.h"
#include "Random.h"
#include "WriteHelpers.h"

namespace famsim {

const char* const kVcfName = "family.vcf.gz";
const char* const kTruthIbdName = "truth_segments.ibd.gz";

namespace {

std::string contig(const Family& family, const SimChromosome& chrom) {
  return (family.settings.vcf_chr_prefix ? "chr" : "") + std::to_string(chrom.number);
}

class BgzfText {
 public:
  bool open(const std::string& path) {
    path_ = path;
    file_ = bgzf_open(path.c_str(), "w6");
    return file_ != nullptr;
  }
  std::string& buffer() { return text_; }
  // Writes out the buffer once it is large.
  void spill(bool all = false) {
    if (!file_ || (!all && text_.size() < (1u << 20))) return;
    if (bgzf_write(file_, text_.data(), text_.size()) < 0) failed_ = true;
    text_.clear();
  }
  bool close(std::string& error) {
    spill(true);
    if (file_ && bgzf_close(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) error = "could not write " + path_ + " (disk full?)";
    return !failed_;
  }
  ~BgzfText() {
    if (file_) bgzf_close(file_);
  }

 private:
  BGZF* file_ = nullptr;
  std::string path_;
  std::string text_;
  bool failed_ = false;
};

// Per SNP (index into chrom.snps): whether the member's phase is swapped.
std::vector<char> swapped_phase(const Family& family, int c, int member) {
  const SimChromosome& chrom = family.chroms[c];
  std::vector<char> swapped(chrom.snps.size(), 0);
  const double mean = family.settings.switch_error_mb * 1e6;
  if (mean <= 0) return swapped;
  Rng rng(stream_seed(family.settings.seed, 11, static_cast<uint64_t>(member) * 32 + c));
  double next = chrom.pos.front() - mean * std::log(1.0 - rng.uniform());
  char state = 0;
  for (size_t i = 0; i < chrom.snps.size(); ++i) {
    while (chrom.pos[chrom.snps[i]] > next) {
      state ^= 1;
      next -= mean * std::log(1.0 - rng.uniform());
    }
    swapped[i] = state;
  }
  return swapped;
}

// value as OutFile::put_fixed writes it with four decimals, so that the
// VCF's text is the intensity files'.
void put_fixed4(std::string& t, double value) {
  if (!std::isfinite(value)) {
    t += '.';
    return;
  }
  const long long scaled = std::llround(std::fabs(value) * 10000);
  if (value < 0 && scaled != 0) t += '-';
  t += std::to_string(scaled / 10000);
  t += '.';
  const long long frac = scaled % 10000;
  for (long long d = 1000; d >= 1; d /= 10) t += static_cast<char>('0' + (frac / d) % 10);
}

// A member's BAF and LRR at marker index r of member_signal's order.
void put_signal(std::string& t, const MemberSignal& signal, size_t r) {
  t += ':';
  if (signal.missing[r]) {
    t += ".:.";
    return;
  }
  put_fixed4(t, signal.baf[r]);
  t += ':';
  put_fixed4(t, signal.lrr[r]);
}

bool write_vcf(const Family& family, const std::string& path, std::string& error) {
  const bool with_signal = family.settings.vcf_signal;
  std::vector<MemberSignal> signal(with_signal ? family.members() : 0);
  for (size_t member = 0; member < signal.size(); ++member)
    member_signal(family, static_cast<int>(member), signal[member]);
  BgzfText out;
  if (!out.open(path)) {
    error = "could not create " + path;
    return false;
  }
  std::string& t = out.buffer();
  t += "##fileformat=VCFv4.2\n##source=famsim\n";
  for (const SimChromosome& chrom : family.chroms)
    t += "##contig=<ID=" + contig(family, chrom) +
         ",length=" + std::to_string(chrom.pos.back() + 1000) + ">\n";
  t += "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Phased genotype\">\n";
  if (with_signal) {
    t += "##ALT=<ID=CNV,Description=\"Copy-number probe\">\n";
    t += "##FORMAT=<ID=BAF,Number=1,Type=Float,Description=\"B Allele Frequency\">\n";
    t += "##FORMAT=<ID=LRR,Number=1,Type=Float,Description=\"Log R Ratio\">\n";
  }
  t += "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (int member = 0; member < family.members(); ++member) t += "\t" + family.member_id(member);
  t += '\n';
  size_t first_marker = 0;  // of the chromosome, in member_signal's order
  for (int c = 0; c < static_cast<int>(family.chroms.size()); ++c) {
    const SimChromosome& chrom = family.chroms[c];
    const std::string name = contig(family, chrom);
    std::vector<std::vector<char>> swapped;
    for (int member = 0; member < family.members(); ++member)
      swapped.push_back(swapped_phase(family, c, member));
    // With the signal, the copy-number probes before each SNP (and after
    // the last) are written too.
    int next_marker = 0;
    auto put_cn_probes = [&](int before) {
      for (; with_signal && next_marker < before; ++next_marker) {
        if (!chrom.cn_probe[next_marker]) continue;
        t += name + "\t" + std::to_string(chrom.pos[next_marker]) + "\tcnvi";
        const uint32_t id = chrom.name_id[next_marker];
        for (uint32_t d = 1000000; d >= 1; d /= 10) t += static_cast<char>('0' + (id / d) % 10);
        t += "\tN\t<CNV>\t.\tPASS\t.\tGT:BAF:LRR";
        for (int member = 0; member < family.members(); ++member) {
          t += "\t./.";
          put_signal(t, signal[member], first_marker + next_marker);
        }
        t += '\n';
      }
    };
    for (size_t i = 0; i < chrom.snps.size(); ++i) {
      const int m = chrom.snps[i];
      put_cn_probes(m);
      next_marker = m + 1;
      const std::string pos = std::to_string(chrom.pos[m]);
      const char ref = chrom.allele_letter[0][m];
      const char alt = chrom.allele_letter[1][m];
      t += name + "\t" + pos + "\trs" + std::to_string(chrom.name_id[m]) + "\t" + ref + "\t" + alt +
           "\t.\tPASS\t.\tGT" + (with_signal ? ":BAF:LRR" : "");
      for (int member = 0; member < family.members(); ++member) {
        int g[2];
        array_genotype(family.state(member, c, m), g);
        if (swapped[member][i]) std::swap(g[0], g[1]);
        t += '\t';
        if (g[0] < 0) {
          t += ".|.";
        } else {
          t += static_cast<char>('0' + g[0]);
          t += '|';
          t += static_cast<char>('0' + g[1]);
        }
        if (with_signal) put_signal(t, signal[member], first_marker + m);
      }
      t += '\n';
      if (i == 0) {
        const std::string lead = name + "\t" + pos + "\t.\t" + ref + "\t";
        std::string gts;
        for (int member = 0; member < family.members(); ++member) gts += "\t0|1";
        t += lead + ref + "TT\t.\tPASS\t.\tGT" + gts + "\n";
        std::string others;
        for (char b : {'A', 'C', 'G', 'T'})
          if (b != ref) others += others.empty() ? std::string(1, b) : std::string(",") + b;
        t += lead + others + "\t.\tPASS\t.\tGT" + gts + "\n";
      }
      out.spill();
    }
    put_cn_probes(chrom.markers());
    first_marker += chrom.markers();
  }
  return out.close(error);
}

bool write_truth_ibd(const Family& family, const std::string& path, std::string& error) {
  BgzfText out;
  if (!out.open(path)) {
    error = "could not create " + path;
    return false;
  }
  std::string& t = out.buffer();
  for (int c = 0; c < static_cast<int>(family.chroms.size()); ++c) {
    const SimChromosome& chrom = family.chroms[c];
    const int n = static_cast<int>(chrom.snps.size());
    const std::string name = contig(family, chrom);
    auto put = [&](int a, int ha, int b, int hb, int first, int last) {
      const int p0 = chrom.pos[chrom.snps[first]], p1 = chrom.pos[chrom.snps[last]];
      char cm[32];
      std::snprintf(cm, sizeof cm, "%.3f", (p1 - p0) / 1e6 * family.settings.cm_per_mb);
      t += family.member_id(a) + "\t" + std::to_string(ha + 1) + "\t" + family.member_id(b) + "\t" +
           std::to_string(hb + 1) + "\t" + name + "\t" + std::to_string(p0) + "\t" +
           std::to_string(p1) + "\t" + cm + "\n";
    };
    for (int a = 0; a < family.members(); ++a)
      for (int b = a + 1; b < family.members(); ++b)
        for (int ha = 0; ha < 2; ++ha)
          for (int hb = 0; hb < 2; ++hb) {
            int open = -1;
            for (int i = 0; i < n; ++i) {
              uint8_t x[2], y[2];
              family.founder_haps(a, c, chrom.snps[i], x);
              family.founder_haps(b, c, chrom.snps[i], y);
              const bool same = x[ha] == y[hb];
              if (same && open < 0) open = i;
              if (!same && open >= 0) {
                put(a, ha, b, hb, open, i - 1);
                open = -1;
              }
            }
            if (open >= 0) put(a, ha, b, hb, open, n - 1);
            out.spill();
          }
  }
  return out.close(error);
}

}  // namespace

bool write_vcf_files(const Family& family, const std::string& dir, std::string& error) {
  return write_vcf(family, dir + "/" + kVcfName, error) &&
         write_truth_ibd(family, dir + "/" + kTruthIbdName, error);
}

}  // namespace famsim
