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
//
// On X (contig X or chrX) a male's genotypes outside the pseudo-autosomal
// regions are haploid ("0", "1", "." without a copy), as phasers write them;
// in the regions they are diploid, his Y's allele first. In the IBD truth a
// haploid male's one haplotype is haplotype 1, as in the VCF: a son's X is
// his mother's, so on X a son's haplotype 1 is maternal outside the regions.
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
  return (family.settings.vcf_chr_prefix ? "chr" : "") + (chrom.is_x() ? std::string("X") : std::to_string(chrom.number));
}

// Whether the member's genotypes at the marker are written haploid: a
// male's on X outside the pseudo-autosomal regions, as phasers write them
// (unless --vcf-male-x-diploid asks for the homozygous diploid form).
bool haploid(const Family& family, int member, const SimChromosome& chrom, int m) {
  return family.male(member) && chrom.haploid_in_males(m) && !family.settings.vcf_male_x_diploid;
}

// A male's one X written as a homozygous diploid genotype.
bool homozygous_diploid(const Family& family, int member, const SimChromosome& chrom, int m) {
  return family.male(member) && chrom.haploid_in_males(m) && family.settings.vcf_male_x_diploid;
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
  Rng rng(chrom.is_x() ? stream_seed(family.settings.seed, 12, static_cast<uint64_t>(member))
                       : stream_seed(family.settings.seed, 11, static_cast<uint64_t>(member) * 32 + c));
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

void put_vcf_header(const Family& family, bool with_signal, std::string& t) {
  t += "##fileformat=VCFv4.2\n##source=famsim\n";
  for (const SimChromosome& chrom : family.chroms)
    t += "##contig=<ID=" + contig(family, chrom) +
         ",length=" + std::to_string(chrom.is_x() ? kXLength : chrom.pos.back() + 1000) + ">\n";
  t += "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Phased genotype\">\n";
  if (with_signal) {
    t += "##ALT=<ID=CNV,Description=\"Copy-number probe\">\n";
    t += "##FORMAT=<ID=BAF,Number=1,Type=Float,Description=\"B Allele Frequency\">\n";
    t += "##FORMAT=<ID=LRR,Number=1,Type=Float,Description=\"Log R Ratio\">\n";
  }
  t += "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
  for (int member = 0; member < family.members(); ++member) t += "\t" + family.member_id(member);
  t += '\n';
}

// The records of one chromosome, appended to t marker by marker.
struct ChromosomeRecords {
  ChromosomeRecords(const Family& f, const std::vector<MemberSignal>& member_signals, int index,
                    size_t first, std::string& text)
      : family(f), signal(member_signals), chrom(f.chroms[index]), c(index), first_marker(first), t(text),
        name(contig(f, chrom)) {
    for (int member = 0; member < family.members(); ++member) swapped.push_back(swapped_phase(family, c, member));
  }

  const Family& family;
  const std::vector<MemberSignal>& signal;  // empty without --vcf-signal
  const SimChromosome& chrom;
  const int c;                   // the chromosome's index
  const size_t first_marker;     // of the chromosome, in member_signal's order
  std::string& t;
  const std::string name;
  std::vector<std::vector<char>> swapped;  // per member, swapped_phase
  int next_marker = 0;           // the first marker not yet written

  bool with_signal() const { return !signal.empty(); }

  // With the signal, the copy-number probes before marker `before` (and
  // after the last SNP) are written too.
  void put_cn_probes(int before) {
    for (; with_signal() && next_marker < before; ++next_marker) {
      if (!chrom.cn_probe[next_marker]) continue;
      t += name + "\t" + std::to_string(chrom.pos[next_marker]) + "\tcnvi";
      const uint32_t id = chrom.name_id[next_marker];
      for (uint32_t d = 1000000; d >= 1; d /= 10) t += static_cast<char>('0' + (id / d) % 10);
      t += "\tN\t<CNV>\t.\tPASS\t.\tGT:BAF:LRR";
      for (int member = 0; member < family.members(); ++member) {
        t += haploid(family, member, chrom, next_marker) ? "\t." : "\t./.";
        put_signal(t, signal[member], first_marker + next_marker);
      }
      t += '\n';
    }
  }

  // SNP i's record, and after the chromosome's first SNP the two decoys.
  void put_snp(size_t i) {
    const int m = chrom.snps[i];
    put_cn_probes(m);
    next_marker = m + 1;
    const std::string pos = std::to_string(chrom.pos[m]);
    const char ref = chrom.allele_letter[0][m];
    const char alt = chrom.allele_letter[1][m];
    t += name + "\t" + pos + "\trs" + std::to_string(chrom.name_id[m]) + "\t" + ref + "\t" + alt +
         "\t.\tPASS\t.\tGT" + (with_signal() ? ":BAF:LRR" : "");
    for (int member = 0; member < family.members(); ++member) {
      int g[2];
      array_genotype(family.state(member, c, m), g);
      if (swapped[member][i]) std::swap(g[0], g[1]);
      t += '\t';
      if (haploid(family, member, chrom, m)) {
        // One copy: a lost or doubled X still shows its one allele.
        t += g[0] < 0 ? '.' : static_cast<char>('0' + g[0]);
      } else if (g[0] < 0) {
        t += ".|.";
      } else {
        t += static_cast<char>('0' + g[0]);
        t += '|';
        t += static_cast<char>('0' + g[1]);
      }
      if (with_signal()) put_signal(t, signal[member], first_marker + m);
    }
    t += '\n';
    if (i == 0) put_decoys(m, pos, ref);
  }

  // An insertion and a multi-allelic site at the position, ID ".".
  void put_decoys(int m, const std::string& pos, char ref) {
    const std::string lead = name + "\t" + pos + "\t.\t" + ref + "\t";
    std::string gts;
    for (int member = 0; member < family.members(); ++member)
      gts += haploid(family, member, chrom, m) ? "\t1" : homozygous_diploid(family, member, chrom, m) ? "\t1|1" : "\t0|1";
    t += lead + ref + "TT\t.\tPASS\t.\tGT" + gts + "\n";
    std::string others;
    for (char b : {'A', 'C', 'G', 'T'})
      if (b != ref) others += others.empty() ? std::string(1, b) : std::string(",") + b;
    t += lead + others + "\t.\tPASS\t.\tGT" + gts + "\n";
  }
};

bool write_vcf(const Family& family, const std::string& path, std::string& error) {
  std::vector<MemberSignal> signal(family.settings.vcf_signal ? family.members() : 0);
  for (size_t member = 0; member < signal.size(); ++member)
    member_signal(family, static_cast<int>(member), signal[member]);
  BgzfText out;
  if (!out.open(path)) {
    error = "could not create " + path;
    return false;
  }
  put_vcf_header(family, family.settings.vcf_signal, out.buffer());
  size_t first_marker = 0;
  for (int c = 0; c < static_cast<int>(family.chroms.size()); ++c) {
    const SimChromosome& chrom = family.chroms[c];
    ChromosomeRecords records(family, signal, c, first_marker, out.buffer());
    for (size_t i = 0; i < chrom.snps.size(); ++i) {
      records.put_snp(i);
      out.spill();
    }
    records.put_cn_probes(chrom.markers());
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
              family.x_copies(a, c, chrom.snps[i], x);
              family.x_copies(b, c, chrom.snps[i], y);
              const bool same = x[ha] == y[hb] && x[ha] != kNoCopy;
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
