// famsim's job: simulate the family and write all its files.
#ifndef FAMSIM_FAMSIM_H
#define FAMSIM_FAMSIM_H

#include <string>
#include <vector>

#include "Family.h"

namespace famsim {

// File names inside the output directory.
extern const char* const kMarkerMapPath;   // "configfile/Illumina.550k.pfb"
extern const char* const kSampleDir;       // "samples"
extern const char* const kFileListName;    // "filelist.txt"
extern const char* const kFamilyFileName;  // "family.txt"
extern const char* const kParameterName;   // "parameters.txt"
extern const char* const kTruthCnvName;    // "truth_cnv.txt"
extern const char* const kTruthHapName;    // "truth_haplotypes.txt"
extern const char* const kFinalReportName;      // "final_report.txt" (--final-report)
extern const char* const kFinalReportListName;  // "filelist_final_report.txt" (--final-report)
std::string sample_file(const Family& family, int member);  // relative to the directory
std::string chrom_file(const SimChromosome& chrom, const char* extension);  // "chr1.map"

// Each writer returns false with a message naming the file in error.
bool write_marker_map(const Family& family, const std::string& dir, std::string& error);
bool write_intensity_files(const Family& family, const std::string& dir, std::string& error);
bool write_parameter_file(const Family& family, const std::string& dir, std::string& error);
bool write_family_files(const Family& family, const std::string& dir, std::string& error);
bool write_chromosome_files(const Family& family, const std::string& dir, std::string& error);
bool write_truth_files(const Family& family, const std::string& dir, std::string& error);
// family.vcf.gz and truth_segments.ibd.gz (written with --vcf).
extern const char* const kVcfName;       // "family.vcf.gz"
extern const char* const kTruthIbdName;  // "truth_segments.ibd.gz"
// One member's LRR and BAF as the intensity files give them: every marker
// of every chromosome, chromosome after chromosome in marker order.
struct MemberSignal {
  std::vector<double> baf, lrr;
  std::vector<char> missing;
};
void member_signal(const Family& family, int member, MemberSignal& out);

bool write_vcf_files(const Family& family, const std::string& dir, std::string& error);

// Simulates and writes everything; progress and errors go to stderr.
// Returns the exit status (0 done, 1 failed).
int run_famsim(const SimSettings& settings);

}  // namespace famsim

#endif
