/*
 * Turns phased haplotypes into map and PED text, appended to a string the caller owns, and splits
 * such lines back into fields. The whole-chromosome writers call the single-line ones once per
 * site or per member. The splitters hand out views into the line they were given, so that text
 * must outlive the record, and they return a count by which the caller judges the line.
 */
#include "PlinkFiles.h"

#include "TextFile.h"

void append_plink_map_line(int chromosome, std::string_view name, std::string_view genetic,
                           long position, std::string& out) {
  out += std::to_string(chromosome);
  out += '\t';
  out += name;
  out += '\t';
  out += genetic;
  out += '\t';
  out += std::to_string(position);
  out += '\n';
}

void append_plink_map(const PhasedChromosome& chrom, std::string& out) {
  for (size_t i = 0; i < chrom.sites(); ++i) {
    append_plink_map_line(chrom.number, chrom.id[i], "0", chrom.pos[i], out);
  }
}

void append_ped_line(const FamRecord& member, std::string_view first, std::string_view second,
                     std::string& out) {
  out += fam_line(member);
  const size_t n = first.size();
  const size_t at = out.size();
  // Room for four characters per SNP is made in one step and filled through p. n comes from first
  // alone, so a shorter second would be read past its end.
  out.resize(at + 4 * n);
  char* p = &out[at];
  for (size_t i = 0; i < n; ++i) {
    p[0] = ' ';
    p[1] = first[i];
    p[2] = ' ';
    p[3] = second[i];
    p += 4;
  }
  out += '\n';
}

void append_phased_ped(const PhasedChromosome& chrom, const std::vector<FamRecord>& members,
                       std::string& out) {
  const size_t n = chrom.sites();
  std::string first(n, '0'), second(n, '0');
  for (size_t k = 0; k < members.size(); ++k) {
    const std::vector<uint8_t>& h0 = chrom.hap[2 * k];
    const std::vector<uint8_t>& h1 = chrom.hap[2 * k + 1];
    for (size_t i = 0; i < n; ++i) {
      // One missing haplotype makes the whole genotype missing, so a half-known pair is written as
      // 0 0.
      const bool missing = h0[i] == kMissingAllele || h1[i] == kMissingAllele;
      first[i] = missing ? '0' : (h0[i] ? chrom.alt[i] : chrom.ref[i]);
      second[i] = missing ? '0' : (h1[i] ? chrom.alt[i] : chrom.ref[i]);
    }
    append_ped_line(members[k], first, second, out);
  }
}

int split_plink_map_line(std::string_view line, PlinkMapRecord& m) {
  std::string_view w[5];
  const int got = split_words(line, w, 5);
  if (got == 3 || got == 4) {
    m.chromosome = w[0];
    m.name = w[1];
    m.position = w[got - 1];
    return got;
  }
  if (got < 5) return got;
  // w has a fifth slot only to show that the line is too long; the line is then split again in
  // full for the true count, and m stays untouched.
  std::vector<std::string_view> all;
  split_words(line, all);
  return static_cast<int>(all.size());
}

int split_ped_line(std::string_view line, PedRecord& r) {
  std::string_view w[6];
  size_t rest = 0;
  const int got = split_words(line, w, 6, &rest);
  if (got < 6) return got;
  r.family = w[0];
  r.individual = w[1];
  r.father = w[2];
  r.mother = w[3];
  r.sex = w[4];
  r.alleles = line.substr(rest);
  return got;
}

size_t split_ped_alleles(std::string_view text, int markers, std::string& first,
                         std::string& second, size_t& wide, std::string_view& wide_allele) {
  // One pass over the text, no word list.
  first.assign(static_cast<size_t>(markers), ' ');
  second.assign(static_cast<size_t>(markers), ' ');
  const size_t needed = 2 * static_cast<size_t>(markers);
  size_t count = 0;
  wide = needed;
  wide_allele = std::string_view();
  for (size_t p = 0; p < text.size();) {
    if (is_space(text[p])) {
      ++p;
      continue;
    }
    size_t q = p + 1;
    while (q < text.size() && !is_space(text[q])) ++q;
    // Alleles beyond the needed ones are still counted, but storing them would write past the end
    // of first and second.
    if (count < needed) {
      // wide == needed also means that none was found yet, so only the first long allele is noted.
      // With 2 markers, A G CT T gives wide 2, first AC and second GT.
      if (q - p != 1 && wide == needed) {
        wide = count;
        wide_allele = text.substr(p, q - p);
      }
      (count % 2 == 0 ? first : second)[count / 2] = text[p];
    }
    ++count;
    p = q;
  }
  return count;
}
