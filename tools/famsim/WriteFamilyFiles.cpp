// The family file and the file list, shared by velmora and trelvo.
#include "Famsim.h"
#include "WriteHelpers.h"

namespace famsim {

bool write_family_files(const Family& family, const std::string& dir, std::string& error) {
  const std::string& fam = family.settings.family_id;
  OutFile out;
  // Family file: FID IID father mother sex phenotype, six words a record.
  if (!start_file(out, dir + "/" + kFamilyFileName, error)) return false;
  for (int member = 0; member < family.members(); ++member) {
    out.put(fam + " " + family.member_id(member) + " ");
    if (member < 2)
      out.put("0 0");
    else
      out.put(family.member_id(0) + " " + family.member_id(1));
    out.put(' ');
    out.put_int(family.sex[member]);
    out.put(" -9\n");
  }
  if (!finish_file(out, error)) return false;

  // File list: intensity file and sample ID, father, mother, children.
  if (!start_file(out, dir + "/" + kFileListName, error)) return false;
  for (int member = 0; member < family.members(); ++member)
    out.put(sample_file(family, member) + " " + family.member_id(member) + "\n");
  return finish_file(out, error);
}

}  // namespace famsim
