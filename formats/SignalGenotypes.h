// Genotypes from the genotype columns of signal files: the array export
// ("Name Chr Position <ID>.GType <ID>.Log R Ratio <ID>.B Allele Freq", one
// file per sample or one for many) and the vendor's final report (a
// [Header] block passed over up to its [Data] line; a column per sample or a
// row per marker and sample with a "Sample ID" column), plain, gzipped or
// bgzipped. The table is read as SignalFile reads it: a title line split at
// tabs when it holds one (else at whitespace), columns found by title
// without regard to case, a sample prefix before a title ("S1.GType").
//
// The genotype of a marker comes from one of these, taken in this order of
// preference when a file has several:
//   - GType: AA, AB, BB (BA as AB); NC, --, an empty field or NA is no call;
//   - "Allele1 - AB" and "Allele2 - AB": the letters A and B;
//   - "Allele1 - Top" and "Allele2 - Top", or "... - Forward": the bases
//     A, C, G, T; I and D (an indel probe) make the marker an indel;
//     - in both allele columns is no call.
// Any other text is an error naming the file, the line, the sample and the
// text. Every member of a family must be read through the same coding.
//
// How alleles become 0 (REF-like) and 1 (ALT-like), the same for every
// member: with GType and the AB letters, A is 0 and B is 1, and the PED
// letters written are 1 and 2 (PLINK's numeric coding; A/B are not PED
// letters). With Top or Forward bases, at each marker the family's two
// bases in alphabetical order are 0 and 1 (on the Top strand that is the
// array's allele A and B: A before C, G or T, and C before G); a marker
// where the family shows one base only is monomorphic (counted among other
// alleles, as PLINK's allele 1 "0"), one with more than two bases is
// counted as multi-allelic; both are left out.
//
// The markers' places: the file's Chr (or Chromosome) and Position columns,
// else the marker map given (a PFB, read by MarkerMap with every name
// kept); a marker without a place, or on a chromosome other than 1 to 22
// and X (X, chrX, 23, XY, 25), is counted among the other contigs. On X
// outside the pseudo-autosomal regions a male's AB is a genotyping error,
// missing and counted (x gives the members' sexes). Markers are sorted by position within
// a chromosome (ties in the order first read), and a second marker at the
// position of the one before it is skipped, as read_phased_vcf skips it; a
// marker that no member has a call at (a copy-number probe, "NC"
// throughout) is left out and counted. A marker ID that holds a blank
// becomes C:POS.
//
// A sample ID that a file holds no genotype column or rows of is an error
// naming the samples it holds (a file by Sample ID that names one sample
// only is read under it, as SignalFile reads it, with a note); a file with
// no genotype column at all names the columns it has.
#ifndef FORMATS_SIGNALGENOTYPES_H
#define FORMATS_SIGNALGENOTYPES_H

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "PhasedVcf.h"

// The coding of a file's genotype columns.
enum class GenotypeCoding { GType, AlleleAB, AlleleTop, AlleleForward };
const char* genotype_coding_name(GenotypeCoding coding);

struct SignalGenotypeSource {
  std::string path;       // the member's signal file
  std::string sample_id;  // its sample ID there
};

struct SignalGenotypeCounts {
  long no_call_markers = 0;  // left out: no member has a call there
  GenotypeCoding coding = GenotypeCoding::GType;
  std::vector<std::string> notes;  // one line each, for the log
};

// Reads the genotypes of the members (sources[k] is member k) on the
// chromosomes whose entry in keep is true; map_path (may be empty) places
// markers of files without Chr and Position columns. counts.records counts
// the distinct markers read. chromosome_done is called per chromosome.
bool read_signal_genotypes(const std::vector<SignalGenotypeSource>& sources,
                           const std::string& map_path, const ChromosomeSet& keep,
                           std::vector<PhasedChromosome>& out, VcfCounts& counts,
                           SignalGenotypeCounts& extra, std::string& error,
                           const std::function<void(const PhasedChromosome&)>& chromosome_done,
                           const XGenotypeRules& x = XGenotypeRules());

#endif
