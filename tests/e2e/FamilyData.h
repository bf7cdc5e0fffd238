// One simulated family taken through the whole pipeline, and the files of
// that run read back: famsim's truth, velmora's share lists and trelvo's CNV
// lines. Marker indices are always those trelvo reports: 1-based positions
// among the markers of one chromosome in the platform marker map.
#ifndef TESTS_E2E_FAMILYDATA_H
#define TESTS_E2E_FAMILYDATA_H

#include <string>
#include <unordered_map>
#include <vector>

#include "CallsFile.h"
#include "TruthFiles.h"

namespace e2e {

// Where the programs of the pipeline are.
std::string famsim_program();
std::string pipeline_script();

// A true CNV of one member (a line of truth_cnv.txt) and a stretch over
// which a child carries the same two founder haplotypes (a line of
// truth_haplotypes.txt), as the shared reader gives them.
using TrueCnv = TruthCnvLine;
using TrueStretch = TruthStretchLine;

// A line of a share list with its SNP names turned into marker indices.
struct ShareRow {
  int chr = 0;
  int first = 0;
  int last = 0;
  std::vector<int> labels;  // two per file-list member
};

// A line of the CNV output file.
using CallLine = CallsLine;

// The SNPs of velmora's map of one chromosome, in map order.
struct SnpList {
  std::vector<std::string> names;
  std::vector<int> marker;  // marker index of each SNP in the platform map
};

struct FamilyData {
  std::string dir;
  int members = 0;
  std::vector<int> chromosomes;
  // Platform marker map: name -> marker index within its chromosome.
  std::unordered_map<std::string, int> marker_index;
  std::vector<TrueCnv> truth_cnv;
  std::vector<TrueStretch> truth_haps;
  std::unordered_map<int, SnpList> snps;               // by chromosome
  std::unordered_map<int, std::vector<ShareRow>> share;  // velmora's lists, by chromosome
  std::vector<CallLine> calls;
  std::string trelvo_log;
};

// Runs famsim with the given options (plus --out) in dir, then the pipeline
// there. False with a message when a step fails.
bool simulate_and_call(const std::string& dir, const std::vector<std::string>& famsim_args,
                       std::string& error);

// Reads every file of a finished run in dir.
bool read_family(const std::string& dir, int members, FamilyData& data, std::string& error);

// Parsers of single files, exposed for the tests of the checks themselves.
bool read_truth_cnv(const std::string& path, std::vector<TrueCnv>& out, std::string& error);
bool read_truth_haplotypes(const std::string& path, std::vector<TrueStretch>& out,
                           std::string& error);
bool read_calls(const std::string& path, int members, std::vector<CallLine>& out,
                std::string& error);

}  // namespace e2e

#endif
