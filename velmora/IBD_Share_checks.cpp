// Checks that stand between the readers and the inference: inputs that
// would let the job write a share list made up from nothing, or one whose
// label pairs belong to other members than the file list says.
#include <algorithm>
#include <iostream>
#include <string>

#include "IBD_Share.h"

int IBD_Share::CheckMatchRecords(const std::string& matchFile) const {
  const int genotyped = std::min(SampleNum, static_cast<int>(PedInfo[1].size()));
  int children = 0;
  for (int i = 0; i < genotyped; ++i)
    if (PedInfo[1][i] != "0" || PedInfo[2][i] != "0") ++children;
  if (children < 2 || MatchUsable > 0) return 0;
  std::cerr << "\nMATCH file " << matchFile << ": none of its " << MatchNum
            << " records names two members of family " << FamilyID
            << " over SNPs of the map; sharing between the children cannot be inferred."
               " Make the MATCH file with famprep (famprep --vcf PHASED.vcf --fam FAMILY.fam"
               " --out DIR) and run again.\n";
  return 1;
}

int IBD_Share::CheckFileListOrder(const Vector<int>& order, const std::string& fileList) const {
  const int rows = order.size();
  for (int r = 0; r < rows; ++r)
    if (order[r] < 0 || order[r] >= static_cast<int>(PedInfo[0].size())) return 0;
  if (rows < 3) return 0;
  const std::string& father = PedInfo[0][order[0]];
  const std::string& mother = PedInfo[0][order[1]];
  std::string wrong;
  for (int r = 2; r < rows; ++r) {
    const int x = order[r];
    if (PedInfo[1][x] == father && PedInfo[2][x] == mother) continue;
    wrong += "\n  row " + std::to_string(r + 1) + " (" + PedInfo[0][x] + ") has father " +
             PedInfo[1][x] + " and mother " + PedInfo[2][x];
  }
  if (wrong.empty()) return 0;
  std::cerr << "\nFile list " << fileList << ": rows 1 and 2 must be the father and the mother ("
            << father << " and " << mother << " here) and the other rows their children:" << wrong
            << "\n  list the father first, the mother second, then their children, and run "
               "again.\n";
  return 1;
}
