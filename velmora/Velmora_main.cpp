#include "Velmora_main.h"

#include <iostream>
#include <string>
#include <vector>

#include "IBD_Share.h"
#include "OutputFile.h"
#include "Version.h"

namespace {

const char* const kVelmoraVersion = FAMCNV_VERSION;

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
    std::cout << "velmora " << kVelmoraVersion << std::endl;
    return 0;
  }
  if (count < 4) {
    std::cerr << "\n1.If The PED Data Has Family Information.\n"
                 "   Usage: <map file> <ped file> <match file> <file list> <output file> ";
    std::cerr << "\n\n2.If The PED Data Does .NOT. Have Family Information.\n"
                 "   Usage: <map file> <ped file> <match file> <family file> <file list> "
                 "<output file> \n\n";
    return 0;
  }
  if (count <= 6 && output_names_input(argv, count)) return 1;
  if (count == 4) {
    IBD_Share job(argv[1], argv[2], argv[3], argv[4]);
    return finish(job, argv[4]);
  }
  if (count == 5) {
    IBD_Share job(argv[1], argv[2], argv[3], argv[4], argv[5]);
    return finish(job, argv[5]);
  }
  if (count == 6) {
    IBD_Share job(argv[1], argv[2], argv[3], argv[4], argv[5], argv[6]);
    return finish(job, argv[6]);
  }
  return 0;
}
