// PLINK .fam files: one individual per line, six fields: family ID,
// individual ID, father ID, mother ID (0 for none), sex (1 male, 2 female,
// 0 unknown) and phenotype. Blank lines and '#' lines are skipped; a line
// longer than LineReader's bound (16 MiB) ends the reading with a message.
#ifndef FORMATS_FAMFILE_H
#define FORMATS_FAMFILE_H

#include <string>
#include <vector>

struct FamRecord {
  std::string family;
  std::string individual;
  std::string father;
  std::string mother;
  std::string sex;
  std::string phenotype;
  long line = 0;  // line in the file
};

// Reads every record of path. False with a message naming the file, the line
// and the fault when the file cannot be read, a line does not have six
// fields, or one family lists an individual twice.
//
// With FamLines::FamOrPed a line may go on past the six fields, as a PED
// line does with its genotypes (not looked at): for readers that want the
// sexes and parents only.
enum class FamLines { Fam, FamOrPed };
bool read_fam_file(const std::string& path, std::vector<FamRecord>& out, std::string& error,
                   FamLines lines = FamLines::Fam);

// The records of one family, in file order. With family empty the file must
// hold exactly one family; otherwise the family named. False with a message
// when that is not so.
bool select_family(const std::vector<FamRecord>& all, const std::string& family,
                   const std::string& path, std::vector<FamRecord>& out, std::string& error);

// Checks one family's records (as select_family gives them) as a pedigree:
// false with a message naming the file, the line and the members when an
// individual is its own parent, has one individual as father and mother,
// names a parent that is not an individual of the family, has a father
// whose sex is 2 or a mother whose sex is 1 (the two swapped), is its own
// ancestor (a cycle of parents), or is listed before one of its parents.
bool check_pedigree(const std::vector<FamRecord>& family, const std::string& path,
                    std::string& error);

// The six fields of a record, blank-separated, without a line break.
std::string fam_line(const FamRecord& r);

#endif
