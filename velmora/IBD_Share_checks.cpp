// Checks that stand between the readers and the inference: inputs that
// would let the job write a share list made up from nothing, or one whose
// label pairs belong to other members than the file list says.
#include <algorithm>
#include <iostream>
#include <string>

#include "IBD_Share.h"

int IBD_Share::CheckMatchRecords(const std::string& matchFile) const {
  const int genotyped = std::min(SampleNum, static_cast<int>(PedInfo.size()));
  int children = 0;
  for (int i = 0; i < genotyped; ++i)
    if (PedInfo[i].Father != "0" || PedInfo[i].Mother != "0") ++children;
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
    if (order[r] < 0 || order[r] >= static_cast<int>(PedInfo.size())) return 0;
  if (rows < 3) return 0;
  const std::string& father = PedInfo[order[0]].ID;
  const std::string& mother = PedInfo[order[1]].ID;
  std::string wrong;
  for (int r = 2; r < rows; ++r) {
    const Individual& child = PedInfo[order[r]];
    if (child.Father == father && child.Mother == mother) continue;
    wrong += "\n  row " + std::to_string(r + 1) + " (" + child.ID + ") has father " + child.Father +
             " and mother " + child.Mother;
  }
  if (wrong.empty()) return 0;
  std::cerr << "\nFile list " << fileList << ": rows 1 and 2 must be the father and the mother ("
            << father << " and " << mother << " here) and the other rows their children:" << wrong
            << "\n  list the father first, the mother second, then their children, and run "
               "again.\n";
  return 1;
}
