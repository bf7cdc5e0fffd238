// Each family member's normal copy number at a place: 2 on the autosomes and
// in X's pseudo-autosomal regions (PARs), and on the rest of X 1 for males
// (the father and the sons) and 2 for females (the mother and the
// daughters). A member at its normal copy number carries nothing there.
//
// The sexes come from a PLINK .fam (column 5: 1 male, 2 female, anything
// else unknown; matched to the members by sample ID) and, for members the
// file leaves unknown, from the calls themselves: on X outside the PARs a
// son carries the father's haplotype 2 (his Y, file label 2) and a daughter
// his haplotype 1 (his X), so a child's paternal label there gives its sex.
// The father is male and the mother female whatever a file says.
#ifndef EVENTS_PLOIDY_H
#define EVENTS_PLOIDY_H

#include <string>
#include <vector>

#include "CallsFile.h"
#include "ChromosomeX.h"

namespace events {

enum class Sex : char { Unknown, Male, Female };
const char* sex_name(Sex sex);  // "male", "female", "unknown"

struct FamilyPloidy {
  std::vector<Sex> sex;     // per member, file-list order
  std::vector<long> sex_line;  // line of the sex file that gave it; 0 for none
  ParRegions par;

  int members() const { return static_cast<int>(sex.size()); }
  // True on X outside the PARs, where a male has one copy.
  bool single_x(int chr, long long position) const;
  // The normal copy number of member m (0-based) at position of chr; 2 for a
  // member of unknown sex.
  int normal_cn(int member, int chr, long long position) const;
  // Every member's normal copy number at the place.
  std::vector<int> normal_cns(int chr, long long position) const;
};

// Father male, mother female, children unknown; the PARs of the default
// build.
FamilyPloidy family_ploidy(int members);

// Sets the PARs named by which (a build, none or a BED file; see par_regions); false with a message.
bool set_par(const std::string& which, FamilyPloidy& ploidy, std::string& error);

// Reads the sexes of the members named by samples (file-list order) from a
// .fam file; members it does not name, or gives another sex code, stay
// unknown. A father given as female or a mother as male is an error (the
// file describes another family or the members are swapped).
bool read_declared_sexes(const std::string& path, const std::vector<std::string>& samples,
                         FamilyPloidy& ploidy, std::string& error);

// The sex a calls line shows for child k (0-based among the children): on X
// outside the PARs by its paternal label, else Unknown.
Sex shown_sex(const CallsLine& line, int child, const FamilyPloidy& ploidy);

// Gives every member of unknown sex the sex the calls show. False with a
// message when two lines show such a child as son and daughter. Where a line
// contradicts a declared sex, the declared one stays and a note naming the
// line and the member is added to notes (once per member).
bool take_sexes_from_calls(const std::vector<CallsLine>& lines, const std::string& calls_path,
                           const std::vector<std::string>& samples, FamilyPloidy& ploidy,
                           std::vector<std::string>& notes, std::string& error);

// Whether any line lies on X.
bool any_on_x(const std::vector<CallsLine>& lines);

}  // namespace events

#endif
