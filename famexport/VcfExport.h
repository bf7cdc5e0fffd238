// The VCF 4.2 form of a family's CNVs, written with htslib: one record per
// CNV, GT and CN for every member.
#ifndef FAMEXPORT_VCFEXPORT_H
#define FAMEXPORT_VCFEXPORT_H

#include <string>
#include <vector>

#include "ExportInputs.h"
#include "ExportSettings.h"
#include "FamilyCnv.h"
#include "StagedFile.h"

namespace famexport {

// ALT allele of a CNV: DEL when every changed member has fewer copies than
// its normal copy number (2, or 1 for a male on X outside the PARs), DUP
// when more, CNV when members differ in direction (or, with every member at
// its normal copy number, when only the founder haplotypes tell of a change).
const char* sv_type(const events::FamilyCnv& cnv);

// Genotype of a copy number against the record's one ALT allele: 0/0 for
// 2, 0/1 for 1 and 3 (one haplotype changed), 1/1 for 0 and 4.
void cn_genotype(int cn, int& allele1, int& allele2);
// Haploid genotype of a copy number where the normal copy number is 1: 0
// for 1, 1 (the ALT allele) for any other.
int cn_haploid_genotype(int cn);

// The chromosome's name in the exports: prefix + "1".."22" or "X".
std::string export_chromosome(const std::string& prefix, int chr);

// Writes the VCF for s.vcf_path into out (bgzipped, and indexed as .tbi into
// index, when the name ends in .gz); the caller publishes both. contigs: the
// chromosome numbers of the marker map.
bool write_vcf(const ExportSettings& s, const std::vector<events::FamilyCnv>& cnvs,
               const std::vector<Member>& members, const std::vector<int>& contigs,
               StagedFile& out, StagedFile& index, std::string& error);

// "(htslib X)": what --version adds after the toolkit's version.
std::string version_detail();

}  // namespace famexport

#endif
