// The family file and the file list, shared by velmora and trelvo.
#include "Famsim.h"
#include "WriteHelpers.h"

namespace famsim {

bool write_family_files(const Family& family, const std::string& dir, std::string& error) {
  OutFile out;
  // Family file: FID IID father mother sex phenotype, six words a record.
  if (!start_file(out, dir + "/" + kFamilyFileName, error)) return false;
  for (int member = 0; member < family.members(); ++member) {
    out.put(fam_line(pedigree_record(family, member)));
    out.put('\n');
  }
  if (!finish_file(out, error)) return false;

  // File list: intensity file and sample ID, father, mother, children.
  if (!start_file(out, dir + "/" + kFileListName, error)) return false;
  for (int member = 0; member < family.members(); ++member)
    out.put(sample_file(family, member) + " " + family.member_id(member) + "\n");
  if (!finish_file(out, error)) return false;
  if (!family.settings.final_report) return true;

  // The same members, each read from its rows of the final report.
  if (!start_file(out, dir + "/" + kFinalReportListName, error)) return false;
  for (int member = 0; member < family.members(); ++member)
    out.put(std::string(kFinalReportName) + " " + family.member_id(member) + "\n");
  return finish_file(out, error);
}

}  // namespace famsim
