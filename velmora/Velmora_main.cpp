#include "Velmora_main.h"

#include <iostream>
#include <string>
#include <vector>

#include "IBD_Share.h"
#include "OutputFile.h"
#include "Version.h"

namespace {

const char* const kUsage =
    "usage: velmora MAP PED MATCH FAMILY FILELIST OUTPUT\n"
    "       velmora MAP PED MATCH FAMILY OUTPUT\n"
    "       velmora MAP PED MATCH OUTPUT\n"
    "Works out which founder haplotype each member of one family carries along one\n"
    "chromosome and writes it as a share list.\n"
    "\n"
    "  MAP       PLINK map file of the chromosome\n"
    "  PED       PED file with phased alleles, one line per member\n"
    "  MATCH     shared haplotype segments in the MATCH line layout (plain or gzip)\n"
    "  FAMILY    family file: family, individual, father, mother, sex, phenotype\n"
    "  FILELIST  trelvo's file list: signal file and sample ID per member, father,\n"
    "            mother, then the children\n"
    "  OUTPUT    the share list\n"
    "\n"
    "With six names OUTPUT is replaced by the sample-order share list, one label pair\n"
    "per file-list line: the form trelvo -share reads. With five or four (no family\n"
    "file) the family form, which names the members on every line, is appended to\n"
    "OUTPUT; delete it before running again.\n"
    "  -h, --help  this text\n"
    "  --version   the program's version\n";

// Tells where the share list went. Not written when the job refused to write
// it, so that the message never names a file that was not produced.
int finish(const IBD_Share& job, const std::string& outFile) {
  if (job.JobStatus != 0) return job.JobStatus;
  std::cerr << "\nVelmora_Matrix is saved in file:\t" << outFile << std::endl;
  return 0;
}

// True, after a message, when the output names one of the job's inputs:
// writing it would destroy that input, so the job is not run.
bool output_names_input(char* argv[], int count) {
  static const char* const kKinds[] = {"MAP file", "PED file", "MATCH file"};
  std::vector<RunInput> inputs;
  for (int i = 1; i < count; ++i) {
    const char* what = i <= 3 ? kKinds[i - 1] : (i == 4 && count >= 5 ? "family file" : "file list");
    inputs.push_back({what, argv[i]});
  }
  RunInput input;
  if (!output_names_input(argv[count], inputs, input)) return false;
  std::cerr << "\nShare list file " << argv[count] << " is the " << input.what << " "
            << input.path << "; it would be overwritten. Choose another output file.\n";
  return true;
}

}  // namespace

int Velmora_main(int argc, char* argv[]) {
  const int count = argc - 1;
  if (count == 1 && std::string(argv[1]) == "--version") {
    std::cout << version_line("velmora") << std::endl;
    return 0;
  }
  if (count == 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (count < 4 || count > 6) {
    std::cerr << "velmora takes 4, 5 or 6 file names, not " << count << ".\n" << kUsage;
    return 1;
  }
  if (output_names_input(argv, count)) return 1;
  if (count == 4) {
    IBD_Share job(argv[1], argv[2], argv[3], argv[4]);
    return finish(job, argv[4]);
  }
  if (count == 5) {
    IBD_Share job(argv[1], argv[2], argv[3], argv[4], argv[5]);
    return finish(job, argv[5]);
  }
  IBD_Share job(argv[1], argv[2], argv[3], argv[4], argv[5], argv[6]);
  return finish(job, argv[6]);
}
