#include "Velmora_main.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "FileList.h"
#include "IBD_Share.h"
#include "OutputFile.h"
#include "ShareMembers.h"
#include "Version.h"

namespace {

// Markers added on each side of a stretch left out with -exclude.
constexpr int kDefaultExcludeFlank = 10;

const char* const kUsage =
    "usage: velmora [-exclude BED [-flank N]] [-par REGIONS] MAP PED MATCH FAMILY FILELIST OUTPUT\n"
    "       velmora [-exclude BED [-flank N]] [-par REGIONS] MAP PED MATCH FAMILY OUTPUT\n"
    "       velmora [-exclude BED [-flank N]] [-par REGIONS] MAP PED MATCH OUTPUT\n"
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
    "With six names the file list's sample IDs are written, in its order, to\n"
    "OUTPUT.members, which trelvo compares with the file list it is given.\n"
    "\n"
    "  -exclude BED  stretches (e.g. a first pass's losses) whose genotypes the\n"
    "                inference leaves out\n"
    "  -flank N      markers added on each side of every such stretch, 0 to 100000\n"
    "                (default 10)\n"
    "  -par REGIONS  on chromosome X (a map of X, chrX or 23): its pseudo-autosomal\n"
    "                regions, a build (GRCh37, the default, or GRCh38), none, or a BED\n"
    "                file. Outside them a daughter's paternal label is her father's\n"
    "                X (1), a son's his Y (2), and only the maternal ones are inferred;\n"
    "                the sexes come from the PED's fifth field (1 male, 2 female)\n"
    "  -h, --help    this text\n"
    "  --version     the program's version\n";

// Tells where the share list went. Not written when the job refused to write
// it, so that the message never names a file that was not produced.
int finish(const IBD_Share& job, const std::string& outFile) {
  if (job.JobStatus != 0) return job.JobStatus;
  std::cerr << "\nVelmora_Matrix is saved in file:\t" << outFile << std::endl;
  return 0;
}

// Beside a sample-order share list written to a regular file: the file
// list's sample IDs in its order (SHARE.members), which trelvo compares
// with the file list it is given. When it cannot be written, a warning says
// so and no older one is left to speak for this share list.
void write_member_order(const std::string& filelist, const std::string& share) {
  struct stat st;
  if (::stat(share.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  FileList list;
  std::string error;
  std::vector<std::string> ids;
  if (read_usable_file_list(filelist, list, error))
    for (const FileListRecord& r : list.records) ids.push_back(r.sample_id);
  const std::string path = share_members_path(share);
  OutputFile out;
  if (error.empty() && out.open(path) && out.write(share_members_text(ids)) && out.commit()) return;
  std::remove(path.c_str());
  std::cerr << "\nWarning: member order file " << path << " could not be written ("
            << (error.empty() ? out.problem() : error) << "); trelvo cannot check the file list's order.\n";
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

// Leading option words: "-exclude FILE" names a BED file of stretches whose
// genotypes the inference leaves out, "-flank N" widens each by N markers on
// either side, "-par REGIONS" gives chromosome X's pseudo-autosomal regions.
// Returns the number of argv words they took, or -1 after a
// message when one is incomplete.
int read_job_options(int argc, char* argv[], IBD_Share::JobOptions& options) {
  int i = 1;
  bool flank_given = false;
  while (i < argc) {
    const std::string word = argv[i];
    if (word != "-exclude" && word != "-flank" && word != "-par") break;
    if (i + 1 >= argc) {
      std::cerr << "\nOption " << word << " needs a value.\n";
      return -1;
    }
    const std::string value = argv[i + 1];
    if (word == "-exclude") {
      options.excludeFile = value;
    } else if (word == "-par") {
      if (value.empty()) {
        std::cerr << "\nOption -par needs a build (GRCh37, GRCh38), none or a BED file.\n";
        return -1;
      }
      options.par = value;
    } else {
      char* end = nullptr;
      const long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 0 || n > 100000) {
        std::cerr << "\nOption -flank needs a whole number of markers from 0 to 100000, got '"
                  << value << "'.\n";
        return -1;
      }
      options.excludeFlank = static_cast<int>(n);
      flank_given = true;
    }
    i += 2;
  }
  if (flank_given && options.excludeFile.empty()) {
    std::cerr << "\nOption -flank goes with -exclude FILE.\n";
    return -1;
  }
  if (!flank_given) options.excludeFlank = kDefaultExcludeFlank;
  return i - 1;
}

}  // namespace

int Velmora_main(int argc, char* argv[]) {
  IBD_Share::JobOptions options;
  const int taken = read_job_options(argc, argv, options);
  if (taken < 0) return 1;
  // The positional arguments follow the option words.
  argv += taken;
  argc -= taken;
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
    IBD_Share job(argv[1], argv[2], argv[3], argv[4], options);
    return finish(job, argv[4]);
  }
  if (count == 5) {
    IBD_Share job(argv[1], argv[2], argv[3], argv[4], argv[5], options);
    return finish(job, argv[5]);
  }
  IBD_Share job(argv[1], argv[2], argv[3], argv[4], argv[5], argv[6], options);
  if (job.JobStatus == 0) write_member_order(argv[5], argv[6]);
  return finish(job, argv[6]);
}
