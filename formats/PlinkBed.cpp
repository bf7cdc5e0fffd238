/*
 * Reads a PLINK fileset into the same PhasedChromosome columns and VcfCounts that the VCF reader
 * fills. The .fam comes first and gives the row of each wanted member; the .bim is then loaded
 * whole, and the .bed is opened and measured against both. After that the .bed is streamed one row
 * per SNP in .bim order, so a SNP's index in the list is also its row in the .bed. GenotypeSites
 * holds the state across SNPs and gives the chromosome to append to, or none. A fault sets error
 * and ends the reading at once, without clearing what was already appended to out.
 */
#include "PlinkBed.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "ChromosomeX.h"
#include "GenotypeSites.h"
#include "LineReader.h"
#include "ShownText.h"
#include "TextFile.h"

namespace {

// unique_ptr calls this only for a pointer that is not null, so a failed fopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_base(char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T'; }

enum class SiteKind { Snp, Indel, Other };

// Compares without regard to case: "a" and "G" make a Snp, while "A" and "a" are one base twice
// and so Other, as is a "0" allele.
SiteKind site_kind(std::string_view a1, std::string_view a2) {
  if (a1.size() == 1 && a2.size() == 1)
    return is_base(upper(a1[0])) && is_base(upper(a2[0])) && upper(a1[0]) != upper(a2[0])
               ? SiteKind::Snp
               : SiteKind::Other;
  // At least one allele is longer than a letter here. "AT" with "A" is an Indel; one character
  // outside A, C, G, T and N, as in "<DEL>", makes the site Other.
  for (std::string_view a : {a1, a2})
    for (char c : a)
      if (!is_base(upper(c)) && upper(c) != 'N') return SiteKind::Other;
  return SiteKind::Indel;
}

// Takes digits only, so a sign or a decimal point is refused. The limit of 12 digits keeps the sum
// far below what a 64-bit long holds. On false, value may hold a partial number.
bool whole_number(std::string_view w, long& value) {
  if (w.empty() || w.size() > 12) return false;
  value = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
    value = 10 * value + (c - '0');
  }
  return true;
}

// The row of each member in the .fam: by family and individual ID, else by
// individual ID when only one family has it.
bool member_rows(const std::string& fam_path, const std::vector<FamRecord>& rows,
                 const std::vector<FamRecord>& members, std::vector<size_t>& at,
                 std::string& error) {
  std::unordered_map<std::string, size_t> by_pair;
  std::unordered_map<std::string, long> by_id;  // row, or -1 when in several families
  for (size_t r = 0; r < rows.size(); ++r) {
    // The tab keeps the pairs "a", "bc" and "ab", "c" from becoming one key.
    by_pair[rows[r].family + '\t' + rows[r].individual] = r;
    const auto seen = by_id.emplace(rows[r].individual, static_cast<long>(r));
    if (!seen.second) seen.first->second = -1;
  }
  // Filled in step with members: at[k] is the .fam row of members[k], and take_snp relies on that
  // order.
  at.clear();
  for (const FamRecord& m : members) {
    const auto pair = by_pair.find(m.family + '\t' + m.individual);
    if (pair != by_pair.end()) {
      at.push_back(pair->second);
      continue;
    }
    // Lets a member of family F1 match a .fam that files the same individual under F2, provided
    // the ID stands on one row there. With several rows the choice would be a guess, so it is an
    // error.
    const auto id = by_id.find(m.individual);
    if (id == by_id.end() || id->second < 0) {
      error = fam_path + ": sample " + shown_word(m.individual) + " of the family is " +
              (id == by_id.end() ? "not in the file (" + std::to_string(rows.size()) + " samples)"
                                 : "in several families there and not in family " +
                                       shown_word(m.family));
      return false;
    }
    at.push_back(static_cast<size_t>(id->second));
  }
  return true;
}

// A SNP of the .bim file.
struct BimSnp {
  int chr;  // 0: not an autosome
  long pos;
  std::string id;
  SiteKind kind;
  char ref, alt;
};

bool read_bim(const std::string& bim_path, std::vector<BimSnp>& snps, std::string& error) {
  LineReader bim;
  if (refuse_as_input(bim_path) || !bim.open(bim_path, true)) {
    error = "PLINK .bim file " + bim_path + " could not be opened";
    return false;
  }
  // The seventh slot lets a line with too many fields be told from one with exactly six.
  std::string_view line, w[7];
  while (bim.next(line)) {
    const int n = split_words(line, w, 7);
    const std::string where = bim_path + " line " + std::to_string(bim.line()) + ": ";
    if (n != 6) {
      error = where + std::to_string(n) + " fields where a .bim line has 6 (chromosome, ID, " +
              "genetic position, base position, allele 1, allele 2)";
      return false;
    }
    BimSnp s;
    if (!whole_number(w[3], s.pos)) {
      error = where + "base position " + shown_word(w[3]) + " is not a whole number";
      return false;
    }
    s.chr = chromosome_number_with_x(w[0]);
    s.id = std::string(w[1]);
    s.kind = site_kind(w[4], w[5]);
    // Allele 1 becomes ALT and allele 2 REF, which the genotype tables in take_snp depend on. The
    // first letter is enough, since only sites of kind Snp are stored.
    s.alt = upper(w[4][0]);
    s.ref = upper(w[5][0]);
    snps.push_back(std::move(s));
  }
  if (bim.failed()) {
    error = bim_path + ": " + bim.failure();
    return false;
  }
  return true;
}

// The .bed opened, its magic bytes and its size checked against the SNPs
// of the .bim and the samples of the .fam.
std::FILE* open_bed(const std::string& bed_path, const std::string& bim_path, const std::string& fam_path,
                    size_t snps, size_t samples, std::string& error) {
  std::unique_ptr<std::FILE, FileCloser> bed(refuse_as_input(bed_path) ? nullptr
                                                                       : std::fopen(bed_path.c_str(), "rb"));
  if (!bed) {
    error = "PLINK .bed file " + bed_path + " could not be opened";
    return nullptr;
  }
  // Rounded up to whole bytes, as each SNP starts on a new byte: 5 samples take (5 + 3) / 4 = 2
  // bytes.
  const size_t row_bytes = (samples + 3) / 4;
  unsigned char magic[3] = {0, 0, 0};
  const size_t got_magic = std::fread(magic, 1, 3, bed.get());
  if (got_magic < 3 || magic[0] != 0x6c || magic[1] != 0x1b) {
    error = bed_path + ": not a PLINK .bed file (its first bytes are not 6c 1b)";
    return nullptr;
  }
  if (magic[2] != 0x01) {
    error = bed_path + ": the genotypes are stored per individual (the old PLINK 0.99 layout); "
            "write the file again with plink --make-bed";
    return nullptr;
  }
  struct stat st;
  // Three magic bytes, then one row per SNP: 1000 SNPs of 5 samples make 3 + 1000 * 2 = 2003
  // bytes. The factors are widened before the product is taken.
  const long long expected = 3 + static_cast<long long>(snps) * static_cast<long long>(row_bytes);
  // Only a regular file has a size to compare; for other input a short file shows up when a row is
  // read.
  if (::fstat(fileno(bed.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size != expected) {
    error = bed_path + ": " + std::to_string(st.st_size) + " bytes where the " + std::to_string(snps) +
            " SNPs of " + bim_path + " and the " + std::to_string(samples) + " samples of " + fam_path +
            " make " + std::to_string(expected) +
            (st.st_size < expected ? "; is the file cut short?" : "; the three files do not belong together");
    return nullptr;
  }
  // The caller now owns the file, which stands just past the magic bytes, at the first SNP's row.
  return bed.release();
}

// False (counted) for a SNP of the .bim that is not a biallelic SNP.
bool count_if_not_snp(const BimSnp& s, VcfCounts& counts) {
  if (s.kind == SiteKind::Indel) ++counts.indels;
  if (s.kind == SiteKind::Other) ++counts.other_alleles;
  return s.kind == SiteKind::Snp;
}

// Appends SNP s to chrom with the members' genotypes from its .bed row.
void take_snp(const BimSnp& s, const std::vector<unsigned char>& row_bytes, const std::vector<size_t>& row,
              const XGenotypeRules& x, PhasedChromosome& chrom, VcfCounts& counts) {
  const bool by_sex = x.by_sex(s.chr, s.pos);
  chrom.pos.push_back(s.pos);
  chrom.id.push_back(s.id == "." ? std::to_string(s.chr) + ":" + std::to_string(s.pos) : s.id);
  chrom.ref.push_back(s.ref);
  chrom.alt.push_back(s.alt);
  // Member k's code lies in byte row[k] / 4; row 6, for example, is in byte 1, shifted right by 4
  // bits.
  for (size_t k = 0; k < row.size(); ++k) {
    // Two bits per sample, the first sample in the lowest: 00 two copies
    // of allele 1, 01 missing, 10 heterozygous, 11 two copies of allele 2.
    const unsigned code = (row_bytes[row[k] / 4] >> (2 * (row[k] % 4))) & 3u;
    // Indexed by the code: 0 gives ALT twice, 1 missing, 2 REF then ALT, 3 REF twice. The order in
    // a heterozygote is a convention, as the .bed holds no phase, hence the count as unphased.
    static constexpr uint8_t kFirst[4] = {1, kMissingAllele, 0, 0};
    static constexpr uint8_t kSecond[4] = {1, kMissingAllele, 1, 0};
    VcfSampleCounts& c = counts.sample[k];
    ++c.genotypes;
    // PLINK writes a male's X as homozygous; a heterozygous one is an error.
    const bool male_het = code == 2 && by_sex && x.of(k) == XPloidy::Male;
    // Recoding to 1 sends the call through the missing entries of both tables and into the missing
    // count as well.
    const unsigned stored = male_het ? 1u : code;
    if (male_het) ++c.male_x_het;
    if (stored == 1) ++c.missing;
    if (stored == 2) ++c.unphased_het;
    chrom.hap[2 * k].push_back(kFirst[stored]);
    chrom.hap[2 * k + 1].push_back(kSecond[stored]);
  }
  ++counts.kept;
}

}  // namespace

bool read_plink_bed(const std::string& prefix, const std::vector<FamRecord>& members,
                    const ChromosomeSet& keep, std::vector<PhasedChromosome>& out,
                    VcfCounts& counts, std::string& error,
                    const std::function<void(const PhasedChromosome&)>& chromosome_done,
                    const XGenotypeRules& x) {
  out.clear();
  counts = VcfCounts();
  counts.sample.assign(members.size(), VcfSampleCounts());
  const std::string bed_path = prefix + ".bed", bim_path = prefix + ".bim",
                    fam_path = prefix + ".fam";

  std::vector<FamRecord> rows;
  if (!read_fam_file(fam_path, rows, error)) return false;
  std::vector<size_t> row;
  if (!member_rows(fam_path, rows, members, row, error)) return false;
  // The .bim is read first to know the SNPs, so that the .bed's size can
  // be checked before its genotypes are trusted.
  std::vector<BimSnp> snps;
  if (!read_bim(bim_path, snps, error)) return false;
  std::unique_ptr<std::FILE, FileCloser> bed(open_bed(bed_path, bim_path, fam_path, snps.size(), rows.size(), error));
  if (!bed) return false;

  // Must be the same row length as in open_bed, or the rows would drift from the SNPs.
  std::vector<unsigned char> buffer((rows.size() + 3) / 4);
  GenotypeSites sites(keep, members.size(), out, counts, chromosome_done);
  // No chromosome has this number, so the first SNP always begins a contig, even one numbered 0.
  int last_chr = -1;
  for (size_t i = 0; i < snps.size(); ++i) {
    const BimSnp& s = snps[i];
    // The row is read before the SNP can be skipped, since each skipped SNP still has its row in
    // the file.
    if (std::fread(buffer.data(), 1, buffer.size(), bed.get()) != buffer.size()) {
      error = bed_path + ": read error at the genotypes of SNP " + std::to_string(i + 1) + " (" +
              shown_word(s.id) + "; truncated file?)";
      return false;
    }
    ++counts.records;
    auto where = [&]() { return bim_path + " line " + std::to_string(i + 1) + " (" + shown_word(s.id) + "): "; };
    if (s.chr != last_chr) {
      last_chr = s.chr;
      if (!sites.begin_contig(s.chr)) {
        error = where() + "chromosome " + chromosome_label(s.chr) +
                " appears again after other chromosomes; the SNPs must be sorted";
        return false;
      }
    }
    PhasedChromosome* current = sites.site_chromosome(s.chr);
    // Sites that are no SNPs drop out before place is asked, so an indel cannot count as the
    // earlier SNP at a position.
    if (!current || !count_if_not_snp(s, counts)) continue;
    const GenotypeSites::Place place = sites.place(s.pos);
    if (place == GenotypeSites::Place::Unsorted) {
      error = where() + "position " + std::to_string(s.pos) + " comes after position " +
              std::to_string(current->pos.back()) + "; the SNPs must be sorted";
      return false;
    }
    // A second SNP at the position of the one before it is passed over, and the first one stays.
    if (place == GenotypeSites::Place::New) take_snp(s, buffer, row, x, *current, counts);
  }
  // Reached only when every SNP was read without fault; the error returns above leave without it.
  sites.finish();
  return true;
}
